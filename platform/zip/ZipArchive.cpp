// The archive operations on a libzip handle; every call is checked.
#include "ZipArchive.h"

#include <QFile>

#include <zip.h>

namespace orvane::zip {

namespace {

QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString archiveError(zip_t *archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

struct Watch
{
    const ZipProgress *progress = nullptr;
    bool cancelled = false;
};

void onProgress(zip_t *, double done, void *state)
{
    auto *watch = static_cast<Watch *>(state);
    if (!watch->cancelled && !(*watch->progress)(done))
        watch->cancelled = true;
}

int onCancel(zip_t *, void *state)
{
    return static_cast<Watch *>(state)->cancelled ? 1 : 0;
}

} // namespace

Result<> addFile(const QString &archivePath, const QString &entryName, const QString &sourcePath,
                 const ZipProgress &progress)
{
    if (!QFile::exists(sourcePath))
        return Result<>::failed(QStringLiteral("Could not find file '%1'.").arg(sourcePath));
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE, &code);
    if (!archive)
        return Result<>::failed(
            QStringLiteral("Could not open the archive %1: %2").arg(archivePath, openError(code)));

    zip_source_t *source = zip_source_file(archive, QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!source) {
        const QString message = archiveError(archive);
        zip_discard(archive);
        return Result<>::failed(QStringLiteral("Could not read %1: %2").arg(sourcePath, message));
    }
    if (zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) <
        0) {
        const QString message = archiveError(archive);
        zip_source_free(source);
        zip_discard(archive);
        return Result<>::failed(
            QStringLiteral("Could not add %1 to the archive %2: %3").arg(entryName, archivePath, message));
    }
    Watch watch{&progress};
    if (progress) {
        zip_register_progress_callback_with_state(archive, 0.001, onProgress, nullptr, &watch);
        zip_register_cancel_callback_with_state(archive, onCancel, nullptr, &watch);
    }
    // The file is read and the archive written only here.
    if (zip_close(archive) != 0) {
        if (watch.cancelled) {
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
    zip_discard(archive);
    return entries;
}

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
    if (zip_stat(archive, name.constData(), 0, &st) != 0 ||
        !(file = zip_fopen(archive, name.constData(), 0))) {
        const QString message = archiveError(archive);
        zip_discard(archive);
        return Result<QByteArray>::failed(
            QStringLiteral("No entry %1 in %2: %3").arg(entryName, archivePath, message));
    }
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
