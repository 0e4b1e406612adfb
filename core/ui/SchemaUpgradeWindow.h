// The window shown while a laboratory's data is brought up to date for this version of the program.
#pragma once

#include "core/Connections.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace orvane {

// Shown modally through the modal seam; it runs the steps as soon as it is up, with a busy
// pointer, a step count and the window kept painted, and closes itself. It cannot be closed
// meanwhile: a half-run upgrade is rolled back, never left.
class SchemaUpgradeWindow : public QDialog
{
    Q_OBJECT
public:
    SchemaUpgradeWindow(const QString &laboratory, UpgradeWork work, QWidget *parent = nullptr);

    QLabel *lblMessage = nullptr;
    QProgressBar *prgSteps = nullptr;

    // Runs the steps now (once) and closes the window; what they gave.
    Result<> run();
    bool ran() const { return m_ran; }
    const Result<> &outcome() const { return m_outcome; }

signals:
    // Another program holds the data for its own upgrade: this one waits for it.
    void waitingForAnother();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void keepPainted();

    QString m_laboratory;
    UpgradeWork m_work;
    bool m_ran = false;
    bool m_running = false;
    Result<> m_outcome;
};

// While it lives, the databases opened are brought up to date in that window, over `owner`.
class SchemaUpgradeShown
{
public:
    SchemaUpgradeShown(QWidget *owner, const QString &laboratory);
    ~SchemaUpgradeShown();
    SchemaUpgradeShown(const SchemaUpgradeShown &) = delete;
    SchemaUpgradeShown &operator=(const SchemaUpgradeShown &) = delete;

private:
    SchemaUpgradeRunner m_previous;
};

} // namespace orvane
