// The frame of a screen that lists a period's documents with a tick each and runs over the ticked
// ones: the two date pickers and GO, the grid's leading columns, Select All, the run's button and
// Cancel, and the run that keeps the window open until it is over.
#pragma once

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace orvane {

class PeriodDocumentScreen : public QWidget
{
    Q_OBJECT
public:
    // The grid's leading columns, from 0; a screen's own columns follow them.
    enum SharedColumn {
        DocumentIdColumn,
        FormatColumn,
        TickColumn,
        TestNameColumn,
        LabNoColumn,
        PatientNameColumn,
        DateColumn,
        SharedColumnCount
    };

    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *Command1 = nullptr;
    QTableWidget *grdTests = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Ticks every row, or none, as Select All now says.
    void chkSelectAll_Click();
    bool running() const { return m_running; }

protected:
    explicit PeriodDocumentScreen(QWidget *parent = nullptr);

    // The pickers with their labels and GO, in a row.
    QHBoxLayout *periodRow();
    // The grid with `columns` columns: the leading ones headed and sized, the others unheaded.
    void makeGrid(int columns);
    // Select All, then the run's button under `runCaption`, then Cancel (which closes).
    QHBoxLayout *buttonRow(const QString &runCaption);
    // Today in both pickers; from now on an end before the start is told.
    void openOnToday();
    // Tells that the start is after the end and puts the focus on the start.
    void tellRangeRefused();

    // A read-only cell, and an unticked tick.
    static QTableWidgetItem *cell(const QString &text);
    static QTableWidgetItem *tickCell();

    // The run lets the window paint; its buttons wait until it is over.
    void setRunning(bool running);
    void closeEvent(QCloseEvent *event) override;

private:
    void endDateChanged();

    bool m_running = false;
};

} // namespace orvane
