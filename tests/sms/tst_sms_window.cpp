// The SMS window, opened by OfferSms as the result screens open it, against a gateway on loopback.
#include "SmsFixture.h"

#include "core/ui/SmsSenderMessages.h"
#include "messaging/SmsText.h"
#include "messaging/ui/frmSMSMain.h"
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// The first four texts are read before Send is clicked, the rest straight after it, while the
// driver still holds the window, so a test can compare them once OfferSms has returned.
struct Seen
{
    QString name;
    QString number;
    QString message;
    QString counter;
    bool stillOpen = false; // the window had not closed itself after Send
    // Read after the click whether or not the window closed; in the refusal tests these show that
    // nothing the user typed was lost.
    QString numberAfter;
    QString messageAfter;
    QString focusAfter;
};

// Offers the SMS as a result screen does; the window is driven by `drive` before Send.
Seen offerAndSend(const QString &name, const QString &number, const QString &message,
                  const std::function<void(frmSMSMain *)> &drive = {})
{
    Seen seen;
    WindowDriver windows;
    // The expectation has to be registered before OfferSms is called below, because the lambda
    // runs while that call has the window open and fills `seen` by reference.
    windows.expect(QStringLiteral("frmSMSMain"), [&](QWidget *w) {
        auto *sms = qobject_cast<frmSMSMain *>(w);
        // Read before `drive` and Send, so these are the texts as OfferSms filled them in.
        seen.name = sms->lblname->text();
        seen.number = sms->txtNumero->text();
        seen.message = sms->txtMessaggio->toPlainText();
        seen.counter = sms->counter->text();
        // Calling an empty std::function throws, so the default argument has to be skipped here.
        if (drive)
            drive(sms);
        sms->btnInvia->click();
        // Judged by the result code: 0 counts as still open, any other value as closed by Send.
        seen.stillOpen = sms->result() == 0;
        seen.numberAfter = sms->txtNumero->text();
        seen.messageAfter = sms->txtMessaggio->toPlainText();
        // This is the window's own focus child, not the application's focus, so it does not depend
        // on the window being active; with no such child the name stays empty.
        seen.focusAfter = sms->focusWidget() ? sms->focusWidget()->objectName() : QString();
        return sms->result();
    });
    OfferSms(name, number, message, nullptr);
    return seen;
}

} // namespace

