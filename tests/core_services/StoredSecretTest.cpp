// Stored secrets: encrypted at rest under the data folder's key file, plain values of older programs read.
#include "Fixtures.h"
#include "support/LoopbackHttpServer.h"

#include "core/LoginState.h"
#include "core/SmsSender.h"
#include "core/StoredSecret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sodium.h>

using namespace orvane;

namespace {
// Protects a value with a StoredSecret, then damages the key file or the stored text and checks
// what reveal() makes of it. The key file lies in the folder the secret was built with, and
// protect() creates it on first use, so a test that needs a key saves something first. Most tests
// work in an empty temporary folder of their own; the last takes a protected gateway password
// through the database and SendSms to a loopback listener. Plain ends in a non-ASCII letter, so a
// round trip also checks the text encoding.
const QString Plain = QStringLiteral("S3cr&t pw \u00e9");
const QString Screen = QStringLiteral("the screen \"TEST\"");

// The label and the screen name are what the failure messages quote, so the tests look for these
// two strings.
StoredSecret secretIn(const QString &folder)
{
    return StoredSecret(folder, QStringLiteral("The test password"), Screen);
}

// Replaces the whole content, so a shorter key leaves no old bytes behind. The file is closed on
// return, which lets the next reveal() see the new bytes.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace

class StoredSecretTest : public QObject
{
    Q_OBJECT

private slots:
    // What happens to a saved value when the key file changes under it.
    void revealAfterTheKeyChanged_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected"); // the plain value, or a part of the message
        QTest::addColumn<bool>("namesScreen");
        QTest::newRow("round trip") << QString() << Plain << false;
        QTest::newRow("missing key") << QStringLiteral("remove") << QStringLiteral("is missing") << true;
        QTest::newRow("wrong key") << QStringLiteral("replace") << QStringLiteral("saved with another key")
                                   << true;
        QTest::newRow("short key file") << QStringLiteral("truncate") << QStringLiteral("is damaged") << true;
        // A folder where the file should be cannot be read, whoever runs the test.
        QTest::newRow("key file not readable")
            << QStringLiteral("unreadable") << QStringLiteral("cannot be opened") << false;
    }
    void revealAfterTheKeyChanged()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        QFETCH(bool, namesScreen);
        QTemporaryDir folder;
        const StoredSecret secret = secretIn(folder.path());
        const Result<QString> stored = secret.protect(Plain);
        QVERIFY2(stored.ok(), qPrintable(stored.message()));
        QVERIFY(stored.value().startsWith(QLatin1String("enc:v1:")));
        QVERIFY(!stored.value().contains(QLatin1String("S3cr")));

        const QString key = StoredSecret::keyFilePath(folder.path());
        // The unreadable case removes the file as well, because a folder cannot take its name
        // while it is there.
        if (damage == QLatin1String("remove") || damage == QLatin1String("unreadable"))
            QVERIFY(QFile::remove(key));
        if (damage == QLatin1String("unreadable"))
            QVERIFY(QDir(folder.path()).mkdir(QLatin1String(SecretKeyFileName)));
        if (damage == QLatin1String("replace")) {
            // This key has the right length, so it passes as a key and the mismatch can only show
            // when the value is decrypted.
            QByteArray other(crypto_secretbox_KEYBYTES, '\x5a');
            QVERIFY(writeFile(key, other));
        }
        // Five bytes instead of the 32 that crypto_secretbox_KEYBYTES stands for, so the length
        // alone gives the damage away.
        if (damage == QLatin1String("truncate"))
            QVERIFY(writeFile(key, QByteArray(5, 'k')));

