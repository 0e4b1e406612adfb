// Bulk SMS: the list of a sample-date range and the send run against a gateway on loopback.
#include "SmsFixture.h"

#include "core/LoginState.h"
#include "core/ui/AccessKeys.h"
#include "core/ui/ScreenRegistry.h"
#include "messaging/BulkSmsRun.h"
#include "messaging/BulkSmsStore.h"
#include "messaging/ui/BulkSmsListModel.h"
#include "messaging/ui/frmBulkSMS.h"
#include "support/MessageRecorder.h"
#include "support/TabWalk.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Checks bulk SMS at three levels: the store's query alone, the send run called directly with its
// own targets, and the whole screen opened from the registry. The screen tests share a three-day
// range and mostly the same four patients, whose list order fixes the row numbers used for ticks
// and requests. sendFromTheScreen() carries the dialog result and the remaining ticks out of the
// window handler, so that the tests can compare them after the screen has gone. What was really
// sent is judged by the requests the loopback gateway recorded.
const QDate Start(2025, 6, 10);
const QDate End(2025, 6, 12);
// %1 takes the patient's name. The last line is the signature, the same text that the fixture puts
// into gSmsSignature.
const QString Greeting =
    QStringLiteral("Dear, %1,  Your report is ready. The due balance is Rs...  Kindly collect "
                   "the reports.\r\nRiverside Lab");

struct Run
{
    // -1 remains if the window handler never ran, which neither 0 (not closed by sending) nor
    // Accepted can be mistaken for.
    int result = -1;
    QList<bool> ticksAfter;
};

// Opens the screen from the menu, lists the range with every row ticked, unticks `untick`, sends.
Run sendFromTheScreen(const QList<int> &untick = {})
{
    Run run;
    WindowDriver windows;
    // The handler has to be registered before openScreen() is called: it fills `run` by reference,
    // and `run` is returned straight after that call.
    windows.expect(QStringLiteral("frmBulkSMS"), [&](QWidget *w) {
        auto *s = qobject_cast<frmBulkSMS *>(w);
        s->dtpstartdate->setDate(Start);
        s->dtpenddate->setDate(End);
        // Select All is set before the list is loaded, so the rows arrive ticked. The unticking
        // has to wait until after Command1, when there are rows to untick.
        s->chkSelectAll->setChecked(true);
        s->Command1->click();
        for (int row : untick)
            s->model()->setTicked(row, false);
        s->cmdSendSMS->click();
        // The ticks are read after the send, in row order, while the handler still has the screen.
        for (int row = 0; row < s->model()->rowCount(); ++row)
            run.ticksAfter << s->model()->isTicked(row);
        run.result = s->result();
        return run.result;
    });
    openScreen(QStringLiteral("frmBulkSMS"), nullptr);
    return run;
}

void addFourPatients(SmsFixture &lab)
{
    // The dates cover the first, middle and last day of the range, and the numbers are written
    // with a space, a hyphen and a leading plus. The tests count on these patients being rows 0 to
    // 3 in this order.
    lab.addPatient(QStringLiteral("Asha Rao"), QStringLiteral("98450 11111"), Start);
    lab.addPatient(QStringLiteral("Ravi Kumar"), QStringLiteral("98450-22222"), Start.addDays(1));
    lab.addPatient(QStringLiteral("Meera N"), QStringLiteral("+91 98450 33333"), End);
    lab.addPatient(QStringLiteral("Sunil P"), QStringLiteral("98450 44444"), End);
}

} // namespace

