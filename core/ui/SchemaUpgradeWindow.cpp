// The upgrade window and the runner that shows it.
#include "SchemaUpgradeWindow.h"

#include "Seams.h"
#include "schema/SchemaSteps.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Set at construction and again by each progress call, because waitingText may have replaced it in
// between.
QString upgradingText(const QString &laboratory)
{
    return QStringLiteral("The data of %1 is being brought up to date for this version of the program.\n"
                          "Please wait: with many patients this can take a few minutes.")
        .arg(laboratory);
}

QString waitingText(const QString &laboratory)
{
    return QStringLiteral("Another program is bringing the data of %1 up to date.\n"
                          "Please wait: this program goes on when it has finished.")
        .arg(laboratory);
}

} // namespace

// The outcome starts as a failure, so outcome() cannot read as success before the work has
// returned.
SchemaUpgradeWindow::SchemaUpgradeWindow(const QString &laboratory, UpgradeWork work, QWidget *parent)
    : QDialog(parent), m_laboratory(laboratory), m_work(std::move(work)),
      m_outcome(Result<>::failed(QStringLiteral("The data was not brought up to date.")))
{
    setObjectName(QStringLiteral("SchemaUpgradeWindow"));
    setWindowTitle(programTitle());
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    lblMessage = new QLabel(upgradingText(laboratory), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    prgSteps = new QProgressBar(this);
    prgSteps->setObjectName(QStringLiteral("prgSteps"));
    prgSteps->setRange(0, 0); // moving until the steps are counted
    prgSteps->setFormat(QStringLiteral("Step %v of %m"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addWidget(prgSteps);
    setMinimumWidth(460);
}

// A window can be shown more than once, so m_ran is asked before a run is queued. The zero timer
// lets exec start its loop first: run() finishes with done(), which has to end a loop that is
// already running.
void SchemaUpgradeWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the window is up and painted, from the event loop of its exec.
    if (!m_ran)
        QTimer::singleShot(0, this, [this] { run().ignore(); });
}

// Only what the window system needs to show the window: the person's keys and clicks wait, so no
// other action starts in the middle of the upgrade.
void SchemaUpgradeWindow::keepPainted()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Called by the timer or directly; the work runs once, and a later call gets the stored outcome.
// Both flags are set before the first keepPainted(), since that call handles events and a queued
// timer may enter run() again from there. Such an inner call returns the starting failure and does
// not begin a second upgrade.
Result<> SchemaUpgradeWindow::run()
{
    if (m_ran)
        return m_outcome;
    m_ran = true;
    m_running = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    keepPainted();
    // The work holds the thread while it runs, so the window repaints only when a hook calls
    // keepPainted().
    schema::UpgradeHooks hooks;
    hooks.waiting = [this] {
        lblMessage->setText(waitingText(m_laboratory));
        prgSteps->setRange(0, 0);
        emit waitingForAnother();
        keepPainted();
    };
    hooks.progress = [this](int done, int total) {
        lblMessage->setText(upgradingText(m_laboratory));
        // The range is set before the value because QProgressBar ignores a value outside its
        // range. progress(3, 12) shows "Step 3 of 12".
        prgSteps->setRange(0, total);
        prgSteps->setValue(done);
        keepPainted();
    };
    hooks.pulse = [this] { keepPainted(); };
    m_outcome = m_work(hooks);
    QApplication::restoreOverrideCursor();
    // Cleared before done(), so that closeEvent and reject no longer hold the window.
    m_running = false;
    done(m_outcome ? QDialog::Accepted : QDialog::Rejected);
    return m_outcome;
}

// Before the run begins m_running is still false, but QDialog::closeEvent goes through reject(),
// which refuses until m_ran is set.
void SchemaUpgradeWindow::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches a dialog here and not through closeEvent, so the same hold is needed in both.
void SchemaUpgradeWindow::reject()
{
    if (!m_running && m_ran)
        QDialog::reject();
}

// The runner found here is put back by the destructor, so nested objects must end in the reverse
// order of their making.
SchemaUpgradeShown::SchemaUpgradeShown(QWidget *owner, const QString &laboratory)
    : m_previous(currentSchemaUpgradeRunner())
{
    // The runner can be called after the owner is gone; the pointer is then null and the window
    // opens without a parent.
    QPointer<QWidget> parent(owner);
    setSchemaUpgradeRunner([parent, laboratory](const UpgradeWork &work) {
        SchemaUpgradeWindow window(laboratory, work, parent);
        // A modal handler may return without showing the window. ran() is then false, and the work
        // is run below with empty hooks.
        showModal(&window);
        // The data is opened whatever became of the window.
        return window.ran() ? window.outcome() : work({});
    });
}

SchemaUpgradeShown::~SchemaUpgradeShown()
{
    setSchemaUpgradeRunner(m_previous);
}

} // namespace orvane
