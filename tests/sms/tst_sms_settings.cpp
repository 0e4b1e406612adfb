// The SMS settings and the gateway settings screens on real databases.
#include "SmsFixture.h"

#include "core/LoginState.h"
#include "core/SmsSender.h"
#include "core/StoredSecret.h"
#include "core/ui/ScreenRegistry.h"
#include "messaging/ui/frmAddApiDetails.h"
#include "messaging/ui/frmSMSSettings.h"
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Opens a screen from the menu's table and drives it.
template <typename Screen> int drive(const char *formName, const std::function<void(Screen *)> &steps)
{
    // The steps run while openScreen is still at work, so they must be registered before it is
    // called. Returns the result of the dialog, or -2 when another window came up or the screen
    // did not open exactly once. A check that fails inside the steps leaves only the steps, and
    // the screen's result is still read.
    WindowDriver windows;
    int result = -1;
    windows.expect(QLatin1String(formName), [&](QWidget *w) {
        auto *screen = qobject_cast<Screen *>(w);
        steps(screen);
        // Read here because the screen may be gone once openScreen has returned.
        result = screen->result();
        return result;
    });
    openScreen(QLatin1String(formName), nullptr);
    if (!windows.verifyNoneUnexpected() || windows.shown.size() != 1)
        return -2;
    return result;
}

// The password column as it is stored, without decoding, so a test can see whether it is
// protected.
QString storedPassword(SmsFixture &lab)
{
    return lab.scalar(QStringLiteral("SELECT password FROM SMSAPI ORDER BY ID LIMIT 1")).toString();
}

} // namespace