        // The same object that protected the value reveals it, so it has to read the key file
        // again. A key kept in memory would hide the damage.
        const Result<QString> revealed = secret.reveal(stored.value());
        if (damage.isEmpty()) {
            QVERIFY2(revealed.ok(), qPrintable(revealed.message()));
            QCOMPARE(revealed.value(), expected);
            return;
        }
        QVERIFY(revealed.isFailed());
        QVERIFY2(revealed.message().contains(expected), qPrintable(revealed.message()));
        QVERIFY2(revealed.message().contains(QLatin1String("The test password")),
                 qPrintable(revealed.message()));
        // Compared in both directions: the screen must be named where typing the password again
        // helps, and must not be named when the key file merely cannot be opened.
        QCOMPARE(revealed.message().contains(Screen), namesScreen);
        QVERIFY(revealed.message().contains(QDir::toNativeSeparators(key)));
        // A key that is there but cannot be read is never replaced by a new one.
        if (damage == QLatin1String("unreadable")) {
            QVERIFY(secret.protect(Plain).isFailed());
            QVERIFY(QFileInfo(key).isDir());
        }
    }

    void legacyPlainValueIsUsedAsItIs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << Plain;
        QTest::newRow("empty") << QString();
        // The prefix marks a protected value only at the very start, so this text comes back
        // unchanged.
        QTest::newRow("prefix elsewhere") << QStringLiteral("x enc:v1:abc");
    }
    void legacyPlainValueIsUsedAsItIs()
    {
        QFETCH(QString, stored);
        QTemporaryDir folder;
        const Result<QString> revealed = secretIn(folder.path()).reveal(stored);
        QVERIFY(revealed.ok());
        QCOMPARE(revealed.value(), stored);
        // Reading makes no key: only a save does.
        QVERIFY(!QFileInfo::exists(StoredSecret::keyFilePath(folder.path())));
    }

    void theKeyIsMadeOnceForOwnerAndGroup()
    {
        QTemporaryDir folder;
        const StoredSecret secret = secretIn(folder.path());
        const Result<QString> first = secret.protect(Plain);
        QVERIFY(first.ok());
        const QString key = StoredSecret::keyFilePath(folder.path());
        QCOMPARE(QFileInfo(key).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        QCOMPARE(QFileInfo(key).size(), qint64(crypto_secretbox_KEYBYTES));
        const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // The mask keeps just the three permission bits for others, and not one of them may be
        // set.
        QCOMPARE(QFile::permissions(key) & others, QFile::Permissions());
        QVERIFY(QFile::permissions(key) & QFile::ReadGroup);

        QFile keyFile(key);
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        const QByteArray before = keyFile.readAll();
        const Result<QString> second = secret.protect(Plain);
        QVERIFY(second.ok());
        // A fresh nonce each save; the same key.
        QVERIFY(first.value() != second.value());
        QVERIFY(keyFile.seek(0));
        QCOMPARE(keyFile.readAll(), before);
        // The first value is revealed after the second save; had that save made a new key, this
        // would fail.
        QCOMPARE(secret.reveal(first.value()).valueOr(QString()), Plain);
        QCOMPARE(secret.reveal(second.value()).valueOr(QString()), Plain);
    }

    void aDamagedValueIsNotReadAsAnother_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("no base64") << QStringLiteral("enc:v1:*not base64*");
        // Four base64 characters give three bytes, fewer than the 24-byte nonce of a secretbox
        // alone.
        QTest::newRow("too short") << QStringLiteral("enc:v1:AAAA");
        QTest::newRow("prefix only") << QStringLiteral("enc:v1:");
    }
    void aDamagedValueIsNotReadAsAnother()
    {
        QFETCH(QString, stored);
        QTemporaryDir folder;
        const StoredSecret secret = secretIn(folder.path());
        // Makes the key file, so that reveal() fails because of the value and not because of a
        // missing key.
        QVERIFY(secret.protect(Plain).ok());
        const Result<QString> revealed = secret.reveal(stored);
        QVERIFY(revealed.isFailed());
        QVERIFY(revealed.message().contains(Screen));
    }

    // SendSms takes the gateway password through the key of the database's folder.
    void smsSendsTheRevealedPassword()
    {
        DataDatabase data(QStringLiteral("sms"));
        QVERIFY(data.isReady());
        LoopbackHttpServer server(200);
        const Result<QString> stored = SmsGatewayPassword(data.folder()).protect(QStringLiteral("pw&1"));
        QVERIFY(stored.ok());
        QVERIFY(
            data.exec(QStringLiteral("UPDATE SMSAPI SET URL = ?, UserName = 'u', password = ?, sender = 'S', "
                                     "EnableSMS = 1"),
                      {QStringLiteral("http://127.0.0.1:%1/send?").arg(server.port()), stored.value()}));

        // A server connection names no folder: the key lies in the company's data folder of the login.
        loginState().gDataLocation = data.folder();
        const Result<> sent = SendSms(data.db(), QStringLiteral("98765"), QStringLiteral("Hi"));
        // Cleared before the result is checked, because a failing QVERIFY2 leaves the function at
        // once and the folder would stay set for later tests.
        loginState().gDataLocation.clear();
        QVERIFY2(sent.ok(), qPrintable(sent.message()));
        QCOMPARE(server.requests().size(), 1);
        // The '&' of the password arrives as %26, so it was first revealed and then encoded; the
        // stored "enc:v1:" text is not what goes out.
        QVERIFY(server.requests().first().startsWith("GET /send?user=u&password=pw%261&msisdn"));

        // Without its key nothing is sent, and the user is told where to type the password again.
        QVERIFY(QFile::remove(StoredSecret::keyFilePath(data.folder())));
        const Result<> refused = SendSms(data.db(), QStringLiteral("98765"), QStringLiteral("Hi"));
        QVERIFY(refused.isFailed());
        QVERIFY2(refused.message().contains(QLatin1String("\"API DETAILS\"")), qPrintable(refused.message()));
        QVERIFY(!refused.message().contains(QLatin1String("pw&1")));
        // Still the one request of the first send, so the refused call never reached the listener.
        QCOMPARE(server.requests().size(), 1);
    }
};

ORVANE_TEST(StoredSecretTest)

#include "StoredSecretTest.moc"
