// The registration controls that the registration screen and the quick registration window share:
// the patient's details, the test lists and the test grid priced by centre, the payment boxes, the
// doctor pickers, the checks before a save, clearing, loading and the save itself.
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
class QTableWidget;
class QTableWidgetItem;

namespace orvane {

class RegistrationPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AddMode = 1;
    static constexpr int EditMode = 2;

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

    // The second doctor's id, held in the Tag of txtDoc2 ("0" or empty = none).
    qint32 secondDoctorId() const;
    const RegistrationAmounts &amounts() const { return m_amounts; }
    // While set, every computation of the bill ends with the paid amount equal to the bill
    // (the quick window's "Bill Amount as paid Amt"). Setting it recomputes nothing.
    void setPaidFollowsBill(bool follows) { m_paidFollowsBill = follows; }

    int AddEditFlag = 0;
    qint32 lngPatientId = 0;
    qint32 lngFirstDoctorId = 0;
    bool blnLoading = false;

    QGroupBox *fraPatient = nullptr;
    QLineEdit *txtLabno = nullptr;
    QDateEdit *dtpDate = nullptr;
    QLineEdit *txtPatientName = nullptr;
    QLineEdit *txtAge = nullptr;
    QComboBox *cboGender = nullptr;
    QLineEdit *txtDoctorName = nullptr;
    QLineEdit *txtDoc2 = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *chkCommission = nullptr;
    QComboBox *cboCollectionCenter = nullptr;
    QDateEdit *dtpSampleDate = nullptr;
    QLineEdit *txtTelNo = nullptr;

    QGroupBox *fraHospitalDetails = nullptr;
    QComboBox *cboOpdIpd = nullptr;
    QLineEdit *txtWardNo = nullptr;

    QGroupBox *Frame2 = nullptr;
    QPlainTextEdit *txtAddress1 = nullptr;
    QPlainTextEdit *txtAddress2 = nullptr;
    QLineEdit *txtCity = nullptr;
    QLineEdit *txtState = nullptr;
    QLineEdit *txtCountry = nullptr;
    QLineEdit *txtPincode = nullptr;
    QLineEdit *txtRegion = nullptr;

    QGroupBox *fraPayments = nullptr;
    QLineEdit *txtTotalAmount = nullptr;
    QLineEdit *txtEmergecyPercent = nullptr;
    QLineEdit *txtEmgCharges = nullptr;
    QLineEdit *txtConcession = nullptr;
    QLineEdit *txtBillAmount = nullptr;
    QLabel *lblAmountPaid = nullptr;
    QLineEdit *txtAmountPaid = nullptr;
    QLineEdit *txtBalanceAmount = nullptr;
    // In edit mode: the bill less every payment and refund recorded for the patient.
    QLabel *lblTrueBalance = nullptr;

    QLineEdit *txtRemarks = nullptr;

    QTabWidget *tab1 = nullptr;
    QListWidget *lstLists = nullptr;
    QListWidget *lstXrays = nullptr;
    QListWidget *lstSonography = nullptr;
    QListWidget *lstProfiles = nullptr;
    QListWidget *lstHistoPathology = nullptr;
    QLineEdit *txtList = nullptr;
    QLineEdit *txtXList = nullptr;
    QLineEdit *txtSList = nullptr;
    QLineEdit *TxtPlist = nullptr;
    QLineEdit *txtHList = nullptr;
    QTableWidget *grdTestList = nullptr;

    // The list of a type letter ("P", "X", "S", "R", "H"); null for any other.
    QListWidget *listOf(const QString &letter) const;
    // The grid's rows as the save takes them.
    QList<TestListRow> testRows() const;

    // Event handling, callable as the events would call them.
    void ItemCheck(QListWidget *list, QListWidgetItem *item);
    void cboCollectionCenter_Click();
    void grdTestList_KeyDown(int key);
    void QuickSearch_Change(QLineEdit *box, QListWidget *list);
    void dtpDate_Change();
    void txtDoctorName_KeyDown(int key);
    void txtDoc2_KeyDown(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillCentres(const QList<CentreChoice> &centres);
    void buildLayout();
    QWidget *buildTestPage(const QString &letter, QListWidget **list, const char *listName,
                           QLineEdit **search, const char *searchName);
    void appendGridRow(const TestListRow &row);
    void setRowRate(int row, double rate);
    void removeGridRowOf(qint32 testId);
    void setTicked(QListWidgetItem *item, bool ticked);
    qint32 selectedCentreId() const;
    // The rates of the grid changed: total, and the boxes that follow it.
    void ratesChanged();
    void showAmounts();
    void amountTyped(QLineEdit *box);
    void setSecondDoctorId(qint32 id);
    // The first doctor picker (permanent doctors) or the second (every doctor).
    void pickDoctor(bool first);
    void addDoctor();
    // Edit mode: the payments after the registration one, so the true balance follows the boxes.
    void setLaterPayments(std::optional<double> laterPayments);
    void showTrueBalance();
    QStringList snapshot() const;

    RegistrationAmounts m_amounts;
    bool m_fillingGrid = false; // the grid is written by code, not edited by the user
    QStringList m_unchanged;
    std::optional<double> m_laterPayments;
    bool m_paidFollowsBill = false;
};

} // namespace orvane
