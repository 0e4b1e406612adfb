// The report e-mail screen: a period's completed pathology documents for patients, one doctor or
// one centre, pending or already sent, mailed as PDFs and logged.
#pragma once

#include "messaging/EmailReportStore.h"
#include "messaging/ui/EmailReportRun.h"
#include "result_printing/ui/PeriodDocumentScreen.h"

#include <QList>

class QComboBox;
class QRadioButton;

namespace orvane {

class frmEmailSmartReport : public PeriodDocumentScreen
{
    Q_OBJECT
public:
    explicit frmEmailSmartReport(QWidget *parent = nullptr);
    ~frmEmailSmartReport() override;

    // Grid columns after the shared ones (the list's columns 1 to 13 in all).
    enum Column {
        PatientIdColumn = SharedColumnCount,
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

    void Command1_Click();
    void LoadReportList(const QDate &startDate, const QDate &endDate);
    // The drop-down's names for the chosen grouping, as it opens.
    void Combo1_DropDown();
    void cmdPrint_Click();

    // The kind letter of the last Email ("P", "D", "C").
    const QString &strMailType() const { return m_strMailType; }
    const QList<EmailReportRow> &listedRows() const { return m_rows; }
    const EmailRunSummary &lastRun() const { return m_lastRun; }

protected:
    frmEmailSmartReport(QWidget *parent, ReportFamily family);

private:
    void build();
    MailGrouping grouping() const;
    MailState state() const;
    void optionClicked();
    void clearList();
    QList<EmailReportRow> tickedRows() const;

    ReportFamily m_family;
    QList<EmailReportRow> m_rows;
    // What the rows were listed for: the Email run mails and logs them as that, whatever the
    // options show since.
    MailGrouping m_listedGrouping = MailGrouping::Doctor;
    MailState m_listedState = MailState::Pending;
    MailGrouping m_namesGrouping = MailGrouping::Doctor; // of Combo1's names
    QString m_strMailType;
    QString m_mailBody;
    EmailRunSummary m_lastRun;
};

} // namespace orvane