// Each test points an SmsFixture at a loopback server, opens the window through OfferSms and
// counts the requests that reached the server. That count is what separates a message refused in
// the window from one sent and turned down.
class SmsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // The number and message each have two forms: the window shows the number as it was given and
    // line breaks as LF, while the request carries bare digits and CR LF.
    void theGatewayTakingItClosesTheWindow()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        lab.setGateway(gateway.port());
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        // Declared before the window opens, since the message comes up during the click on Send,
        // inside offerAndSend.
        messages.expect(QStringLiteral("Message send Successfully"));

        const Seen seen =
            offerAndSend(QStringLiteral("Asha Rao"), QStringLiteral("98450-12345"),
                         QStringLiteral("Dear Asha,\r\nyour report is ready.\r\nRiverside Lab"));
        QCOMPARE(seen.name, QStringLiteral("Asha Rao"));
        QCOMPARE(seen.number, QStringLiteral("98450-12345"));
        // The text box holds lines, not the characters that separated them, and toPlainText()
        // joins them with LF, so the CR of the input is gone here.
        QCOMPARE(seen.message, QStringLiteral("Dear Asha,\nyour report is ready.\nRiverside Lab"));
        QVERIFY(!seen.stillOpen);
        QVERIFY(messages.verifyNoneUnexpected());
        const QList<QByteArray> requests = gateway.requests();
        QCOMPARE(requests.size(), 1);
        // Sent without the hyphen, with the line breaks as CR LF.
        QCOMPARE(sentNumber(requests.first()), QStringLiteral("9845012345"));
        QCOMPARE(sentMessage(requests.first()),
                 QStringLiteral("Dear Asha,\r\nyour report is ready.\r\nRiverside Lab"));
    }

    // Whatever kept the message from going out, the window stays with both texts.
    void aMessageNotTakenStaysInTheWindow_data()
    {
        // Status 0 is no HTTP status: it marks the row whose gateway cannot be reached.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("enable");
        QTest::addColumn<QString>("told");
        QTest::newRow("500") << 500 << 1 << QStringLiteral("HTTP status 500");
        QTest::newRow("refused connection") << 0 << 1 << QStringLiteral("could not be reached");
        // The server would answer 200 here, so only the setting can keep the message from going
        // out.
        QTest::newRow("not enabled") << 200 << 0
                                     << QStringLiteral("SMS is not enabled,Please check API Setting");
    }
    void aMessageNotTakenStaysInTheWindow()
    {
        QFETCH(int, status);
        QFETCH(int, enable);
        QFETCH(QString, told);
        SmsFixture lab;
        // The server is made even for status 0, where nothing is pointed at it, so that the
        // request count at the end can be read the same way for every row.
        LoopbackHttpServer gateway(status == 0 ? 200 : status);
        lab.setGateway(status == 0 ? SmsFixture::closedPort() : gateway.port(), enable);
        MessageRecorder messages;

        const Seen seen = offerAndSend(QStringLiteral("Asha Rao"), QStringLiteral("+91 98450 12345"),
                                       QStringLiteral("Report ready"));
        QVERIFY(seen.stillOpen);
        // The leading plus and the blanks are still there: a failed send leaves the number as
        // typed, not in a cleaned form.
        QCOMPARE(seen.numberAfter, QStringLiteral("+91 98450 12345"));
        QCOMPARE(seen.messageAfter, QStringLiteral("Report ready"));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().text.contains(told), qPrintable(messages.shown.first().text));
        QVERIFY(!messages.shown.first().text.contains(QLatin1String("pw 1")));
        // Only the 500 row reaches the server, which takes the request and then answers with the
        // error. The refused connection goes to another port, and the disabled setting stops the
        // send before any request.
        QCOMPARE(gateway.requests().size(), status == 0 || enable == 0 ? 0 : 1);
    }

    // A bad number or an empty message is refused in the window, naming the box, before any request.
    void badInputIsRefusedInTheWindow_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty number")
            << QString() << QStringLiteral("Hi") << QStringLiteral("Please enter the Contact Number.")
            << QStringLiteral("txtNumero");
        // Blanks alone count as no number, so the text is the one for an empty box, not the one
        // for a malformed number.
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Hi")
                                     << QStringLiteral("Please enter the Contact Number.")
                                     << QStringLiteral("txtNumero");
        QTest::newRow("letters") << QStringLiteral("98450 12abc") << QStringLiteral("Hi")
                                 << QStringLiteral(
                                        "The Contact Number \"98450 12abc\" is not a mobile number: use "
                                        "digits only, with an optional leading \"+\".")
                                 << QStringLiteral("txtNumero");
        // Each character here is allowed somewhere in a number; it is the place of the plus, after
        // the first digit, that is refused.
        QTest::newRow("plus inside") << QStringLiteral("98+450") << QStringLiteral("Hi")
                                     << QStringLiteral(
                                            "The Contact Number \"98+450\" is not a mobile number: use "
                                            "digits only, with an optional leading \"+\".")
                                     << QStringLiteral("txtNumero");
        // The number is a good one, so that the message is the only thing left to refuse.
        QTest::newRow("empty message")
            << QStringLiteral("98450") << QString() << QStringLiteral("Please enter the Message Body.")
            << QStringLiteral("txtMessaggio");
    }
    void badInputIsRefusedInTheWindow()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        QFETCH(QString, told);
        QFETCH(QString, focus);
        SmsFixture lab;
        // The server would accept whatever arrived, so a check that let bad input through would
        // show up as a request and a closed window.
        LoopbackHttpServer gateway(200);
        lab.setGateway(gateway.port());
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(told);
        const Seen seen = offerAndSend(QStringLiteral("Asha"), number, message);
        const QString focused = seen.focusAfter;
        QVERIFY(seen.stillOpen);
        QVERIFY(messages.verifyNoneUnexpected());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(focused, focus);
        QCOMPARE(gateway.requests().size(), 0);
    }

    // The counter is 160 less the length as sent, where a line break counts as two characters: 74
    // + 2 + 74 = 150 leaves 10, whether the break came in as CR LF or as LF. Past the limit it
    // goes on below zero, so 170 characters give -10.
    void theCounterShowsWhatIsLeftOf160_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("counter");
        QTest::newRow("empty") << QString() << QStringLiteral("160");
        QTest::newRow("150 with one line break (CR LF)")
            << QString(74, u'a') + QStringLiteral("\r\n") + QString(74, u'b') << QStringLiteral("10");
        QTest::newRow("150 with one line break (LF)")
            << QString(74, u'a') + QStringLiteral("\n") + QString(74, u'b') << QStringLiteral("10");
        QTest::newRow("exactly 160") << QString(160, u'x') << QStringLiteral("0");
        QTest::newRow("170") << QString(170, u'x') << QStringLiteral("-10");
    }
    void theCounterShowsWhatIsLeftOf160()
    {
        QFETCH(QString, message);
        QFETCH(QString, counter);
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        lab.setGateway(gateway.port());
        // No message is declared up front, as the rows end differently: the empty text is refused,
        // the others are sent.
        MessageRecorder messages;
        const Seen seen = offerAndSend(QStringLiteral("Asha"), QStringLiteral("98450"), message);
        QCOMPARE(seen.counter, counter);
        // An empty message is refused without a request, and first() may not be called on an empty
        // list.
        if (!message.isEmpty()) {
            // A long message is sent whole, never split.
            QCOMPARE(gateway.requests().size(), 1);
            // The expected length is that of the CR LF form. The row with a bare LF has 149
            // characters and gains one CR, making 150; the CR LF row already has 150. Adding one
            // is right only while a row holds a single line break.
            QCOMPARE(sentMessage(gateway.requests().first()).size(), message.contains(u'\r') ? message.size()
                                                                     : message.contains(u'\n')
                                                                         ? message.size() + 1
                                                                         : message.size());
        }
    }

    // Drives the window itself, because offerAndSend clicks Send.
    void exitSendsNothing()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        lab.setGateway(gateway.port());
        WindowDriver windows;
        windows.expect(QStringLiteral("frmSMSMain"), [](QWidget *w) {
            auto *sms = qobject_cast<frmSMSMain *>(w);
            sms->Command1->click();
            return sms->result();
        });
        OfferSms(QStringLiteral("Asha"), QStringLiteral("98450"), QStringLiteral("Hi"), nullptr);
        // Proves that the window did open; without it, the zero requests below would also hold if
        // nothing had been shown.
        QCOMPARE(windows.shown, QStringList{QStringLiteral("frmSMSMain")});
        QCOMPARE(gateway.requests().size(), 0);
    }
};

ORVANE_TEST(SmsWindowTest)
#include "tst_sms_window.moc"
