// The quick window's "Pathalogy" page: the patient tree of the working period, every pathology
// document of the chosen patient in one grid (a block of rows per document), its save, the
// "report is ready" SMS and the print run.
#pragma once

#include "platform/base/Result.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace orvane {

class PatientTree;
class ResultGrid;

class QuickPathologyPage : public QWidget
{
    Q_OBJECT
public:
    explicit QuickPathologyPage(QWidget *parent = nullptr);

    // Grid columns, 0-based: the four shown ones, then the hidden ones the save reads.
    enum Column {
        TestNameColumn,
        FieldNameColumn,
        ValueColumn,
        NormalValuesColumn,
        CompulsoryColumn,
        MinColumn,
        MaxColumn,
        TestIdColumn,
        DocumentIdColumn,
        FieldNoColumn,
        TestTypeColumn,
        PrintFormatColumn,
    };

    // The tree in name order without an argument, in lab-number order with any value. A failure
    // is shown.
    void FillPathologyTree(std::optional<bool> sortByLabNo = std::nullopt);
    // Empties the grid and fills one block per pathology document of the patient, every block
    // after one empty row. A failure is shown and leaves the grid empty.
    bool FillPathologyGrid(qint32 patientId);
    // The values of the grid that differ from what is stored, in one unit of work; a value
    // nobody changed is left as it is stored. False on an empty grid ("No Record Selected")
    // and after a shown failure; the grid then keeps what was typed.
    bool SavePathologyValues();
    // The patient whose documents the grid holds (0: none); the page's commands act on this
    // patient only.
    qint32 patientId() const { return m_patientId; }
    // Empties the grid and forgets its patient, its name and its contact.
    void clearPatient();
    // True when the grid holds a value typed since the last save (an open cell editor's too).
    bool hasUnsavedValues() const;
    // Asked before another patient's documents replace the grid's; false keeps the grid and its
    // patient chosen in the tree.
    void setLeaveCheck(std::function<bool()> check) { m_leaveCheck = std::move(check); }

    // Event handling, callable as the events would call them.
    void tvwDocument_NodeClick(QTreeWidgetItem *node);
    void chkSort_Click();
    void cmdRefresh_Click();
    void LVButtonSave_Click();
    void cmdSaveNext_Click();
    void LVButtonSave_Print_Click();
    void LVButtonSave_Preview_Click();

    // Without the right to enter results the page shows the values read-only, its save commands
    // unavailable, as the menu's result screens are to the same user.
    void setResultEntryAllowed(bool allowed);
    bool resultEntryAllowed() const { return m_resultEntryAllowed; }

    // Hides the patient's name and doctor labels, as the window's tab changes do.
    void hidePatientLabels();
    int gridRowCount() const;

    PatientTree *tvwDocument = nullptr;
    QCheckBox *chkSort = nullptr;
    QLineEdit *txtSearch = nullptr;
    QLabel *lblname = nullptr;
    QLabel *LblDoctor = nullptr;
    QLineEdit *txtcontact = nullptr;
    ResultGrid *grdFields = nullptr;
    QLabel *lblKeys = nullptr;
    QPushButton *LVButtonSave = nullptr;
    QPushButton *cmdSaveNext = nullptr;
    QPushButton *LVButtonSave_Print = nullptr;
    QPushButton *LVButtonSave_Preview = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *LaVolpeButton2 = nullptr; // the window's "&Cancel", shown on this page
    QLabel *lblPrinting = nullptr;

    QString strPatientName;
    qint32 lngDocumentId = 0;

signals:
    // "&Refresh" asks the window to show its result-entry page.
    void resultEntryPageWanted();

private:
    void printReports(bool preview);
    // The grid goes with its patient.
    void emptyGrid();

    qint32 m_patientId = 0;
    bool m_resultEntryAllowed = true;
    std::function<bool()> m_leaveCheck;
};

} // namespace orvane
