// Search and print: the registrations of a date range, narrowed by the beginning of the patient's
// or the doctor's name, and the result reports of the ticked ones previewed one after another.
#pragma once

#include "WordReportEngine.h"
#include "WordReportSteps.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace orvane {

class DocumentGridModel;

class frmReportSelection : public QDialog
{
    Q_OBJECT
public:
    explicit frmReportSelection(QWidget *parent = nullptr);
    ~frmReportSelection() override;

    // Grid columns (0-based); the patient id, which the preview works on, is kept hidden last.
    enum Column { Select, LabNo, PatientName, PatientDate, DoctorId, DoctorName, PatientId };

    // "All", "Pat_wise" or "Doc_wise".
    void FillPatientGrid(const QString &mode);
    void PreviewSelectedPatients();

    DocumentGridModel *patients() const { return m_model; }
    WordReportEngine &wordEngine() { return m_engine; }

    QLabel *lblTitle = nullptr;
    QRadioButton *OptPatient = nullptr;
    QRadioButton *OptDoctor = nullptr;
    QLabel *LblSearch = nullptr;
    QLineEdit *txtQs = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *cmdGo = nullptr;
    QTableView *ReportGrid = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void OptPatient_Click();
    void OptDoctor_Click();
    void txtQs_Change();
    void dtpenddate_Change();

private:
    // False when the run has to end (its message shown).
    bool previewPatient(qint32 patientId);
    void setCommandsEnabled(bool enabled);

    DocumentGridModel *m_model = nullptr;
    WordReportEngine m_engine;
    WordReportSteps m_steps;
    bool m_running = false;
};

} // namespace orvane
