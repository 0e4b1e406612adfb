// Headless conversions through LibreOffice, and the command that opens a document for editing.
#include "platform/word/LibreOfficeRunner.h"

#include "platform/word/BoundedProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <cstdio>

namespace orvane::word {

namespace {

// Two headless runs on one profile would hand the second job to the first.
QMutex &jobLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

int defaultConversionTimeoutMs()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("ORVANE_OFFICE_TIMEOUT", &ok);
    return ok && seconds > 0 && seconds <= 24 * 3600 ? seconds * 1000 : 120000;
}

LibreOfficeRunner::LibreOfficeRunner() = default;

LibreOfficeRunner::LibreOfficeRunner(Settings settings) : m_settings(std::move(settings)) {}

LibreOfficeRunner::~LibreOfficeRunner() = default;

LibreOfficeRunner &LibreOfficeRunner::shared()
{
    static LibreOfficeRunner runner;
    return runner;
}

Result<QString> LibreOfficeRunner::program() const
{
    const QString name = m_settings.program.isEmpty() ? QStringLiteral("soffice") : m_settings.program;
    const QString found = QFileInfo(name).isAbsolute() ? name : QStandardPaths::findExecutable(name);
    if (found.isEmpty() || !QFileInfo(found).isExecutable())
        return Result<QString>::refused(
            QStringLiteral("LibreOffice is not installed (the program %1 was not found)").arg(name));
    return Result<QString>(found);
}

QString LibreOfficeRunner::profileFolder()
{
    if (!m_settings.profileFolder.isEmpty())
        return m_settings.profileFolder;
    if (!m_privateProfile) {
        m_privateProfile =
            std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("orvane-office-XXXXXX")));
        if (!m_privateProfile->isValid())
            return {};
    }
    return m_privateProfile->path();
}

Result<> LibreOfficeRunner::convert(const QString &source, const QString &format, const QString &output)
{
    const Result<QString> soffice = program();
    if (!soffice)
        return soffice.outcome();
    if (!QFileInfo::exists(source))
        return Result<>::failed(QStringLiteral("The file %1 does not exist").arg(source));
    QMutexLocker locker(&jobLock());
    const QString profile = profileFolder();
    if (profile.isEmpty())
        return Result<>::failed(QStringLiteral("No private folder for LibreOffice can be made"));
    // The job writes into a folder of its own beside the output, which is then renamed into place.
    const QFileInfo target(output);
    if (!QDir().mkpath(target.absolutePath()))
        return Result<>::failed(QStringLiteral("The folder %1 can not be made").arg(target.absolutePath()));
    QTemporaryDir work(target.absoluteDir().filePath(QStringLiteral(".convert-XXXXXX")));
    if (!work.isValid())
        return Result<>::failed(QStringLiteral("%1 can not be written: %2").arg(output, work.errorString()));
    const QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                                    QUrl::fromLocalFile(profile).toString(),
                                QStringLiteral("--headless"),
                                QStringLiteral("--norestore"),
                                QStringLiteral("--nologo"),
                                QStringLiteral("--nolockcheck"),
                                QStringLiteral("--convert-to"),
                                format,
                                QStringLiteral("--outdir"),
                                work.path(),
                                QFileInfo(source).absoluteFilePath()};
    const Result<ProcessOutcome> run = BoundedProcess::run(soffice.value(), arguments, m_settings.timeoutMs);
    if (!run)
        return Result<>::failed(
            QStringLiteral("LibreOffice could not convert %1: %2").arg(source, run.message()));
    const QString produced = QDir(work.path())
                                 .filePath(QFileInfo(source).completeBaseName() + QLatin1Char('.') +
                                           format.section(QLatin1Char(':'), 0, 0));
    if (run.value().exitCode != 0 || !QFileInfo::exists(produced)) {
        const QString why = BoundedProcess::tail(run.value());
        return Result<>::failed(QStringLiteral("LibreOffice could not convert %1%2")
                                    .arg(source, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    if (std::rename(QFile::encodeName(produced).constData(), QFile::encodeName(output).constData()) != 0)
        return Result<>::failed(
            QStringLiteral("%1 can not be written: %2").arg(output, qt_error_string(errno)));
    return {};
}

Result<ProgramCommand> LibreOfficeRunner::editCommand(const QString &path) const
{
    const Result<QString> soffice = program();
    if (!soffice)
        return soffice.outcome();
    if (!QFileInfo::exists(path))
        return Result<ProgramCommand>::failed(QStringLiteral("The file %1 does not exist").arg(path));
    return Result<ProgramCommand>(ProgramCommand{
        soffice.value(),
        {QStringLiteral("--writer"), QStringLiteral("--norestore"), QFileInfo(path).absoluteFilePath()}});
}

} // namespace orvane::word
