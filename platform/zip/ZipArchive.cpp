// The archive operations on a libzip handle; every call is checked.
#include "ZipArchive.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace orvane::zip {

namespace {

// Adds a file to a zip archive, lists its entries and reads one of them. Each operation opens its
// own libzip handle and ends it with zip_close or zip_discard on every path. addFile gives libzip
// a callback source, countedFileCommand, whose CountedFile state carries progress and cancellation
// while zip_close pulls the bytes through it. Error texts come from the open code while there is
// no handle, and from the handle afterwards.
QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Copies the text out of the handle, so it must be called before zip_discard, which frees the
// handle and its error.
QString archiveError(zip_t *archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

// A file read for the archive that counts its bytes: libzip's own progress counts what comes
// out of the compressor, which stands still while a big entry is deflated.
struct CountedFile
{
    QByteArray path;
    // Measured once in addFile; the progress fraction is taken against it.
    zip_uint64_t size = 0;
    time_t modified = 0;
    // Borrowed from addFile's caller, not owned; it has to stay alive until zip_close has
    // returned.
    const ZipProgress *progress = nullptr;
    // -1 means not open, which lets both CLOSE and FREE run without closing a descriptor twice.
    int fd = -1;
    zip_uint64_t read = 0;
    // Tells addFile, once zip_close has failed, that the caller stopped the work and not an I/O
    // error.
    bool cancelled = false;
    zip_error_t error;
};

// libzip drives the source through this function, one command at a time. A failing command stores
// its reason in file->error and returns -1; libzip then fetches the reason with ZIP_SOURCE_ERROR.
zip_int64_t countedFileCommand(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *file = static_cast<CountedFile *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        file->fd = ::open(file->path.constData(), O_RDONLY | O_CLOEXEC);
        if (file->fd < 0) {
            zip_error_set(&file->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        ::posix_fadvise(file->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        // Counting starts over with each open, so a second pass over the file would not add to the
        // first.
        file->read = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        ssize_t got;
        // A read interrupted by a signal is tried again instead of failing the archive.
        do
            got = ::read(file->fd, data, size_t(length));
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            zip_error_set(&file->error, ZIP_ER_READ, errno);
            return -1;
        }
        file->read += zip_uint64_t(got);
        // Reports after each block that brought data: 25 MB read of 100 MB gives 0.25. The size
        // check avoids a division by zero, and the end of the file makes no call. A false answer
        // from the callback cancels.
        if (got > 0 && file->progress && *file->progress && file->size > 0 &&
            !(*file->progress)(double(file->read) / double(file->size))) {
            file->cancelled = true;
            zip_error_set(&file->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        // Zero tells libzip that the file has ended.
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        if (file->fd >= 0)
            ::close(file->fd);
        file->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->size = file->size;
        st->mtime = file->modified;
        // libzip looks only at the fields flagged here.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
        if (file->fd >= 0)
            ::close(file->fd);
        zip_error_fini(&file->error);
        // FREE is the last command for a source, and the state is gone after it.
        delete file;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list ends at -1. Seeking is not among the commands, so libzip reads this source from
        // front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

// Creates the archive if it does not exist and replaces an entry of the same name. Changes stay
// pending in the handle until zip_close, so the error paths before it discard them and leave an
// existing archive as it was.
Result<> addFile(const QString &archivePath, const QString &entryName, const QString &sourcePath,
                 const ZipProgress &progress, int level)
{
    const QFileInfo info(sourcePath);
    if (!info.isFile())
        return Result<>::failed(QStringLiteral("Could not find file '%1'.").arg(sourcePath));
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE, &code);
    if (!archive)
        return Result<>::failed(
            QStringLiteral("Could not open the archive %1: %2").arg(archivePath, openError(code)));

    auto *counted = new CountedFile;
    counted->path = QFile::encodeName(sourcePath);
    counted->size = zip_uint64_t(info.size());
    counted->modified = time_t(info.lastModified().toSecsSinceEpoch());
    counted->progress = &progress;
    zip_error_init(&counted->error);
    zip_source_t *source = zip_source_function(archive, countedFileCommand, counted);
    if (!source) {
        // Without a source nothing will send ZIP_SOURCE_FREE, so the state is released by hand.
        zip_error_fini(&counted->error);
        delete counted;
        const QString message = archiveError(archive);
        zip_discard(archive);
        return Result<>::failed(QStringLiteral("Could not read %1: %2").arg(sourcePath, message));
    }
    // An entry replaced in place keeps its old compression method, and libzip then drops the
    // level asked for and deflates at its highest (several times slower): the old entry goes and
    // the file comes in as a new one, compressed like the first backup's.
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t existing = zip_name_locate(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    if (existing >= 0 && zip_delete(archive, zip_uint64_t(existing)) != 0) {
        const QString message = archiveError(archive);
        // Until zip_file_add succeeds the source still belongs to this function, and zip_discard
        // would not free it.
        zip_source_free(source);
        zip_discard(archive);
        return Result<>::failed(QStringLiteral("Could not replace %1 in the archive %2: %3")
                                    .arg(entryName, archivePath, message));
    }
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        const QString message = archiveError(archive);
        zip_source_free(source);
        zip_discard(archive);
        return Result<>::failed(
            QStringLiteral("Could not add %1 to the archive %2: %3").arg(entryName, archivePath, message));
    }
    // The level is held to 1 to 9, so 0 becomes 1 and 12 becomes 9. From here on the archive owns
    // the source, and zip_discard alone releases it.
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                 zip_uint32_t(qBound(1, level, 9))) != 0) {
        const QString message = archiveError(archive);
        zip_discard(archive);
        return Result<>::failed(
            QStringLiteral("Could not add %1 to the archive %2: %3").arg(entryName, archivePath, message));
    }
    // The file is read and the archive written only here; the source lives until then.
    if (zip_close(archive) != 0) {
        // Read before zip_discard, which frees the source and counted with it. After a successful
        // zip_close counted is already gone and must not be touched.
        if (counted->cancelled) {
            zip_discard(archive); // libzip has removed its partial output
            return Result<>::failed(
                QStringLiteral("The writing of the archive %1 was cancelled.").arg(archivePath));
        }
        const QString message = archiveError(archive);
        zip_discard(archive);
        return Result<>::failed(
            QStringLiteral("Could not write the archive %1: %2").arg(archivePath, message));
    }
    return {};
}

// Returns the names in the archive's own order. A single unreadable name fails the whole call, so
// a caller never gets a partial list.
Result<QStringList> listEntries(const QString &archivePath)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return Result<QStringList>::failed(
            QStringLiteral("Could not open the archive %1: %2").arg(archivePath, openError(code)));
    QStringList entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name) {
            const QString message = archiveError(archive);
            zip_discard(archive);
            return Result<QStringList>::failed(message);
        }
        entries << QString::fromUtf8(name);
    }
    // Nothing was changed, so the handle is dropped without the writing step of zip_close.
    zip_discard(archive);
    return entries;
}

// Reads the whole entry into memory. The name must match the stored one exactly, including letter
// case.
Result<QByteArray> readEntry(const QString &archivePath, const QString &entryName)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return Result<QByteArray>::failed(
            QStringLiteral("Could not open the archive %1: %2").arg(archivePath, openError(code)));
    const QByteArray name = entryName.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t *file = nullptr;
    // The stat supplies the size for the buffer; the entry is opened only if it was found.
    if (zip_stat(archive, name.constData(), 0, &st) != 0 ||
        !(file = zip_fopen(archive, name.constData(), 0))) {
        const QString message = archiveError(archive);
        zip_discard(archive);
        return Result<QByteArray>::failed(
            QStringLiteral("No entry %1 in %2: %3").arg(entryName, archivePath, message));
    }
    // Left unfilled because zip_fread writes over it. The count is checked below before the data
    // is returned, so a short read, or the -1 of an error, never hands out unset bytes.
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    zip_discard(archive);
    if (got != zip_int64_t(st.size))
        return Result<QByteArray>::failed(
            QStringLiteral("Could not read %1 of %2").arg(entryName, archivePath));
    return data;
}

} // namespace orvane::zip