// Each test makes its own database with SmsFixture, opens a screen through drive, works its
// widgets and then reads the tables back. A strict MessageRecorder has to be told beforehand which
// messages to expect, in the order in which they come. The signature is also held in loginState(),
// which must change together with the table or not at all.
class SmsSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // OK on an empty SMS_SET has to insert a row, where the later tests have one to update.
    void anEmptyTableGetsItsRowOnOk()
    {
        SmsFixture lab;
        QCOMPARE(lab.scalar(QStringLiteral("SELECT COUNT(*) FROM SMS_SET")).toInt(), 0);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        const int result = drive<frmSMSSettings>("frmSMSSettings", [](frmSMSSettings *s) {
            QCOMPARE(s->Text1->toPlainText(), QString());
            QCOMPARE(s->Text3->text(), QString()); // no built-in message centre
            s->Text1->setPlainText(QStringLiteral("Riverside1\nPathology2\nLab 24x7.."));
            // Line ends count as two characters because they are stored as CR LF: 10 + 2 + 10 + 2
            // + 10 makes 34, though the text typed has only 32.
            QCOMPARE(s->lblCharCount->text(), QStringLiteral("34"));
            s->txtEmailBody->setPlainText(QStringLiteral("Please find the reports attached."));
            s->Command5->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // Fields that the screen had no value for stay Null, shown as <null>, but the message
        // centre box was empty and is saved as an empty string.
        QCOMPARE(lab.installation().rows(QStringLiteral("SELECT port, settings, sign, msgcenter, emailbody, "
                                                        "modemdevice FROM SMS_SET")),
                 QStringList{
                     QStringLiteral("<null>|<null>|Riverside1\r\nPathology2\r\nLab 24x7..||Please find the "
                                    "reports attached.|<null>")});
        QCOMPARE(loginState().gSmsSignature, QStringLiteral("Riverside1\r\nPathology2\r\nLab 24x7.."));
    }

    // The hidden port list carries the stored port through a save.
    void thePortIsKeptThroughASave_data()
    {
        QTest::addColumn<QVariant>("port");
        QTest::addColumn<QString>("shown");
        QTest::newRow("3") << QVariant(3) << QStringLiteral("COM 3");
        QTest::newRow("12") << QVariant(12) << QStringLiteral("COM 12");
        QTest::newRow("123") << QVariant(123) << QStringLiteral("COM 123");
        // A Null that still has the type int, so it is bound as a missing port and not as 0. The
        // list then shows nothing, and the save must write Null back.
        QTest::newRow("Null") << QVariant(QMetaType::fromType<int>()) << QString();
    }
    // The clerk changes nothing and presses OK, so what the screen loaded is what it writes.
    void thePortIsKeptThroughASave()
    {
        QFETCH(QVariant, port);
        QFETCH(QString, shown);
        SmsFixture lab;
        lab.exec(QStringLiteral("INSERT INTO SMS_SET (port, settings, sign, msgcenter, emailbody) VALUES "
                                "(?, '19200,n,8,1', NULL, '+9198', 'Body')"),
                 {port});
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        drive<frmSMSSettings>("frmSMSSettings", [&](frmSMSSettings *s) {
            QCOMPARE(s->Combo1->currentText(), shown);
            QCOMPARE(s->Text1->toPlainText(), QString()); // a Null sign
            s->Command5->click();
        });
        // The settings and the message centre come through as they were. The Null sign does not:
        // the save turns it into an empty string, seen here as nothing between the bars.
        QCOMPARE(
            lab.installation().rows(QStringLiteral("SELECT port, settings, sign, msgcenter FROM SMS_SET")),
            QStringList{(port.isNull() ? QStringLiteral("<null>") : port.toString()) +
                        QStringLiteral("|19200,n,8,1||+9198")});
    }

    void cancelChangesNothing()
    {
        SmsFixture lab;
        lab.exec(QStringLiteral("INSERT INTO SMS_SET (port, sign) VALUES (3, 'Old')"));
        // Set by hand to the stored value, so that the last check can tell whether Cancel touched
        // the copy in memory.
        loginState().gSmsSignature = QStringLiteral("Old");
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        const int result = drive<frmSMSSettings>("frmSMSSettings", [](frmSMSSettings *s) {
            s->Text1->setPlainText(QStringLiteral("New"));
            s->Command6->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(lab.scalar(QStringLiteral("SELECT sign FROM SMS_SET")).toString(), QStringLiteral("Old"));
        QCOMPARE(loginState().gSmsSignature, QStringLiteral("Old"));
    }

    // The new signature may reach loginState() only after the database has taken it; otherwise
    // messages would carry a signature that was never saved.
    void aFailedSaveIsShownAndTheScreenStays()
    {
        SmsFixture lab;
        lab.exec(QStringLiteral("INSERT INTO SMS_SET (sign) VALUES ('Old')"));
        loginState().gSmsSignature = QStringLiteral("Old");
        MessageRecorder messages;
        const int result = drive<frmSMSSettings>("frmSMSSettings", [&](frmSMSSettings *s) {
            s->Text1->setPlainText(QStringLiteral("New"));
            // The table goes after the screen has loaded its row, so that loading succeeds and
            // only the save fails.
            lab.alter(QStringLiteral("DROP TABLE SMS_SET"));
            s->Command5->click();
        });
        QCOMPARE(result, 0);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(loginState().gSmsSignature, QStringLiteral("Old"));
    }

    // The boxes are checked from the top and the first empty one ends the check. With all four
    // empty only the URL is named, and the cursor goes to that box.
    void theGatewayChecksItsBoxesInOrder_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("focus");
        QTest::newRow("all empty") << QStringList{"", "", "", ""} << "Please enter valid URL"
                                   << "txtURL";
        QTest::newRow("user") << QStringList{"http://g/", "", "", ""} << "Please enter valid Username"
                              << "txtusername";
        QTest::newRow("password") << QStringList{"http://g/", "u", "", "S"} << "Please enter valid Password"
                                  << "txtpassword";
        QTest::newRow("sender") << QStringList{"http://g/", "u", "p", ""} << "Please enter valid Senders Code"
                                << "txtsend";
    }
    void theGatewayChecksItsBoxesInOrder()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, told);
        QFETCH(QString, focus);
        SmsFixture lab;
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(told);
        QString focused;
        drive<frmAddApiDetails>("frmAddApiDetails", [&](frmAddApiDetails *s) {
            s->txtURL->setText(boxes[0]);
            s->txtusername->setText(boxes[1]);
            s->txtpassword->setText(boxes[2]);
            s->txtsend->setText(boxes[3]);
            s->btnSubmitt->click();
            // The focus has to be read while the screen is still open, and it may be on no widget
            // at all.
            focused = s->focusWidget() ? s->focusWidget()->objectName() : QString();
        });
        QVERIFY(messages.verifyNoneUnexpected());
        QCOMPARE(focused, focus);
        // Nothing may be saved while a box is empty. An empty URL, a Null and a missing row all
        // read as an empty string here.
        QCOMPARE(lab.scalar(QStringLiteral("SELECT URL FROM SMSAPI WHERE ID = 1")).toString(), QString());
    }

    // Saved, the password is stored protected and still reaches the gateway; the test SMS takes
    // the stored row, not the boxes.
    void theSavedPasswordIsProtectedAndStillSent()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        // Queued in the order of the two clicks below: the save, then the test SMS.
        messages.expect(QStringLiteral("Record Saved"));
        messages.expect(QStringLiteral("Message send Successfully"));
        drive<frmAddApiDetails>("frmAddApiDetails", [&](frmAddApiDetails *s) {
            // The frame with the test SMS shows only while sending is enabled, so it is hidden
            // until the box is ticked.
            QVERIFY(!s->Frame2->isVisibleTo(s));
            QCOMPARE(s->txtpassword->echoMode(), QLineEdit::Password);
            s->txtURL->setText(SmsFixture::gatewayUrl(gateway.port()));
            s->txtusername->setText(QStringLiteral("lab"));
            s->txtpassword->setText(QStringLiteral("Pass&word 9"));
            s->txtsend->setText(QStringLiteral("LAB"));
            s->chkEnableSMS->setChecked(true);
            QVERIFY(s->Frame2->isVisibleTo(s));
            s->btnSubmitt->click();
            // Changed after the save and not saved again. The request must still say user=lab,
            // which shows that the test SMS reads the table.
            s->txtusername->setText(QStringLiteral("not saved"));
            s->txtMobileNo->setText(QStringLiteral("98450"));
            s->txtMessage->setText(QStringLiteral("Test"));
            s->cmdTestSms->click();
        });
        QVERIFY(messages.verifyNoneUnexpected());
        const QString stored = storedPassword(lab);
        QVERIFY2(stored.startsWith(QLatin1String(StoredSecretPrefix)), qPrintable(stored));
        QVERIFY(!stored.contains(QLatin1String("Pass")));
        QCOMPARE(gateway.requests().size(), 1);
        const QByteArray line = gateway.requests().first().split('\n').first();
        // The password is percent-encoded for the URL: "&" becomes %26 and the space %20, so
        // "Pass&word 9" arrives as Pass%26word%209, where the last 9 belongs to the password. A
        // bare "&" would end the value after "Pass".
        QVERIFY2(line.contains("user=lab&password=Pass%26word%209&"), line.constData());
    }

    // A password stored before protection came in has no prefix and is used as it stands. The test
    // SMS is sent before the save, while the row is still plain; the save then writes it back
    // protected.
    void aPlainLegacyPasswordIsStillSentAndProtectedOnSave()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        lab.setGateway(gateway.port(), 1, QStringLiteral("legacy"));
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(QStringLiteral("Message send Successfully"));
        messages.expect(QStringLiteral("Record Saved"));
        drive<frmAddApiDetails>("frmAddApiDetails", [&](frmAddApiDetails *s) {
            QCOMPARE(s->txtpassword->text(), QStringLiteral("legacy"));
            QVERIFY(s->Frame2->isVisibleTo(s));
            s->txtMobileNo->setText(QStringLiteral("98450"));
            s->txtMessage->setText(QStringLiteral("Test"));
            s->cmdTestSms->click();
            s->btnSubmitt->click();
        });
        QVERIFY(gateway.requests().first().contains("password=legacy&"));
        QVERIFY(storedPassword(lab).startsWith(QLatin1String(StoredSecretPrefix)));
    }

    // Without the key the password cannot be read: the screen says where to type it again, and
    // no message goes out.
    void aMissingKeyIsToldAndNothingIsSent()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        lab.setGateway(gateway.port());
        {
            // This first save turns the password into a protected one, which cannot be read
            // without the key file. The recorder lives in a block of its own, so its messages are
            // not counted with those checked below.
            MessageRecorder messages;
            drive<frmAddApiDetails>("frmAddApiDetails", [](frmAddApiDetails *s) { s->btnSubmitt->click(); });
        }
        QVERIFY(QFile::remove(StoredSecret::keyFilePath(loginState().gDataLocation)));
        MessageRecorder messages;
        drive<frmAddApiDetails>("frmAddApiDetails", [](frmAddApiDetails *s) {
            QCOMPARE(s->txtpassword->text(), QString());
            s->txtMobileNo->setText(QStringLiteral("98450"));
            s->txtMessage->setText(QStringLiteral("Test"));
            s->cmdTestSms->click();
        });
        // Opening the screen and pressing the test button bring up two messages between them, and
        // both have to name the screen where the password is typed.
        QCOMPARE(messages.shown.size(), 2);
        for (const auto &shown : messages.shown)
            QVERIFY2(shown.text.contains(QLatin1String("API DETAILS")), qPrintable(shown.text));
        QCOMPARE(gateway.requests().size(), 0);
    }

    // With no row in SMSAPI the first save has to insert one, and the screen must then remember it
    // for the second.
    void aMissingRowIsAddedOnSave()
    {
        SmsFixture lab;
        lab.exec(QStringLiteral("DELETE FROM SMSAPI"));
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(QStringLiteral("Record Saved"));
        messages.expect(QStringLiteral("Record Saved"));
        drive<frmAddApiDetails>("frmAddApiDetails", [](frmAddApiDetails *s) {
            s->txtURL->setText(QStringLiteral("https://sms.example/send?"));
            s->txtusername->setText(QStringLiteral("lab"));
            s->txtpassword->setText(QStringLiteral("pw"));
            s->txtsend->setText(QStringLiteral("LAB"));
            s->btnSubmitt->click();
            s->txtsend->setText(QStringLiteral("LAB2"));
            s->btnSubmitt->click(); // the row just added, not another
        });
        // One row with the sender of the second save shows that it was updated and not added
        // again. The enable box was never ticked, so EnableSMS is 0.
        QCOMPARE(lab.installation().rows(
                     QStringLiteral("SELECT ID, URL, UserName, sender, EnableSMS FROM SMSAPI")),
                 QStringList{QStringLiteral("1|https://sms.example/send?|lab|LAB2|0")});
    }
};

ORVANE_TEST(SmsSettingsTest)
#include "tst_sms_settings.moc"
