// Classes that must fail, run only when named: the self-test runs each in a child process.
#include "support/ClockGuard.h"
#include "support/EndGuard.h"
#include "support/MessageRecorder.h"
#include "support/SeamGuard.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include "core/Clock.h"
#include "core/ui/Seams.h"

#include <QDialog>
#include <QTest>

namespace orvane::test {

// The slots up to guardsLeftByAFailedCheck each provoke one failure. The last one checks what that
// slot left behind, so it must stay declared after it: Qt Test runs slots in declaration order.
class MustFail : public QObject
{
    Q_OBJECT
private slots:
    void questionNobodyAnswers()
    {
        MessageRecorder messages;
        showMessage(QStringLiteral("Delete it?"), QMessageBox::Yes | QMessageBox::No);
    }
    void plainMessageWhenStrict()
    {
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        showMessage(QStringLiteral("Saved."));
    }
    void otherMessageThanExpected()
    {
        MessageRecorder messages;
        messages.expect(QStringLiteral("Saved."));
        showMessage(QStringLiteral("Not saved."));
    }
    void messageWithoutRecorder() { showMessage(QStringLiteral("Nobody listens.")); }
    void windowNobodyDrives()
    {
        // With nothing queued and no `each`, drive() falls through to its last branch, which
        // records frmLonely and fails the test.
        WindowDriver windows;
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmLonely"));
        showModal(&dialog);
    }
    void windowWithoutDriver()
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmStray"));
        showModal(&dialog);
    }
    void otherWindowThanExpected()
    {
        WindowDriver windows;
        // The names differ, so the closeWith(1) handler is never called: drive() reports frmOther
        // where frmWanted was expected and returns 0.
        windows.expect(QStringLiteral("frmWanted"), WindowDriver::closeWith(1));
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmOther"));
        showModal(&dialog);
    }
    // The guards are left through a failed check; the next function sees what they put back.
    void guardsLeftByAFailedCheck()
    {
        ClockGuard clock(QDateTime(QDate(2020, 2, 29), QTime(8, 0)));
        EndGuard end;
        SeamGuard seams;
        // Set after the SeamGuard, so that the next slot can tell whether this handler was taken
        // out again.
        setProgramHandler([](const QString &, const QStringList &) { return true; });
        // Meant to fail: the clock guard was given 29 February 2020. A failed QCOMPARE leaves the
        // slot at once, and the guards' destructors run in reverse order on the way out.
        QCOMPARE(Clock::today(), QDate(2000, 1, 1));
    }
    void seesTheGuardsRestored()
    {
        QVERIFY(!Clock::frozenAt().isValid());
        QVERIFY(!currentEndHandler());
        QVERIFY(!currentProgramHandler());
    }
};

ORVANE_TEST_ON_DEMAND(MustFail)

} // namespace orvane::test

#include "FailingCases.moc"
