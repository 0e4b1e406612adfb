// The backup's progress window: the work runs inside the window's modal loop, and the loop's
// events are let through at each step so that Cancel is heard.
#include "BackupProgressWindow.h"

#include "core/DatabaseBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

// Runs one backup inside a modal window and closes the window with the outcome. Showing the window
// queues start, which does the whole backup in a single call; its callback moves the bar, lets
// events through and reports whether to go on. The button, Escape and the close button merely set
// m_cancelRequested, which the callback reads at its next step.
BackupProgressWindow::BackupProgressWindow(const QString &databasePath, const QString &folder,
                                           QWidget *parent)
    : QDialog(parent), m_databasePath(databasePath), m_folder(folder)
{
    setObjectName(QStringLiteral("BackupProgressWindow"));
    setWindowTitle(QStringLiteral("Brantoft Data Inc."));
    auto *layout = new QVBoxLayout(this);
    lblBackup = new QLabel(QStringLiteral("Backing up %1 into %2 ...")
                               .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(folder)),
                           this);
    lblBackup->setObjectName(QStringLiteral("lblBackup"));
    layout->addWidget(lblBackup);
    prgBackup = new QProgressBar(this);
    prgBackup->setObjectName(QStringLiteral("prgBackup"));
    // Tenths of a per cent: a big file's archive moves the bar every moment.
    prgBackup->setRange(0, 1000);
    prgBackup->setValue(0);
    prgBackup->setMinimumWidth(360);
    layout->addWidget(prgBackup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_cancelRequested = true;
        cmdCancel->setEnabled(false);
    });
}

void BackupProgressWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero timer lets the show event finish before the long call begins; a second queued start
    // returns at once.
    if (!m_started)
        QTimer::singleShot(0, this, &BackupProgressWindow::start);
}

void BackupProgressWindow::reject()
{
    // Closing now would end the modal loop under a running backup, so the wish is noted and done
    // closes the window later.
    if (m_running) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void BackupProgressWindow::start()
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    Result<QString> result = BackupDatabase(m_databasePath, m_folder, [this](double percent) {
        // Rounds to the nearest tenth: 12.34 per cent becomes 123.9, cut to 123.
        prgBackup->setValue(int(percent * 10 + 0.5));
        emit progressed(percent);
        QCoreApplication::processEvents();
        return !m_cancelRequested;
    });
    m_running = false;
    // Read before result is moved away. A backup that succeeded despite a late Cancel does not
    // count as cancelled.
    m_cancelled = !result.ok() && m_cancelRequested;
    m_result = std::move(result);
    done(m_result.ok() ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace orvane
