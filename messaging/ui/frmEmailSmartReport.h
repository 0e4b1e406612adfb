// The report e-mail screen: a period's completed pathology documents for patients, one doctor or
// one centre, pending or already sent, mailed as PDFs and logged.
#pragma once

#include "messaging/EmailReportStore.h"
#include "messaging/ui/EmailReportRun.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QPushButton;
class QTableWidget;

namespace orvane {

class frmEmailSmartReport : public QWidget
{
    Q_OBJECT
public:
    explicit frmEmailSmartReport(QWidget *parent = nullptr);
    ~frmEmailSmartReport() override;

    // Grid columns, from 0 (the list's columns 1 to 13).
    enum Column {
        DocumentIdColumn,
        FormatColumn,
        TickColumn,
        TestNameColumn,
        LabNoColumn,
        PatientNameColumn,
        DateColumn,
        PatientIdColumn,
        EmailColumn,
        TestTypeColumn,
        PartyEmailColumn,
        PartyNameColumn,
        ItemTypeColumn,
        ColumnCount
    };

    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option3 = nullptr;
    QRadioButton *Option4 = nullptr;
    QRadioButton *Option5 = nullptr;
    QComboBox *Combo1 = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *Command1 = nullptr;
    QTableWidget *grdTests = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    void Command1_Click();
    void LoadReportList(const QDate &startDate, const QDate &endDate);
    // The drop-down's names for the chosen grouping, as it opens.
    void Combo1_DropDown();
    void chkSelectAll_Click();
    void cmdPrint_Click();

    // The kind letter of the last Email ("P", "D", "C").
    const QString &strMailType() const { return m_strMailType; }
    const QList<EmailReportRow> &listedRows() const { return m_rows; }
    const EmailRunSummary &lastRun() const { return m_lastRun; }

protected:
    frmEmailSmartReport(QWidget *parent, ReportFamily family);
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    MailGrouping grouping() const;
    MailState state() const;
    void optionClicked();
    void endDateChanged();
    QList<EmailReportRow> tickedRows() const;
    void setRunning(bool running);

    ReportFamily m_family;
    QList<EmailReportRow> m_rows;
    QString m_strMailType;
    QString m_mailBody;
    EmailRunSummary m_lastRun;
    bool m_running = false;
};

} // namespace orvane
