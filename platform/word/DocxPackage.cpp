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

// Reads a zip package into a list of named byte arrays and writes such a list back as a new
// archive. open checks the sizes in all headers first, then unpacks entry by entry through
// readEntry and closes the archive, so the lookups and changes that follow work on memory alone.
// saveAs builds the new archive in a temporary file in the target's folder and moves it into place
// with a rename.
QString zipMessage(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

QString megabytes(quint64 bytes)
{
    // Counts 1024 * 1024 bytes to the megabyte, with one decimal: 134217728 gives "128.0".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// One entry read in chunks, never past what its header says plus one byte: a header that
// understates the size cannot make us unpack a bomb, and one that overstates it is caught too.
Result<QByteArray> readEntry(zip_t *archive, zip_uint64_t index, const QString &name, quint64 size,
                             const QString &path)
{
    using R = Result<QByteArray>;
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file)
        return R::failed(QStringLiteral("%1 can not be read: its part %2 cannot be opened (%3)")
                             .arg(path, name, zipMessage(archive)));
    // open has already held size to MaxPartBytes, which bounds this allocation.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    quint64 got = 0;
    zip_int64_t n = 0;
    // zip_fread may return less than was asked for, so this goes on until size is reached, the
    // data ends (0) or an error comes (-1).
    while (got < size && (n = zip_fread(file, bytes.data() + got, size - got)) > 0)
        got += quint64(n);
    char extra = 0;
    // With the expected bytes in, one more is asked for: 0 means the entry ends where it should, 1
    // that it holds more. An entry of size 0 skips the loop and is still tested here.
    if (n >= 0 && got == size)
        n = zip_fread(file, &extra, 1);
    // The message belongs to the open entry, so it is copied before zip_fclose frees it.
    const QString why = n < 0 ? QString::fromLocal8Bit(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (n < 0)
        return R::failed(
            QStringLiteral("%1 can not be read: its part %2 is damaged (%3)").arg(path, name, why));
    // If the header says 100 bytes and the data ends after 80, the loop stops with n at 0 and got
    // at 80, and the message says "only 80".
    if (got < size || n > 0)
        return R::failed(
            QStringLiteral("%1 can not be read: its part %2 does not hold the %3 bytes its header "
                           "says (%4)")
                .arg(path, name)
                .arg(size)
                .arg(n > 0 ? QStringLiteral("it holds more") : QStringLiteral("only %1").arg(got)));
    return bytes;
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
        // A failed zip_open leaves no archive to ask, only a code, so the message is made from a
        // zip_error_t of its own.
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return R::failed(QStringLiteral("%1 is not a Word document (.docx): %2").arg(path, why));
    }
    // Every failure while the archive is open leaves through here, as the archive would otherwise
    // leak.
    const auto refuse = [&](const QString &message) {
        zip_discard(archive);
        return R::failed(message);
    };
    // Every size is checked against the limits before anything is unpacked.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Kept so that the second loop unpacks with the very sizes that were checked. The names in
    // these records belong to the archive, which must stay open until that loop is done.
    QList<zip_stat_t> stats;
    quint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0)
            return refuse(QStringLiteral("%1 can not be read: %2").arg(path, zipMessage(archive)));
        // libzip marks in valid which fields it could fill; the others must not be read.
        if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME))
            return refuse(QStringLiteral("%1 can not be read: part %2 has no size or name").arg(path).arg(i));
        const QString name = QString::fromUtf8(st.name);
        if (st.size > MaxPartBytes)
            return refuse(QStringLiteral("%1 is refused: its part %2 unpacks to %3 MB, more than the %4 MB a "
                                         "Word document's part may hold")
                              .arg(path, name, megabytes(st.size), megabytes(MaxPartBytes)));
        // The sum cannot overflow: the total is at most MaxPackageBytes before each addition, and
        // the part at most MaxPartBytes.
        total += st.size;
        if (total > MaxPackageBytes)
            return refuse(QStringLiteral("%1 is refused: its parts unpack to more than the %2 MB a Word "
                                         "document may hold")
                              .arg(path, megabytes(MaxPackageBytes)));
        stats.append(st);
    }
    DocxPackage package;
    package.m_path = path;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_stat_t &st = stats.at(i);
        const QString name = QString::fromUtf8(st.name);
        Result<QByteArray> bytes = readEntry(archive, zip_uint64_t(i), name, st.size, path);
        if (!bytes)
            return refuse(bytes.message());
        package.m_entries.append({name, std::move(bytes).value()});
    }
    zip_discard(archive);
    // An ordinary zip file opens without error and is turned away here, for want of the part that
    // every Office package has.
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
    // A missing entry and an empty one look alike to the caller; contains tells them apart.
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
    // Drops every entry of the name, whereas entry and setEntry stop at the first.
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
    // The XXXXXX in the pattern is filled in by open, so the name is read only after it.
    const QString tempPath = temp.fileName();
    // Closing keeps the file on disk. temp still deletes it when destroyed, which clears up after
    // the failing returns below.
    temp.close();

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(tempPath).constData(), ZIP_TRUNCATE | ZIP_CREATE, &error);
    if (!archive)
        return Result<>::failed(QStringLiteral("%1 can not be written (zip error %2)").arg(path).arg(error));
    for (const auto &e : m_entries) {
        // The source reads from the package's own buffer, which outlives zip_close.
        zip_source_t *source =
            zip_source_buffer(archive, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        // The archive takes over the source only when the add succeeds; after a failure it is
        // still ours to free.
        if (!source || zip_file_add(archive, e.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            const QString why = zipMessage(archive);
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return Result<>::failed(QStringLiteral("%1 can not be written: %2").arg(path, why));
        }
    }
    // The entries are compressed and written during zip_close. When it fails the archive stays
    // open and has to be discarded.
    if (zip_close(archive) != 0) {
        const QString why = zipMessage(archive);
        zip_discard(archive);
        return Result<>::failed(QStringLiteral("%1 can not be written: %2").arg(path, why));
    }
    // The laboratory's group shares the reports, as it shares the rest of the installation.
    QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    // std::rename replaces an existing target in one step, where QFile::rename would refuse to.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tempPath);
        return Result<>::failed(
            QStringLiteral("%1 can not be written: %2").arg(path, qt_error_string(errno)));
    }
    // The temporary name is gone after the rename, so temp has nothing left to delete.
    temp.setAutoRemove(false);
    return {};
}

} // namespace orvane::word
