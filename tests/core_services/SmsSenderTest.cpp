// SendSms against a real HTTP listener on loopback.
#include "Fixtures.h"
#include "support/LoopbackHttpServer.h"

#include "core/Connections.h"
#include "core/SmsSender.h"

#include <QtTest>

#include <algorithm>

using namespace orvane;

namespace {
// Sends messages through SendSms and checks both the HTTP request the listener recorded and the
// result handed back. A test opens a fresh database, starts a LoopbackHttpServer, writes that
// server's port into the SMSAPI row through configure() and then sends, so the server must exist
// before the row is written. The _data slots supply the rows for the test slot of the same name.
// The tests share the connection name "sms", except the last, which works through the program's
// own data connection. The password holds '&' and a blank, so missing percent-encoding would show
// in the request line.
const QString Password = QStringLiteral("S3cr&t pw");

QString gatewayUrl(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1/send?").arg(port);
}
} // namespace

class SmsSenderTest : public QObject
{
    Q_OBJECT

private:
    // Changes the row with ID 1 and inserts nothing, so that row must already be in the fresh
    // database. An UPDATE that matches no row still counts as a success here.
    bool configure(const DataDatabase &data, const QString &url, int enable = 1)
    {
        return data.exec(QStringLiteral("UPDATE SMSAPI SET URL = ?, UserName = ?, password = ?, sender = ?, "
                                        "EnableSMS = ? WHERE ID = 1"),
                         {url, QStringLiteral("lab user"), Password, QStringLiteral("LAB"), enable});
    }

private slots:
    void requestCarriesTheEncodedParameters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("blank") << QStringLiteral("Hello World") << QByteArray("Hello%20World");
        // Left as they are, '&' and '=' would start a new parameter, '#' would cut the query off,
        // and '+' could be read as a blank.
        QTest::newRow("query characters")
            << QStringLiteral("A&B=C#D+E?") << QByteArray("A%26B%3DC%23D%2BE%3F");
        QTest::newRow("line break") << QStringLiteral("line1\r\nline2") << QByteArray("line1%0D%0Aline2");
        // The letter U+00EF is two bytes in UTF-8, so it becomes %C3%AF, while '~', '.', '_' and
        // '-' pass through unchanged.
        QTest::newRow("unreserved and UTF-8")
            << QStringLiteral("Na\u00efve ~._-") << QByteArray("Na%C3%AFve%20~._-");
    }
    void requestCarriesTheEncodedParameters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        DataDatabase data(QStringLiteral("sms"));
        QVERIFY(data.isReady());
        LoopbackHttpServer server(200);
        QVERIFY(server.isListening());
        QVERIFY(configure(data, gatewayUrl(server.port())));

        const Result<> outcome = SendSms(data.db(), QStringLiteral("+91 98765"), text);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));

        const QList<QByteArray> requests = server.requests();
        QCOMPARE(requests.size(), 1);
        const QList<QByteArray> lines = requests.first().split('\n');
        // The lines were split at '\n' only, so trimmed() takes off the '\r' that ends an HTTP
        // line. The number "+91 98765" must arrive as %2B91%2098765.
        QCOMPARE(lines.first().trimmed(), QByteArray("GET /send?user=lab%20user&password=S3cr%26t%20pw"
                                                     "&msisdn=%2B91%2098765&sid=LAB&msg=" +
                                                     encoded + "&fl=0&gwid=2 HTTP/1.1"));
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QByteArray &line) {
            return line.trimmed() == "Content-Type: application/x-www-form-urlencoded";
        }));
    }

    // Whatever the configured address ends with, the parameters arrive in the query.
    void parametersReachTheGatewayWhateverTheAddressEnds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("target");
        const QByteArray parameters =
            "user=lab%20user&password=S3cr%26t%20pw&msisdn=98765&sid=LAB&msg=Hi&fl=0&gwid=2";
        // What follows a '#' is a fragment and is not sent to a server, so the mark has to go
        // before the parameters are appended.
        QTest::newRow("query start and fragment mark") << QStringLiteral("/send?#") << "/send?" + parameters;
        QTest::newRow("fragment mark only") << QStringLiteral("/send#") << "/send?" + parameters;
        QTest::newRow("no query start") << QStringLiteral("/send") << "/send?" + parameters;
        // The %2B already in the address must stay as it is; encoding it a second time would turn
        // it into %252B.
        QTest::newRow("own parameter and separator")
            << QStringLiteral("/send?key=a%2Bb&") << "/send?key=a%2Bb&" + parameters;
        // Here a '&' has to be put in, or the gateway would read the key as "abcuser=lab user".
        QTest::newRow("own parameter without separator")
            << QStringLiteral("/send?key=abc") << "/send?key=abc&" + parameters;
    }
    void parametersReachTheGatewayWhateverTheAddressEnds()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, target);
        DataDatabase data(QStringLiteral("sms"));
        LoopbackHttpServer server(200);
        QVERIFY(configure(data, QStringLiteral("http://127.0.0.1:%1").arg(server.port()) + path));

        const Result<> outcome = SendSms(data.db(), QStringLiteral("98765"), QStringLiteral("Hi"));
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        const QList<QByteArray> requests = server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().split('\n').first().trimmed(), "GET " + target + " HTTP/1.1");
    }

    // A password of a letter or two must not be masked all through the text: the text never
    // holds the address, so it says plainly what happened.
    void aShortPasswordLeavesTheMessageReadable_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("one letter") << QStringLiteral("e");
        QTest::newRow("one digit") << QStringLiteral("1");
        QTest::newRow("two letters") << QStringLiteral("on");
    }
    void aShortPasswordLeavesTheMessageReadable()
    {
        QFETCH(QString, password);
        quint16 closedPort = 0;
        {
            // The listener is gone at the end of this block, which leaves a port number that was
            // free a moment ago and on which a connection should be refused.
            LoopbackHttpServer gone;
            closedPort = gone.port();
        }
        DataDatabase data(QStringLiteral("sms"));
        QVERIFY(configure(data, gatewayUrl(closedPort)));
        // Runs after configure(), which has just stored the usual password, so the short one is
        // what SendSms reads.
        QVERIFY(data.exec(QStringLiteral("UPDATE SMSAPI SET password = ?"), {password}));

        const Result<> outcome =
            SendSms(data.db(), QStringLiteral("98765"), QStringLiteral("Hi"), SmsTimeouts{1000, 2000});
        QVERIFY(outcome.isFailed());
        QCOMPARE(outcome.message(),
                 QStringLiteral("The SMS gateway 127.0.0.1:%1 could not be reached (Couldn't "
                                "connect to server); the message was not sent.")
                     .arg(closedPort));
    }

    void onlyA2xxAnswerCountsAsSent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sent");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        // A redirect counts as a failure and is not followed; the single request checked at the
        // end of the test confirms that.
        QTest::newRow("302 redirect") << 302 << false;
        QTest::newRow("401 refused") << 401 << false;
        QTest::newRow("500 error page") << 500 << false;
    }
    void onlyA2xxAnswerCountsAsSent()
    {
        QFETCH(int, status);
        QFETCH(bool, sent);
        DataDatabase data(QStringLiteral("sms"));
        LoopbackHttpServer server(status);
        QVERIFY(configure(data, gatewayUrl(server.port())));

        const Result<> outcome = SendSms(data.db(), QStringLiteral("98765"), QStringLiteral("Hi"));
        QCOMPARE(outcome.ok(), sent);
        if (!sent) {
            QVERIFY(outcome.isFailed());
            // The status has to be in the text, so that a user can tell a 401 from a 500.
            QVERIFY2(outcome.message().contains(QString::number(status)), qPrintable(outcome.message()));
        }
        // Holds for the failing rows too: SendSms does not try again after a bad answer, which
        // could deliver a message twice.
        QCOMPARE(server.requests().size(), 1);
    }

    void aSilentGatewayHitsTheTimeOut()
    {
        DataDatabase data(QStringLiteral("sms"));
        LoopbackHttpServer server(200, LoopbackHttpServer::Mode::NeverAnswer);
        QVERIFY(configure(data, gatewayUrl(server.port())));

        // Short limits are passed in so that the test does not wait for the default ones.
        const Result<> outcome =
            SendSms(data.db(), QStringLiteral("98765"), QStringLiteral("Hi"), SmsTimeouts{500, 1000});
        QVERIFY(outcome.isFailed());
        QVERIFY2(outcome.message().contains(QLatin1String("timed out"), Qt::CaseInsensitive),
                 qPrintable(outcome.message()));
        // The request did arrive, so the failure comes from the missing answer and not from the
        // connection.
        QCOMPARE(server.requests().size(), 1);
    }

    // The password is part of the address; no failure text may give it away.
    void failuresNeverShowThePassword_data()
    {
        QTest::addColumn<QString>("url");
        quint16 closedPort = 0;
        {
            LoopbackHttpServer gone;
            closedPort = gone.port();
        }
        QTest::newRow("refused connection") << gatewayUrl(closedPort);
        // An address without a port means port 80, so this row counts on nothing there answering
        // with a 2xx status.
        QTest::newRow("address without a separator") << QStringLiteral("http://localhost");
    }
    void failuresNeverShowThePassword()
    {
        QFETCH(QString, url);
        DataDatabase data(QStringLiteral("sms"));
        QVERIFY(configure(data, url));

        const Result<> outcome =
            SendSms(data.db(), QStringLiteral("98765"), QStringLiteral("Hi"), SmsTimeouts{1000, 2000});
        QVERIFY(outcome.isFailed());
        QVERIFY(!outcome.message().isEmpty());
        // Only "S3cr" is searched for, because this part has no character that gets encoded. It is
        // therefore found in the plain password as well as in "S3cr%26t%20pw".
        QVERIFY2(!outcome.message().contains(QLatin1String("S3cr")), qPrintable(outcome.message()));
    }

    // Refused stands for a setting that is switched off or absent, Failed for an address that
    // cannot be used. An empty message in a row means that the text is not compared.
    void nothingIsSentWithoutAUsableSetting_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString notEnabled = QStringLiteral("SMS is not enabled,Please check API Setting");
        QTest::newRow("EnableSMS 0") << QStringLiteral("UPDATE SMSAPI SET EnableSMS = 0")
                                     << int(ResultStatus::Refused) << notEnabled;
        QTest::newRow("empty table") << QStringLiteral("DELETE FROM SMSAPI") << int(ResultStatus::Refused)
                                     << notEnabled;
        QTest::newRow("not an http address")
            << QStringLiteral("UPDATE SMSAPI SET URL = 'file:///etc/passwd?'") << int(ResultStatus::Failed)
            << QString();
        QTest::newRow("empty address")
            << QStringLiteral("UPDATE SMSAPI SET URL = ''") << int(ResultStatus::Failed) << QString();
    }
    void nothingIsSentWithoutAUsableSetting()
    {
        QFETCH(QString, setup);
        QFETCH(int, status);
        QFETCH(QString, message);
        DataDatabase data(QStringLiteral("sms"));
        LoopbackHttpServer server(200);
        QVERIFY(configure(data, gatewayUrl(server.port())));
        // The complete setting is written first and then spoiled, so each row differs from a
        // working one in a single point.
        QVERIFY(data.exec(setup));

        const Result<> outcome = SendSms(data.db(), QStringLiteral("98765"), QStringLiteral("Hi"));
        QCOMPARE(int(outcome.status()), status);
        if (!message.isEmpty())
            QCOMPARE(outcome.message(), message);
        // The listener is running and was configured, so an empty list shows that SendSms stopped
        // before it made a request.
        QVERIFY(server.requests().isEmpty());
    }

    // The screens' form: the data connection is opened for the look-up when it is closed.
    void sendsThroughTheDataConnection()
    {
        // The short form of SendSms takes no database, so the fixture has to be registered under
        // the name the program itself uses.
        DataDatabase data{QLatin1String(DataConnectionName)};
        LoopbackHttpServer server(200);
        QVERIFY(configure(data, gatewayUrl(server.port())));
        // configure() has used the connection, so it is closed here to make SendSms open it for
        // itself.
        CloseDataConnection();

        const Result<> outcome = SendSms(QStringLiteral("98765"), QStringLiteral("Report ready"));
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        QCOMPARE(server.requests().size(), 1);
        // No user may be left on the connection, which shows that SendSms gave back what it took
        // for the look-up.
        QCOMPARE(connectionUsers(QLatin1String(DataConnectionName)), 0);
    }
};

ORVANE_TEST(SmsSenderTest)

#include "SmsSenderTest.moc"
