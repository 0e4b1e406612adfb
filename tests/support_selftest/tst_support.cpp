// The test-support library: answers, drives, restores, and fails the test where it must.
#include "support/ClockGuard.h"
#include "support/EndGuard.h"
#include "support/MessageRecorder.h"
#include "support/SeamGuard.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include "core/Clock.h"
#include "core/ui/Seams.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>

namespace orvane::test {

// Exercises the test-support objects by sending messages and dialogs through showMessage and
// showModal, then comparing the answers with what was recorded. The handlers, the clock and the
// end request are shared by the whole process, so the guards' scopes decide which of them is in
// force, and several cases nest scopes to see the outer one come back. A support object that must
// fail its test cannot show that in this run without failing it too. Those cases start the same
// executable again on the MustFail class and judge its output and exit code.
class SupportTest : public QObject
{
    Q_OBJECT
private slots:
    void questionsTakeTheQueueThenTheStandingAnswer();
    void expectationsAnswerPlainMessagesAndQuestions();
    void recorderPutsBackTheHandlerBefore();
    void windowsTakeTheQueueThenEach();
    void passedWindowsAreNotRecorded();
    void driverPutsBackTheHandlerBefore();
    void guardsRestoreAfterAnEarlyReturn();
    void failsInAChildRun_data();
    void failsInAChildRun();
    void guardsRestoreAfterAFailedCheck();
};

void SupportTest::questionsTakeTheQueueThenTheStandingAnswer()
{
    MessageRecorder messages;
    // The queue is used up first: "first?" takes No from it, "second?" finds it empty and gets the
    // standing Yes.
    messages.answers = {QMessageBox::No};
    messages.answer = QMessageBox::Yes;
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    QCOMPARE(showMessage(QStringLiteral("first?"), yesNo, MessageIcon::Question), QMessageBox::No);
    QCOMPARE(showMessage(QStringLiteral("second?"), yesNo), QMessageBox::Yes);
    // With Ok as the only button the answer is Ok, although the standing answer is Yes.
    QCOMPARE(
        showMessage(QStringLiteral("done"), QMessageBox::Ok, MessageIcon::Information, QStringLiteral("T")),
        QMessageBox::Ok);
    QCOMPARE(messages.texts(),
             (QStringList{QStringLiteral("first?"), QStringLiteral("second?"), QStringLiteral("done")}));
    QCOMPARE(messages.shown.at(0).icon, MessageIcon::Question);
    QCOMPARE(messages.shown.at(0).buttons, yesNo);
    QCOMPARE(messages.shown.at(2).title, QStringLiteral("T"));
    // "second?" was shown without a title, so the program's own title is what gets recorded.
    QCOMPARE(messages.shown.at(1).title, programTitle());
    QVERIFY(messages.verifyNoneUnexpected());
}

void SupportTest::expectationsAnswerPlainMessagesAndQuestions()
{
    // In strict mode a plain message needs an expectation as well as a question does; the "strict"
    // row of the child runs shows the failure.
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    QStringList told;
    messages.onShown = [&](const MessageRequest &m) { told << m.text; };
    messages.expect(QStringLiteral("Saved."));
    // An empty text matches whatever message comes next, here "Any?", and Yes is its answer.
    messages.expect({}, QMessageBox::Yes);
    QCOMPARE(messages.pending(), 2);
    QCOMPARE(showMessage(QStringLiteral("Saved.")), QMessageBox::Ok);
    QCOMPARE(showMessage(QStringLiteral("Any?"), QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes);
    QCOMPARE(messages.pending(), 0);
    // The hook ran once for each message and in the same order, or the two lists would differ.
    QCOMPARE(told, messages.texts());
    QVERIFY(messages.unexpected().isEmpty());
}

void SupportTest::recorderPutsBackTheHandlerBefore()
{
    MessageRecorder outer;
    {
        MessageRecorder inner;
        showMessage(QStringLiteral("to the inner"));
        QCOMPARE(inner.texts(), QStringList{QStringLiteral("to the inner")});
    }
    showMessage(QStringLiteral("to the outer"));
    // The outer list holds one text only: the inner recorder kept its message to itself, and its
    // end made the outer one the handler again.
    QCOMPARE(outer.texts(), QStringList{QStringLiteral("to the outer")});
}

void SupportTest::windowsTakeTheQueueThenEach()
{
    // This function is the standing one. It answers 7 once the queue of expectations is used up,
    // which is the third window here.
    WindowDriver windows([](QWidget *) { return 7; });
    windows.expect(QStringLiteral("frmFirst"), WindowDriver::closeWith(QDialog::Accepted));
    // An empty name matches the next window whatever it is called. The result is the length of its
    // name, so "frmTwo" must give 6 below.
    windows.expect({}, [](QWidget *w) { return w->objectName().size(); });
    QDialog first, second, third;
    first.setObjectName(QStringLiteral("frmFirst"));
    second.setObjectName(QStringLiteral("frmTwo"));
    third.setObjectName(QStringLiteral("frmThird"));
    QCOMPARE(showModal(&first), int(QDialog::Accepted));
    QCOMPARE(showModal(&second), 6);
    QCOMPARE(showModal(&third), 7);
    QCOMPARE(windows.shown,
             (QStringList{QStringLiteral("frmFirst"), QStringLiteral("frmTwo"), QStringLiteral("frmThird")}));
    QCOMPARE(windows.pending(), 0);
    QVERIFY(windows.verifyNoneUnexpected());
}

void SupportTest::passedWindowsAreNotRecorded()
{
    WindowDriver windows;
    // A passed window returns 0 from showModal and leaves no trace in either list, although no
    // function was given to drive it.
    windows.pass(QStringLiteral("frmSplash"));
    QDialog splash;
    splash.setObjectName(QStringLiteral("frmSplash"));
    QCOMPARE(showModal(&splash), 0);
    QVERIFY(windows.shown.isEmpty());
    QVERIFY(windows.unexpected().isEmpty());
}

void SupportTest::driverPutsBackTheHandlerBefore()
{
    WindowDriver outer(WindowDriver::closeWith(1));
    {
        WindowDriver inner(WindowDriver::closeWith(2));
        QDialog d;
        QCOMPARE(showModal(&d), 2);
    }
    QDialog d;
    // A result of 2 would mean that the inner driver was still in force after its scope.
    QCOMPARE(showModal(&d), 1);
}

namespace {
// Leaves through an early return with every guard set up, as a failed QCOMPARE would.
void leaveEarly(bool early)
{
    ClockGuard clock(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    EndGuard end;
    // The seam guard has to exist before the two handlers are set, so that its destructor puts
    // back the state from before them.
    SeamGuard seams;
    setProgramHandler([](const QString &, const QStringList &) { return false; });
    setDesktopHandler([](const QString &) { return false; });
    // The end guard above makes this call return, and the request it leaves behind must be gone
    // once the guard is.
    endProgram(3);
    if (early)
        return;
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
}
} // namespace

void SupportTest::guardsRestoreAfterAnEarlyReturn()
{
    const QDateTime before(QDate(2023, 6, 1), QTime(9, 30));
    // A second clock guard inside leaveEarly must give back this time, not the real one.
    ClockGuard outer(before);
    bool desktopCalled = false;
    // The assignment is also the return value, so one call both leaves its mark and reports
    // success.
    setDesktopHandler([&](const QString &) { return desktopCalled = true; });
    leaveEarly(true);
    QCOMPARE(Clock::now(), before);
    QVERIFY(!programEndRequested());
    QVERIFY(!currentEndHandler());
    // No program handler was set before leaveEarly, so restoring means that there is none again.
    QVERIFY(!currentProgramHandler());
    // leaveEarly's own desktop handler returns false, so true can only come from the one set in
    // this test.
    QVERIFY(openWithDesktop(QStringLiteral("x")));
    QVERIFY(desktopCalled);
    // The handler refers to the local desktopCalled, so it is taken off before that variable goes
    // away.
    setDesktopHandler({});
}

void SupportTest::failsInAChildRun_data()
{
    // Each row pairs a function of MustFail with a piece of text that its failure must print.
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("says");
    QTest::newRow("question") << "questionNobodyAnswers"
                              << "Unexpected message \"Delete it?\"";
    QTest::newRow("strict") << "plainMessageWhenStrict"
                            << "Unexpected message \"Saved.\"";
    QTest::newRow("other text") << "otherMessageThanExpected"
                                << "Unexpected message \"Not saved.\"";
    QTest::newRow("no recorder") << "messageWithoutRecorder"
                                 << "nobody recording messages: \"Nobody listens.\"";
    QTest::newRow("no handler") << "windowNobodyDrives"
                                << "Unexpected window frmLonely";
    QTest::newRow("no driver") << "windowWithoutDriver"
                               << "frmStray shown with nobody driving";
    QTest::newRow("other window") << "otherWindowThanExpected"
                                  << "Unexpected window frmOther";
}

namespace {
// Runs functions of the failing class in a child; its output, and false when it did not end.
bool runChild(const QStringList &functions, QString *output, int *exitCode)
{
    QProcess child;
    // Both output streams go into one text, so a check finds its words whichever stream they were
    // written to.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("MustFail")} + functions);
    // A child that blocks, on a dialog for instance, is given a minute. It is then killed and
    // waited for, and output and exitCode stay as the caller set them.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    *output = QString::fromLocal8Bit(child.readAll());
    *exitCode = child.exitCode();
    // A failed test still ends normally with a non-zero code; false here means a crash.
    return child.exitStatus() == QProcess::NormalExit;
}
} // namespace

void SupportTest::failsInAChildRun()
{
    QFETCH(QString, function);
    QFETCH(QString, says);
    QString output;
    int code = 0;
    QVERIFY2(runChild({function}, &output, &code), "the child run blocked or crashed");
    QVERIFY2(code != 0, qPrintable(output));
    // The exit code alone does not tell which function failed or why, so the FAIL line and the
    // reason are looked for as well.
    QVERIFY2(output.contains(QStringLiteral("FAIL!  : orvane::test::MustFail::%1()").arg(function)),
             qPrintable(output));
    QVERIFY2(output.contains(says), qPrintable(output));
}

void SupportTest::guardsRestoreAfterAFailedCheck()
{
    QString output;
    int code = 0;
    // Both functions run in one process and in this order. The second can pass only if the guards
    // put everything back when the first left through its failed check.
    QVERIFY(runChild({QStringLiteral("guardsLeftByAFailedCheck"), QStringLiteral("seesTheGuardsRestored")},
                     &output, &code));
    QVERIFY2(code != 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("FAIL!  : orvane::test::MustFail::guardsLeftByAFailedCheck()")),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("PASS   : orvane::test::MustFail::seesTheGuardsRestored()")),
             qPrintable(output));
}

ORVANE_TEST(SupportTest)

} // namespace orvane::test

#include "tst_support.moc"
