// Zip reading and writing over libzip; the written file replaces the old one by rename.
#include "platform/word/DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstdio>

namespace orvane::word {

namespace {

QString zipMessage(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

Result<DocxPackage> DocxPackage::open(const QString &path)
{
    using R = Result<DocxPackage>;
    const QByteArray native = QFile::encodeName(path);
    int error = 0;
    zip_t *archive = zip_open(native.constData(), ZIP_RDONLY, &error);
    if (!archive) {
        if (!QFileInfo::exists(path))
            return R::failed(QStringLiteral("The file %1 does not exist").arg(path));
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return R::failed(QStringLiteral("%1 is not a Word document (.docx): %2").arg(path, why));
    }
    DocxPackage package;
    package.m_path = path;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0) {
            const QString why = zipMessage(archive);
            zip_discard(archive);
            return R::failed(QStringLiteral("%1 can not be read: %2").arg(path, why));
        }
        QByteArray bytes;
        bytes.resize(qsizetype(st.size));
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        const bool read = file && zip_fread(file, bytes.data(), st.size) == zip_int64_t(st.size);
        if (file)
            zip_fclose(file);
        if (!read) {
            const QString why = zipMessage(archive);
            zip_discard(archive);
            return R::failed(QStringLiteral("%1 can not be read: %2").arg(path, why));
        }
        package.m_entries.append({QString::fromUtf8(st.name), bytes});
    }
    zip_discard(archive);
    if (!package.contains(QStringLiteral("[Content_Types].xml")))
        return R::failed(QStringLiteral("%1 is not a Word document (.docx)").arg(path));
    return R(std::move(package));
}

QStringList DocxPackage::entryNames() const
{
    QStringList names;
    for (const auto &e : m_entries)
        names << e.first;
    return names;
}

bool DocxPackage::contains(const QString &name) const
{
    for (const auto &e : m_entries)
        if (e.first == name)
            return true;
    return false;
}

QByteArray DocxPackage::entry(const QString &name) const
{
    for (const auto &e : m_entries)
        if (e.first == name)
            return e.second;
    return {};
}

void DocxPackage::setEntry(const QString &name, const QByteArray &bytes)
{
    for (auto &e : m_entries)
        if (e.first == name) {
            e.second = bytes;
            return;
        }
    m_entries.append({name, bytes});
}

void DocxPackage::removeEntry(const QString &name)
{
    m_entries.removeIf([&](const auto &e) { return e.first == name; });
}

Result<> DocxPackage::saveAs(const QString &path) const
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return Result<>::failed(QStringLiteral("The folder %1 does not exist").arg(target.absolutePath()));
    // A name of our own beside the target: rename is atomic only within one file system.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open())
        return Result<>::failed(QStringLiteral("%1 can not be written: %2").arg(path, temp.errorString()));
    const QString tempPath = temp.fileName();
    temp.close();

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(tempPath).constData(), ZIP_TRUNCATE | ZIP_CREATE, &error);
    if (!archive)
        return Result<>::failed(QStringLiteral("%1 can not be written (zip error %2)").arg(path).arg(error));
    for (const auto &e : m_entries) {
        // The source reads from the package's own buffer, which outlives zip_close.
        zip_source_t *source =
            zip_source_buffer(archive, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        if (!source || zip_file_add(archive, e.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            const QString why = zipMessage(archive);
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return Result<>::failed(QStringLiteral("%1 can not be written: %2").arg(path, why));
        }
    }
    if (zip_close(archive) != 0) {
        const QString why = zipMessage(archive);
        zip_discard(archive);
        return Result<>::failed(QStringLiteral("%1 can not be written: %2").arg(path, why));
    }
    // The laboratory's group shares the reports, as it shares the rest of the installation.
    QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tempPath);
        return Result<>::failed(
            QStringLiteral("%1 can not be written: %2").arg(path, qt_error_string(errno)));
    }
    temp.setAutoRemove(false);
    return {};
}

} // namespace orvane::word
