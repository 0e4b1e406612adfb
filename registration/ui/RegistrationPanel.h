// The registration controls that the registration screen and the quick registration window share:
// the registration's details, the test choice, the grid of ordered items priced by centre, the
// payment boxes and the doctor pickers, put together; the checks before a save, clearing, loading
// and the save itself.
#pragma once

#include "registration/RegistrationAmounts.h"
#include "registration/RegistrationStore.h"

#include "platform/base/Result.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTabWidget;
class QTableView;

namespace orvane {

class DoctorPicker;
class OrderedTestsModel;
class PaymentBox;
class RegistrationForm;
class TestChoice;

class RegistrationPanel : public QWidget
{
    Q_OBJECT

    // The parts, made before the controls below are taken from them.
    RegistrationForm *m_form;
    TestChoice *m_tests;
    OrderedTestsModel *m_ordered;
    PaymentBox *m_payments;

public:
    explicit RegistrationPanel(QWidget *parent = nullptr);

    // The screen's load: the five test lists, the centres (none selected), both dates today.
    // A failure is shown and returned.
    Result<> loadLists();
    void refreshCentres();
    // Add mode with the next lab number of today and today's date (the list's Add, Save & New).
    // A failure to draw the number is shown; the box then stays empty.
    void startNewRegistration();
    // Fills the controls from the stored registration and turns to edit mode. A patient id
    // without a row leaves the controls as they are, in edit mode. A failure is shown.
    Result<> FetchPatient(qint32 alPatientid);

    // The checks of a registration in their order; the first that fails is shown and, when
    // `moveFocus`, its control gets the focus. The name counts without its blanks.
    bool checksPass(bool moveFocus);
    // Stores the registration as the controls show it. An edit that would remove documents
    // holding results asks first; the user's No, a refusal and a failure (shown) give nothing and
    // leave the controls as they are. A lab number taken meanwhile is replaced and the user told.
    std::optional<SavePatientOutcome> SavePatient();
    // What a save would store, read from the controls.
    SavePatientRequest saveRequest() const;
    // Empties the controls for the next patient; the commission tick, the mode and the patient
    // id stay.
    void ClearForm();
    // ClearForm, and the next save adds a registration (the quick window's save of its first tab).
    void clearForNewRegistration();
    // Save & New of the registration screens: the checks (no focus moved), the save with the last
    // patient id reset first, then an empty form in add mode with a new lab number and the focus in
    // the name box. False when a check or the save stopped it; nothing is cleared then.
    bool saveAndStartNew();

    // Begun: a name, a test, a gender, a first doctor or a centre. Complete: all five.
    bool isBegun() const;
    bool isComplete() const;
    // Whether the controls differ from what the last load, clearing or start of add mode left.
    bool hasChanges() const;
    // Remembers what the controls show as the state nothing has changed from.
    void markUnchanged();

    // Add adds a registration, Edit edits lngPatientId; None before either.
    EditMode AddEditFlag() const { return m_addEditFlag; }
    qint32 lngPatientId() const { return m_patientId; }
    qint32 lngFirstDoctorId() const;
    // The second doctor's id, held in the Tag of txtDoc2 ("0" or empty = none).
    qint32 secondDoctorId() const;
    void setFirstDoctor(qint32 id, const QString &name);
    void setSecondDoctor(qint32 id, const QString &name);
    void setLabNo(qint32 labno);
    const RegistrationAmounts &amounts() const;
    // While set, every computation of the bill ends with the paid amount equal to the bill
    // (the quick window's "Bill Amount as paid Amt"). Setting it recomputes nothing.
    void setPaidFollowsBill(bool follows);

    // What a window that holds the panel may change of it.
    void setNewDoctorHint(const QString &text);
    void setRemarksCaption(const QString &text);
    // A control of the window's own under the amounts.
    void addPaymentOption(QWidget *option);
    // Hidden, the hospital frame's controls keep their values and are saved as they stand.
    void hideHospitalDetails();

    // The controls by their names, for the windows and tests that drive them.
    QGroupBox *const fraPatient;
    QLineEdit *const txtLabno;
    QDateEdit *const dtpDate;
    QLineEdit *const txtPatientName;
    QLineEdit *const txtAge;
    QComboBox *const cboGender;
    QLineEdit *const txtDoctorName;
    QLineEdit *const txtDoc2;
    QLabel *const Label4;
    QCheckBox *const chkCommission;
    QComboBox *const cboCollectionCenter;
    QDateEdit *const dtpSampleDate;
    QLineEdit *const txtTelNo;

    QGroupBox *const fraHospitalDetails;
    QComboBox *const cboOpdIpd;
    QLineEdit *const txtWardNo;

    QGroupBox *const Frame2;
    QPlainTextEdit *const txtAddress1;
    QPlainTextEdit *const txtAddress2;
    QLineEdit *const txtCity;
    QLineEdit *const txtState;
    QLineEdit *const txtCountry;
    QLineEdit *const txtPincode;
    QLineEdit *const txtRegion;

    QGroupBox *const fraPayments;
    QLineEdit *const txtTotalAmount;
    QLineEdit *const txtEmergecyPercent;
    QLineEdit *const txtEmgCharges;
    QLineEdit *const txtConcession;
    QLineEdit *const txtBillAmount;
    QLabel *const lblAmountPaid;
    QLineEdit *const txtAmountPaid;
    QLineEdit *const txtBalanceAmount;
    // In edit mode: the bill less every payment and refund recorded for the patient.
    QLabel *const lblTrueBalance;

    QLineEdit *const txtRemarks;

    QTabWidget *const tab1;
    QListWidget *const lstLists;
    QListWidget *const lstXrays;
    QListWidget *const lstSonography;
    QListWidget *const lstProfiles;
    QListWidget *const lstHistoPathology;
    QLineEdit *const txtList;
    QLineEdit *const txtXList;
    QLineEdit *const txtSList;
    QLineEdit *const TxtPlist;
    QLineEdit *const txtHList;
    QTableView *const grdTestList;

    // The list of a type letter ("P", "X", "S", "R", "H"); null for any other.
    QListWidget *listOf(const QString &letter) const;
    // The ordered items as the save takes them.
    const QList<TestListRow> &testRows() const;

    // Event handling, callable as the events would call them.
    void ItemCheck(QListWidget *list, QListWidgetItem *item, bool ticked);
    void cboCollectionCenter_Click();
    void grdTestList_KeyDown(int key);
    void QuickSearch_Change(QLineEdit *box, QListWidget *list);
    void dtpDate_Change();
    void txtDoctorName_KeyDown(int key);
    void txtDoc2_KeyDown(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    // The rates of the grid changed: total, and the boxes that follow it.
    void ratesChanged();
    QStringList snapshot() const;

    EditMode m_addEditFlag = EditMode::None;
    qint32 m_patientId = 0;
    bool m_loading = false; // the stored registration is being shown: ticks and dates price nothing
    QStringList m_unchanged;
};

} // namespace orvane
