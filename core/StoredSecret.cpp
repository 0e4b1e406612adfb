// libsodium secretbox under a key file of the data folder.
#include "StoredSecret.h"

#include "LoginState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Starts libsodium on the first call and keeps the outcome in a static, so a failure then stands
// for the rest of the process. sodium_init gives 0 the first time, 1 when the library is already
// started and -1 on failure, hence the test for 0 or more.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes a new key under a temporary name and links it into place, so that two programs
// saving at once end with one key, and no reader ever sees half a key.
Result<> writeNewKey(const QString &path)
{
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    // The temporary file lies beside the target because a hard link cannot cross file systems; the
    // process id keeps two programs from sharing one name.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new." + QByteArray::number(::getpid());
    // O_EXCL makes the open fail rather than write into a file already there, and 0600 keeps the
    // key to its owner until the file is complete.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result<>::failed(QStringLiteral("The key file %1 could not be made (%2).")
                                    .arg(QDir::toNativeSeparators(path), systemError(errno)));
    bool written = ::write(fd, key.constData(), static_cast<size_t>(key.size())) == key.size();
    // Owner and group only, whatever the umask.
    written = written && ::fchmod(fd, 0660) == 0 && ::fsync(fd) == 0;
    // Kept before close and unlink run, since either may change errno and the message would then
    // give the wrong reason.
    int error = errno;
    ::close(fd);
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    // link, unlike rename, never replaces an existing target. EEXIST means another program placed
    // its key first: that counts as success, this key is dropped, and readOrMakeKey reads the one
    // that stands.
    if (written && ::link(temporary.constData(), target.constData()) != 0 && errno != EEXIST) {
        written = false;
        error = errno;
    }
    ::unlink(temporary.constData());
    if (!written)
        return Result<>::failed(QStringLiteral("The key file %1 could not be made (%2).")
                                    .arg(QDir::toNativeSeparators(path), systemError(error)));
    return {};
}

} // namespace

StoredSecret::StoredSecret(QString dataFolder, QString what, QString screen)
    : m_dataFolder(std::move(dataFolder)), m_what(std::move(what)), m_screen(std::move(screen))
{
}

bool StoredSecret::isProtected(const QString &stored)
{
    return stored.startsWith(QLatin1String(StoredSecretPrefix));
}

QString StoredSecret::keyFilePath(const QString &dataFolder)
{
    return pathIn(dataFolder, QLatin1String(SecretKeyFileName));
}

// On SQLite the key file is looked for beside the data file itself; a connection with another
// driver, or without a file name, falls back to the folder held in the login state.
QString StoredSecret::dataFolderOf(const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QSQLITE") && !db.databaseName().isEmpty()) {
        // The connections name their file as a "file:" address, so that SQLite takes its mode.
        const QString name = db.databaseName();
        const QString file = name.startsWith(QLatin1String("file:")) ? QUrl(name).toLocalFile() : name;
        return QFileInfo(file).absolutePath();
    }
    return loginState().gDataLocation;
}

QString StoredSecret::typeAgain() const
{
    return QStringLiteral("Type it again in %1 and save.").arg(m_screen);
}

Result<QByteArray> StoredSecret::readKey() const
{
    const QString path = keyFilePath(m_dataFolder);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return Result<QByteArray>::failed(QStringLiteral("%1 cannot be read: the key file %2 is missing. %3")
                                              .arg(m_what, shown, typeAgain()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failed(
            QStringLiteral("%1 cannot be read: the key file %2 cannot be opened (%3).")
                .arg(m_what, shown, file.errorString()));
    // One byte more than a key, so that a longer file is told apart from a key.
    QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
    // Catches a short or empty file as well as a long one; the decryption reads exactly this many
    // bytes from the key.
    if (key.size() != crypto_secretbox_KEYBYTES)
        return Result<QByteArray>::failed(QStringLiteral("%1 cannot be read: the key file %2 is damaged. %3")
                                              .arg(m_what, shown, typeAgain()));
    return key;
}

Result<QByteArray> StoredSecret::readOrMakeKey() const
{
    const QString path = keyFilePath(m_dataFolder);
    // Only a key that is not there at all is made; one that cannot be read is never replaced,
    // since every value saved under it would be lost.
    if (!QFileInfo::exists(path)) {
        const Result<> made = writeNewKey(path);
        if (!made)
            return Result<QByteArray>::failed(made.message());
    }
    // Read back from the file even when just made, because the key there may be another program's.
    return readKey();
}

Result<QString> StoredSecret::reveal(const QString &stored) const
{
    // A value without the prefix is taken as plain text and returned unchanged, with neither the
    // library nor a key file needed.
    if (!isProtected(stored))
        return stored;
    if (!sodiumReady())
        return Result<QString>::failed(QStringLiteral("The encryption library could not be started."));
    const Result<QByteArray> key = readKey();
    if (!key)
        return Result<QString>::failed(key.message());

    // A character outside base64 gives an empty array, which the size test below turns into the
    // same failure as a wrong key.
    const QByteArray sealed = QByteArray::fromBase64(
        stored.mid(int(std::strlen(StoredSecretPrefix))).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Signed on purpose: the nonce takes 24 bytes and the authentication tag 16, so 45 sealed
    // bytes hold 5 of text, while an empty array gives -40 instead of wrapping round to a huge
    // size.
    const qsizetype textSize =
        sealed.size() - qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    QByteArray plain(textSize > 0 ? textSize : 0, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    // The size test must come first, as it keeps the call from reading a nonce and tag that are
    // not there. The call itself returns nonzero when the tag does not match the key and the
    // bytes.
    if (textSize < 0 ||
        crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
            reinterpret_cast<const unsigned char *>(key.value().constData())) != 0)
        return Result<QString>::failed(
            QStringLiteral(
                "%1 cannot be read with the key file %2: it was saved with another key or is damaged. %3")
                .arg(m_what, QDir::toNativeSeparators(keyFilePath(m_dataFolder)), typeAgain()));
    QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return text;
}

// Makes the key file on the first save if there is none. The result is the prefix followed by the
// base64 of nonce, tag and encrypted text, the layout reveal takes apart.
Result<QString> StoredSecret::protect(const QString &plain) const
{
    if (!sodiumReady())
        return Result<QString>::failed(QStringLiteral("The encryption library could not be started."));
    const Result<QByteArray> key = readOrMakeKey();
    if (!key)
        return Result<QString>::failed(key.message());

    QByteArray utf8 = plain.toUtf8();
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + utf8.size(),
                      Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A fresh nonce for each save, since secretbox must not use one twice under the same key; the
    // same text saved twice therefore gives two different stored values.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(utf8.constData()),
                          static_cast<unsigned long long>(utf8.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.value().constData()));
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    return QLatin1String(StoredSecretPrefix) + QString::fromLatin1(sealed.toBase64());
}

} // namespace orvane