class BulkSmsTest : public QObject
{
    Q_OBJECT

private slots:
    void theListTakesTheSampledPatientsWithANumber_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("telno");
        QTest::addColumn<QDate>("sampled");
        QTest::addColumn<QString>("listed"); // NAME|CONTACT|SMS, or empty when not listed
        // A Null that still has the string type, as opposed to the empty string used for the
        // "empty number" row.
        const QVariant noText(QMetaType::fromType<QString>());
        QTest::newRow("in the range") << QVariant("Asha") << QVariant("98450") << Start.addDays(1)
                                      << QStringLiteral("Asha|98450|") + Greeting.arg(QStringLiteral("Asha"));
        QTest::newRow("Null number") << QVariant("Asha") << noText << Start << QString();
        QTest::newRow("empty number") << QVariant("Asha") << QVariant("") << Start << QString();
        // Only Null and the empty string keep a patient off the list. Three spaces count as a
        // number here and are listed unchanged.
        QTest::newRow("blank number") << QVariant("Asha") << QVariant("   ") << Start
                                      << QStringLiteral("Asha|   |") + Greeting.arg(QStringLiteral("Asha"));
        // Without a name the whole greeting drops out, and the SMS is just the line break and the
        // signature.
        QTest::newRow("Null name") << noText << QVariant("98450") << Start
                                   << QStringLiteral("|98450|\r\nRiverside Lab");
        QTest::newRow("start day") << QVariant("Asha") << QVariant("98450") << Start
                                   << QStringLiteral("Asha|98450|") + Greeting.arg(QStringLiteral("Asha"));
        // The sample time is midnight, so this row shows that the end date itself belongs to the
        // range; "day after" shows that the range stops there.
        QTest::newRow("end day") << QVariant("Asha") << QVariant("98450") << End
                                 << QStringLiteral("Asha|98450|") + Greeting.arg(QStringLiteral("Asha"));
        QTest::newRow("day before") << QVariant("Asha") << QVariant("98450") << Start.addDays(-1)
                                    << QString();
        QTest::newRow("day after") << QVariant("Asha") << QVariant("98450") << End.addDays(1) << QString();
        // An invalid QDate makes addPatient() store Null, which falls in no range.
        QTest::newRow("Null sample date") << QVariant("Asha") << QVariant("98450") << QDate() << QString();
    }
    void theListTakesTheSampledPatientsWithANumber()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, telno);
        QFETCH(QDate, sampled);
        QFETCH(QString, listed);
        SmsFixture lab;
        // Each data row gets its own fixture, so the id is 1 and the lab number "1001" every time.
        const qint32 id = lab.addPatient(name, telno, sampled);
        const Result<QList<BulkSmsRow>> rows =
            BulkSmsStore(lab.db()).LoadSmsList(Start, End, QStringLiteral("Riverside Lab"));
        QVERIFY2(rows.ok(), qPrintable(rows.message()));
        QStringList got;
        for (const BulkSmsRow &r : rows.value()) {
            QCOMPARE(r.PATIENT_id, id);
            QCOMPARE(r.labno, QString::number(1000 + id));
            got << r.PATIENT_Name + u'|' + r.PATIENT_Telno + u'|' + r.sms;
        }
        // An empty `listed` stands for no rows at all, not for one row with empty text.
        QCOMPARE(got, listed.isEmpty() ? QStringList() : QStringList{listed});
    }

    void everyTickedRowSentClosesTheScreen()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        lab.setGateway(gateway.port());
        addFourPatients(lab);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(QStringLiteral("3 Message(s) Send!"));
        // Row 1, Ravi Kumar, is unticked, which leaves three of the four to send.
        const Run run = sendFromTheScreen({1});
        // With no ticked row left unsent the screen closes itself as accepted.
        QCOMPARE(run.result, int(QDialog::Accepted));
        QVERIFY(messages.verifyNoneUnexpected());
        QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
        const QList<QByteArray> requests = gateway.requests();
        QCOMPARE(requests.size(), 3);
        // Spaces are taken out of the number before it is sent: "98450 11111" arrives as
        // "9845011111". The next check shows that a leading plus survives.
        QCOMPARE(sentNumber(requests.at(0)), QStringLiteral("9845011111"));
        QCOMPARE(sentNumber(requests.at(1)), QStringLiteral("+919845033333"));
        // Request 2 belongs to row 3, because the unticked row made no request.
        QCOMPARE(sentMessage(requests.at(2)), Greeting.arg(QStringLiteral("Sunil P")));
    }

    void rowsNotSentAreListedAndStayTicked()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        // The first request gets 200 and the second 500; the later ones get the server's own 200.
        // Row 1 is therefore the one the gateway refuses, and the run goes on after it.
        gateway.answerInTurn({200, 500});
        lab.setGateway(gateway.port());
        addFourPatients(lab);
        // The "x" makes the number unusable, so this row fails before any request is made.
        lab.addPatient(QStringLiteral("Bad Number"), QStringLiteral("98450 5555x"), End);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        // Five rows less two failures gives 3 sent. The failures come in list order, and each
        // number is shown as stored, with its hyphen or space.
        messages.expect(
            QStringLiteral("3 Message(s) Send!\n2 Message(s) not sent:\n"
                           "Ravi Kumar (98450-22222): The SMS gateway answered with HTTP status 500; "
                           "the message was not sent.\n"
                           "Bad Number (98450 5555x): not a mobile number"));
        const Run run = sendFromTheScreen();
        // Unsent rows keep the screen open, so its result is still 0.
        QCOMPARE(run.result, 0);
        QVERIFY(messages.verifyNoneUnexpected());
        QCOMPARE(messages.shown.first().icon, MessageIcon::Exclamation);
        // A sent row loses its tick and a failed one keeps it, so pressing send again would take
        // just rows 1 and 4.
        QCOMPARE(run.ticksAfter, (QList<bool>{false, true, false, false, true}));
        // Four requests for five ticked rows: the bad number never reached the gateway.
        QCOMPARE(gateway.requests().size(), 4);
    }

    void sendingSwitchedOffIsToldOnceAndNothingIsSent()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        // The 0 goes into EnableSMS; the gateway is otherwise set up as for a working run.
        lab.setGateway(gateway.port(), 0);
        addFourPatients(lab);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(QStringLiteral("SMS is not enabled,Please check API Setting"));
        const Run run = sendFromTheScreen();
        QCOMPARE(run.result, 0);
        QVERIFY(messages.verifyNoneUnexpected());
        // Nothing was sent, so all four rows keep their ticks and the screen stays open.
        QCOMPARE(run.ticksAfter, (QList<bool>{true, true, true, true}));
        QCOMPARE(gateway.requests().size(), 0);
    }

    void noTickedRowSaysNoneAndCloses()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200);
        lab.setGateway(gateway.port());
        addFourPatients(lab);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(QStringLiteral("0 Message(s) Send!"));
        const Run run = sendFromTheScreen({0, 1, 2, 3});
        // Closing depends on nothing being left unsent, not on something having been sent, so a
        // run of 0 messages is accepted too.
        QCOMPARE(run.result, int(QDialog::Accepted));
        QCOMPARE(gateway.requests().size(), 0);
    }

    // A gateway that never answers ends the run at the first message: no waiting per row.
    void aSilentGatewayStopsTheRun()
    {
        SmsFixture lab;
        LoopbackHttpServer gateway(200, LoopbackHttpServer::Mode::NeverAnswer);
        lab.setGateway(gateway.port());
        // The run is called without the screen, so the targets are given here: row, name, number
        // and text.
        const QList<BulkSmsTarget> targets{
            {0, QStringLiteral("A"), QStringLiteral("98450"), QStringLiteral("Hi")},
            {1, QStringLiteral("B"), QStringLiteral("98451"), QStringLiteral("Hi")},
            {2, QStringLiteral("C"), QStringLiteral("98452"), QStringLiteral("Hi")}};
        QStringList progress;
        const BulkSmsOutcome outcome = SendBulkSms(
            lab.db(), targets,
            [&](int sent, const QString &name) { progress << QString::number(sent) + name; },
            SmsTimeouts{500, 800});
        QCOMPARE(outcome.sent(), 0);
        // B and C count as not sent although they were never tried; the outcome accounts for every
        // target.
        QCOMPARE(outcome.notSent.size(), 3);
        QVERIFY2(outcome.notSent.at(0).reason.contains(QLatin1String("timed out")),
                 qPrintable(outcome.notSent.at(0).reason));
        // The callback gets the number sent so far and the name. The single entry "0A" means it
        // was called for A before anything had been sent and not again for B or C.
        QCOMPARE(progress, QStringList{QStringLiteral("0A")});
        QCOMPARE(gateway.requests().size(), 1);
        // Just the beginning is compared, up to where the reason for A starts.
        QVERIFY(outcome.summary().startsWith(
            QLatin1String("0 Message(s) Send!\n3 Message(s) not sent:\nA (98450): ")));
    }

    void aFailedQueryIsShownAndTheListStays()
    {
        SmsFixture lab;
        addFourPatients(lab);
        // This recorder is not strict and is told of no message in advance; the one shown is
        // counted at the end.
        MessageRecorder messages;
        WindowDriver windows;
        QList<int> counts;
        windows.expect(QStringLiteral("frmBulkSMS"), [&](QWidget *w) {
            auto *s = qobject_cast<frmBulkSMS *>(w);
            s->LoadSmsList(Start, End);
            counts << s->model()->rowCount();
            // Renaming a column that the list query reads makes the second load fail, while the
            // first has already filled the model.
            lab.alter(QStringLiteral("ALTER TABLE PATIENT RENAME COLUMN PATIENT_Telno TO Telno_Gone"));
            s->LoadSmsList(Start, End);
            counts << s->model()->rowCount();
            return 0;
        });
        openScreen(QStringLiteral("frmBulkSMS"), nullptr);
        // The second 4 is the point: a model emptied before the query ran would give 0 here.
        QCOMPARE(counts, (QList<int>{4, 4}));
        QCOMPARE(messages.shown.size(), 1);
    }

    // The list is one Tab stop: from it Tab goes on to the buttons after it and round to Select All;
    // Alt+A ticks every row.
    void theKeyboardLeavesTheList()
    {
        SmsFixture lab;
        addFourPatients(lab);
        installAccessKeyRule(qApp); // as the program has it
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        frmBulkSMS s;
        s.show();
        s.activateWindow();
        // Key presses and focus changes need an active window, so the walk waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.LoadSmsList(Start, End);
        QCOMPARE(s.model()->rowCount(), 4);
        // Row 1 rather than row 0, so that a list which jumped back to its top would be noticed
        // below.
        s.SSGrid->setCurrentIndex(s.model()->index(1, 1));
        // The walk starts at the grid and wraps after cmdCancel, which is why the date fields
        // follow the buttons. The backward walk is the same ring reversed, again starting from the
        // grid.
        const QStringList round{"SSGrid",     "cmdSendSMS", "cmdCancel",   "dtpstartdate",
                                "dtpenddate", "Command1",   "chkSelectAll"};
        QCOMPARE(tabWalk(s.SSGrid), round);
        QCOMPARE(tabWalk(s.SSGrid, false), (QStringList{"SSGrid", "chkSelectAll", "Command1", "dtpenddate",
                                                        "dtpstartdate", "cmdCancel", "cmdSendSMS"}));
        // The list kept its row while the focus went round.
        QCOMPARE(s.SSGrid->currentIndex().row(), 1);

        QCOMPARE(s.chkSelectAll->text(), QStringLiteral("Select &All"));
        // The key goes to the grid, not to the check box, so the access key must work while the
        // list has the focus.
        QTest::keyClick(s.SSGrid, Qt::Key_A, Qt::AltModifier);
        // The check is repeated for a while, since the box need not have changed by the time
        // keyClick returns.
        QTRY_VERIFY(s.chkSelectAll->isChecked());
        // Here the rows were listed before Select All was set, so setting it has to tick rows
        // already present.
        for (int row = 0; row < s.model()->rowCount(); ++row)
            QVERIFY(s.model()->isTicked(row));
        QVERIFY(messages.verifyNoneUnexpected());
    }

    void theEndDateBeforeTheStartIsTold()
    {
        SmsFixture lab;
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(QStringLiteral("Start date cannot be greater than end date"));
        WindowDriver windows;
        windows.expect(QStringLiteral("frmBulkSMS"), [](QWidget *w) {
            auto *s = qobject_cast<frmBulkSMS *>(w);
            // The end date becomes one day earlier than the start. The handler does nothing else,
            // so the message does not depend on asking for the list.
            s->dtpenddate->setDate(s->dtpstartdate->date().addDays(-1));
            return 0;
        });
        openScreen(QStringLiteral("frmBulkSMS"), nullptr);
        QCOMPARE(messages.shown.first().title, QStringLiteral("Message"));
    }
};

ORVANE_TEST(BulkSmsTest)
#include "tst_bulk_sms.moc"
