// The registration's own details: the patient, the referring doctors, the centre, the hospital stay,
// the address and the remarks, mapped to and from the stored record. The amounts and the ordered
// items are mapped by their own parts.
#pragma once

#include "registration/RegistrationStore.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace orvane {

class DoctorPicker;

class RegistrationForm : public QObject
{
    Q_OBJECT
public:
    // The frames and the remarks box are made on `owner`, to be laid out there.
    explicit RegistrationForm(QWidget *owner);

    QGroupBox *fraPatient = nullptr;
    QLineEdit *txtLabno = nullptr;
    QDateEdit *dtpDate = nullptr;
    QLineEdit *txtPatientName = nullptr;
    QLineEdit *txtAge = nullptr;
    QComboBox *cboGender = nullptr;
    DoctorPicker *doctors = nullptr;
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

    QLabel *lblRemarks = nullptr;
    QLineEdit *txtRemarks = nullptr;

    // The left column's controls in Tab order, the remarks box not among them.
    QList<QWidget *> tabStops() const;

    // The chosen centre's CENTER_id, 0 when none.
    qint32 selectedCentreId() const;
    // The centres offered; the one chosen stays chosen while it is offered.
    void fillCentres(const QList<CentreChoice> &centres);
    void setLabNo(qint32 labno);

    // The patient's details as the controls show them (everything but the amounts and the login's).
    void read(PatientRecord &p) const;
    // The stored registration into the controls; a gender, hospital type or second doctor that is
    // not stored leaves its control as it is.
    void show(const LoadedRegistration &l);
    // Empty for the next patient; the commission tick and the dates stay (see resetDates).
    void clear();
    // Both dates today: the registration date first, so that a new lab number follows it.
    void resetDates();

    // What the controls show, for telling a change.
    QStringList snapshot() const;
};

} // namespace orvane
