// The cell counter link screen: the pocH-100i's records as they arrive, shown and written into documents.
#pragma once

#include "core/ui/EventList.h"
#include "exchange/PochLinkFormat.h"
#include "platform/serial/CaptureLink.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvane {

class frmAutomation : public QWidget
{
    Q_OBJECT
public:
    explicit frmAutomation(QWidget *parent = nullptr);
    ~frmAutomation() override;

    // The port's tick, for tests: hands the received text on as the timer does.
    void tmrKX21_Timer();
    serial::CaptureLink &link() { return m_link; }
    // Opens the port with the stored setting; what Load and a saved setting do.
    void openPort();

    QLabel *Label1 = nullptr;
    QPlainTextEdit *txtCapData = nullptr;
    std::array<QLabel *, 2> lblPatCap{};
    QLabel *lblPatId = nullptr;
    QLabel *lblDate = nullptr;
    std::array<QLabel *, 22> lblCap{};
    std::array<QLabel *, 19> lblCapVal{};
    QLabel *chartWBC = nullptr;
    QLabel *chartRBC = nullptr;
    QLabel *chartPLT = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *CmdSetting = nullptr;
    QPushButton *cmdExit = nullptr;
    EventList *lblStatus = nullptr; // the last events, each with its time and outcome
    QLabel *lblJournal = nullptr; // while what arrives cannot be kept on disk: since when, and what it means

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void CmdSetting_Click();
    void askForSetting();
    void show(const HandledPochRecord &record);
    void setStatus(const QString &text);
    void showJournal();

    serial::CaptureLink m_link;
    std::unique_ptr<CellCounterLink> m_records;
};

} // namespace orvane
