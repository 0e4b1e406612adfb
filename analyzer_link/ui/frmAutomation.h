// The analyzer link window: the MEK-6420's records as they arrive, shown and written into documents.
#pragma once

#include "analyzer_link/LinkSettingsFile.h"
#include "analyzer_link/MekLinkFormat.h"
#include "core/ui/EventList.h"
#include "platform/serial/CaptureLink.h"

#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvane::hemalink {

// The connection to the data database that the settings file names.
inline constexpr const char *LabConnectionName = "gLabConnection";

class frmAutomation : public QWidget
{
    Q_OBJECT
public:
    // The data connection is open already (the start opens it); the port is opened here.
    frmAutomation(const LinkSettings &settings, const QString &programFolder, QWidget *parent = nullptr);
    ~frmAutomation() override;

    // The timer's tick, for tests.
    void tmrKX21_Timer();
    serial::CaptureLink &link() { return m_link; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QLabel *, 2> lblPatCap{};
    QLabel *lblPatId = nullptr;
    QLabel *lblDate = nullptr;
    std::array<QLabel *, 20> lblCap{};
    std::array<QLabel *, 20> lblCapVal{};
    QLabel *lblError = nullptr;
    QPlainTextEdit *txtCapData = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *cmdClose = nullptr;
    QGroupBox *Frame1 = nullptr;
    EventList *lblStatus = nullptr; // the last events, each with its time and outcome
    QLabel *lblJournal = nullptr; // while what arrives cannot be kept on disk: since when, and what it means

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdSend_Click();
    void show(const HandledMekRecord &record);
    void setStatus(const QString &text);
    void showReading();
    void showJournal();

    QString m_programFolder;
    serial::CaptureLink m_link;
    MekLink m_records;
};

} // namespace orvane::hemalink
