// The window shown while a backup runs: how far it has come, and a Cancel button.
#pragma once

#include "platform/base/Result.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvane {

class BackupProgressWindow : public QDialog
{
    Q_OBJECT
public:
    BackupProgressWindow(const QString &databasePath, const QString &folder, QWidget *parent = nullptr);

    QLabel *lblBackup = nullptr;
    QProgressBar *prgBackup = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Runs the backup to its end or until cancelled, then closes the window. The window
    // starts it once it is shown; through the modal seam a test calls it itself.
    void start();
    bool cancelled() const { return m_cancelled; }
    const Result<QString> &result() const { return m_result; }

signals:
    void progressed(double percent);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Escape and the window's close button cancel, as Cancel does

private:
    QString m_databasePath;
    QString m_folder;
    bool m_started = false;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_cancelled = false;
    Result<QString> m_result = Result<QString>::failed(QStringLiteral("The backup did not run."));
};

} // namespace orvane
