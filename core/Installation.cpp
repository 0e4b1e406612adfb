// A fresh installation: "RerereRuzedor.mdb", "Templates/Quelvar.mdb", "Reports/Session.mdb" and the shipped
// files.
#include "Installation.h"

#include "Connections.h"
#include "LoginState.h"
#include "Passwords.h"
#include "UnitOfWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace orvane {

namespace {

Result<> copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = QDir(from).relativeFilePath(source);
        if (QFileInfo(source).fileName() == QLatin1String(".keep"))
            continue;
        const QString target = QDir(to).filePath(relative);
        if (QFileInfo::exists(target))
            continue; // an installation's own files are never overwritten
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return Result<>::failed(QStringLiteral("Could not copy %1 to %2.").arg(source, target));
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return {};
}

Result<> run(const QString &connection, const QString &path, DatabaseKind kind,
             const std::function<Result<>(QSqlDatabase)> &fill)
{
    if (Result<> o = createDatabaseFile(path, kind); !o)
        return o;
    if (Result<> o = openDatabaseFile(connection, path, kind); !o)
        return o;
    Result<> result;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        UnitOfWork t(db);
        result = t.ok() ? fill(db) : Result<>::failed(t.message());
        if (result)
            result = t.commit();
    }
    dropConnection(connection);
    return result;
}

} // namespace

QString defaultShippedFiles()
{
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../install"));
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside);
#ifdef ORVANE_SOURCE_INSTALL_DIR
    return QStringLiteral(ORVANE_SOURCE_INSTALL_DIR);
#else
    return {};
#endif
}

Result<> layOutInstallation(const InstallationRequest &r)
{
    if (r.folder.isEmpty())
        return Result<>::failed(QStringLiteral("No folder was given."));
    if (r.adminName.trimmed().isEmpty())
        return Result<>::failed(QStringLiteral("The administrator needs a name."));
    if (r.adminName.trimmed().size() > 20)
        return Result<>::failed(QStringLiteral("The administrator's name is longer than 20 characters."));
    if (normalisedPassword(r.adminPassword).isEmpty())
        return Result<>::failed(QStringLiteral("The administrator needs a password."));

    const QString root = QDir(r.folder).absolutePath();
    const QString data = pathIn(root, QStringLiteral("Templates"));
    const QString reports = pathIn(root, QStringLiteral("Reports"));
    const QString systemFile = pathIn(root, QLatin1String(SystemDatabaseName));
    const QString dataFile = pathIn(data, QLatin1String(DataDatabaseName));
    const QString sessionFile = pathIn(reports, QLatin1String(SessionDatabaseName));
    for (const QString &existing : {systemFile, dataFile, sessionFile})
        if (QFileInfo::exists(existing))
            return Result<>::failed(
                QStringLiteral("%1 exists already: an installation is there, nothing was changed.")
                    .arg(existing));
    for (const QString &folder :
         {root, data, reports, pathIn(reports, QStringLiteral("WORD REPORTS")),
          pathIn(root, QStringLiteral("WORD TEMPLATE")), pathIn(root, QStringLiteral("PDF"))})
        if (!QDir().mkpath(folder))
            return Result<>::failed(QStringLiteral("Could not create the folder %1.").arg(folder));

    const QString hash = hashPassword(r.adminPassword);
    if (hash.isEmpty())
        return Result<>::failed(QStringLiteral("Could not hash the password."));

    if (Result<> o = run(QStringLiteral("setup:system"), systemFile, DatabaseKind::System,
                         [&](QSqlDatabase db) {
                             QSqlQuery q(db);
                             q.prepare(QStringLiteral(
                                 "INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_DataLoc, "
                                 "COMPANY_ReportLoc, COMPANY_Series, COMPANY_TopMargin, COMPANY_BotMargin, "
                                 "COMPANY_PaperSize) VALUES (1, ?, ?, ?, 'M', 0, 0, 0)"));
                             q.addBindValue(r.companyName);
                             q.addBindValue(data);
                             q.addBindValue(reports);
                             return q.exec() ? Result<>() : Result<>::failed(q.lastError().text());
                         });
        !o)
        return o;
    if (Result<> o = run(QStringLiteral("setup:data"), dataFile, DatabaseKind::Data,
                         [&](QSqlDatabase db) {
                             QSqlQuery q(db);
                             q.prepare(QStringLiteral(
                                 "INSERT INTO USERS (UserName, password, admin) VALUES (?, ?, 1)"));
                             q.addBindValue(r.adminName.trimmed());
                             q.addBindValue(hash);
                             return q.exec() ? Result<>() : Result<>::failed(q.lastError().text());
                         });
        !o)
        return o;
    if (Result<> o = run(QStringLiteral("setup:session"), sessionFile, DatabaseKind::Session,
                         [](QSqlDatabase) { return Result<>(); });
        !o)
        return o;
    if (!r.shippedFiles.isEmpty() && QFileInfo(r.shippedFiles).isDir())
        return copyTree(r.shippedFiles, root);
    return {};
}

} // namespace orvane
