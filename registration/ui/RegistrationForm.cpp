// The registration's details and their mapping to the stored record.
#include "RegistrationForm.h"

#include "DoctorPicker.h"
#include "PanelControls.h"

#include "registration/RegistrationAmounts.h"

#include "core/Clock.h"
#include "core/ui/FormUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace orvane {

using panel::makeAddressBox;
using panel::makeBox;
using panel::makeDatePicker;
using panel::makeLabel;

// Builds the patient, hospital and address controls and carries their values to and from a
// PatientRecord. show() puts a stored registration into the controls and read() takes the fields
// back out, so a field added to one is needed in the other, and in clear() and snapshot() too. The
// controls themselves hold the state; no copy of the record is kept. Setting the date or the
// centre signals RegistrationPanel, which may react with a new lab number or new prices, so the
// order and the signal blocking in these methods matter.
RegistrationForm::RegistrationForm(QWidget *owner) : QObject(owner)
{
    // Patient details.
    fraPatient = new QGroupBox(QStringLiteral("Patient Details"), owner);
    fraPatient->setObjectName(QStringLiteral("fraPatient"));
    txtLabno = makeBox(fraPatient, "txtLabno", 10);
    dtpDate = makeDatePicker(fraPatient, "dtpDate");
    txtPatientName = makeBox(fraPatient, "txtPatientName", 255);
    txtAge = makeBox(fraPatient, "txtAge", 0);
    cboGender = new QComboBox(fraPatient);
    cboGender->setObjectName(QStringLiteral("cboGender"));
    cboGender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // Starts with nothing chosen: read() turns index -1 into an empty gender, and the panel's
    // checks refuse a save until one is picked.
    cboGender->setCurrentIndex(-1);
    doctors = new DoctorPicker(fraPatient, owner);
    chkCommission = new QCheckBox(QStringLiteral("Maintain Referral Fee"), fraPatient);
    chkCommission->setObjectName(QStringLiteral("chkCommission"));
    cboCollectionCenter = new QComboBox(fraPatient);
    cboCollectionCenter->setObjectName(QStringLiteral("cboCollectionCenter"));
    dtpSampleDate = makeDatePicker(fraPatient, "dtpSampleDate");
    txtTelNo = makeBox(fraPatient, "txtTelNo", 50);

    auto *patientGrid = new QGridLayout(fraPatient);
    patientGrid->addWidget(makeLabel(QStringLiteral("Lab No :"), txtLabno, fraPatient), 0, 0);
    patientGrid->addWidget(txtLabno, 0, 1);
    patientGrid->addWidget(makeLabel(QStringLiteral("Date"), dtpDate, fraPatient), 0, 2);
    patientGrid->addWidget(dtpDate, 0, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Patient &Name"), txtPatientName, fraPatient), 1, 0);
    patientGrid->addWidget(txtPatientName, 1, 1, 1, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Age"), txtAge, fraPatient), 2, 0);
    patientGrid->addWidget(txtAge, 2, 1);
    patientGrid->addWidget(makeLabel(QStringLiteral("&Gender"), cboGender, fraPatient), 2, 2);
    patientGrid->addWidget(cboGender, 2, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Ref By (1)"), doctors->txtDoctorName, fraPatient), 3, 0);
    patientGrid->addWidget(doctors->txtDoctorName, 3, 1, 1, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Ref By (2)"), doctors->txtDoc2, fraPatient), 4, 0);
    patientGrid->addWidget(doctors->txtDoc2, 4, 1, 1, 3);
    patientGrid->addWidget(doctors->Label4, 5, 0, 1, 2);
    patientGrid->addWidget(chkCommission, 5, 2, 1, 2);
    patientGrid->addWidget(makeLabel(QStringLiteral("Collection Center"), cboCollectionCenter, fraPatient), 6,
                           0);
    patientGrid->addWidget(cboCollectionCenter, 6, 1, 1, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Sample Date :"), dtpSampleDate, fraPatient), 7, 0);
    patientGrid->addWidget(dtpSampleDate, 7, 1);
    patientGrid->addWidget(makeLabel(QStringLiteral("Contact No. :"), txtTelNo, fraPatient), 7, 2);
    patientGrid->addWidget(txtTelNo, 7, 3);
    patientGrid->setColumnStretch(1, 1);
    patientGrid->setColumnStretch(3, 1);

    // Hospitalization details.
    fraHospitalDetails = new QGroupBox(QStringLiteral("Hospitalization Details"), owner);
    fraHospitalDetails->setObjectName(QStringLiteral("fraHospitalDetails"));
    cboOpdIpd = new QComboBox(fraHospitalDetails);
    cboOpdIpd->setObjectName(QStringLiteral("cboOpdIpd"));
    // The empty entry lets a user take a choice back. read() gives an empty text for it and for no
    // current entry alike, but snapshot() tells them apart, as index 0 and index -1.
    cboOpdIpd->addItems({QString(), QStringLiteral("OPD"), QStringLiteral("IPD")});
    cboOpdIpd->setCurrentIndex(-1);
    txtWardNo = makeBox(fraHospitalDetails, "txtWardNo", 255);
    auto *hospitalRow = new QHBoxLayout(fraHospitalDetails);
    hospitalRow->addWidget(makeLabel(QStringLiteral("OPD / IPD"), cboOpdIpd, fraHospitalDetails));
    hospitalRow->addWidget(cboOpdIpd, 1);
    hospitalRow->addWidget(makeLabel(QStringLiteral("Ward No"), txtWardNo, fraHospitalDetails));
    hospitalRow->addWidget(txtWardNo, 1);

    // Address details.
    Frame2 = new QGroupBox(QStringLiteral("Address Details"), owner);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtAddress1 = makeAddressBox(Frame2, "txtAddress1", 150);
    txtAddress2 = makeAddressBox(Frame2, "txtAddress2", 150);
    txtCity = makeBox(Frame2, "txtCity", 50);
    txtState = makeBox(Frame2, "txtState", 50);
    txtCountry = makeBox(Frame2, "txtCountry", 50);
    txtPincode = makeBox(Frame2, "txtPincode", 50);
    txtRegion = makeBox(Frame2, "txtRegion", 50);
    auto *regionLabel = makeLabel(QStringLiteral("&Region"), txtRegion, Frame2);
    // Hidden, yet still loaded by show() and returned by read(), so that a region already stored
    // survives an edit the user cannot see it in.
    txtRegion->hide();
    regionLabel->hide();
    auto *addressGrid = new QGridLayout(Frame2);
    addressGrid->addWidget(makeLabel(QStringLiteral("&Address1"), txtAddress1, Frame2), 0, 0);
    addressGrid->addWidget(txtAddress1, 0, 1, 1, 3);
    addressGrid->addWidget(makeLabel(QStringLiteral("A&ddress2"), txtAddress2, Frame2), 1, 0);
    addressGrid->addWidget(txtAddress2, 1, 1, 1, 3);
    addressGrid->addWidget(makeLabel(QStringLiteral("C&ity"), txtCity, Frame2), 2, 0);
    addressGrid->addWidget(txtCity, 2, 1);
    addressGrid->addWidget(makeLabel(QStringLiteral("S&tate"), txtState, Frame2), 2, 2);
    addressGrid->addWidget(txtState, 2, 3);
    // This box is captioned as the e-mail, but its text is loaded from and saved to
    // PATIENT_Country.
    addressGrid->addWidget(makeLabel(QStringLiteral("E&mail"), txtCountry, Frame2), 3, 0);
    addressGrid->addWidget(txtCountry, 3, 1);
    addressGrid->addWidget(makeLabel(QStringLiteral("&Pin Code"), txtPincode, Frame2), 3, 2);
    addressGrid->addWidget(txtPincode, 3, 3);
    addressGrid->addWidget(regionLabel, 4, 0);
    addressGrid->addWidget(txtRegion, 4, 1);
    addressGrid->setColumnStretch(1, 1);
    addressGrid->setColumnStretch(3, 1);

    // The remarks box and its label belong to no frame and get no layout here; RegistrationPanel
    // puts them in a row below the grid and the payments.
    txtRemarks = makeBox(owner, "txtRemarks", 150);
    lblRemarks = makeLabel(QStringLiteral("Remarks"), txtRemarks, owner);
}

// The panel chains these with setTabOrder in exactly this sequence, so the order of the list is
// the order of the Tab key. The hidden region box is left out.
QList<QWidget *> RegistrationForm::tabStops() const
{
    return {txtLabno,         dtpDate,       txtPatientName,
            txtAge,           cboGender,     doctors->txtDoctorName,
            doctors->txtDoc2, chkCommission, cboCollectionCenter,
            dtpSampleDate,    txtTelNo,      cboOpdIpd,
            txtWardNo,        txtAddress1,   txtAddress2,
            txtCity,          txtState,      txtCountry,
            txtPincode};
}

// Relies on fillCentres having stored the CENTER_id as the data of its entries. Pricing and saving
// both take their centre from here, and see 0 while none is chosen.
qint32 RegistrationForm::selectedCentreId() const
{
    if (cboCollectionCenter->currentIndex() < 0)
        return 0;
    return cboCollectionCenter->currentData().toInt();
}

void RegistrationForm::fillCentres(const QList<CentreChoice> &centres)
{
    // The choice is remembered by id and not by index, since the new list may be ordered
    // differently. With centres 4, 7, 9 and 7 chosen, a new list of 7, 9 moves the index from 1 to
    // 0 and the centre stays 7.
    const QVariant chosen = cboCollectionCenter->currentData();
    // Without the blocker, emptying and refilling the list would signal index changes, and the
    // panel would price the ordered items again although the user chose nothing.
    const QSignalBlocker quiet(cboCollectionCenter);
    cboCollectionCenter->clear();
    for (const CentreChoice &c : centres)
        cboCollectionCenter->addItem(c.CENTER_Name, c.CENTER_id);
    // Needed even when nothing was chosen: adding to an empty combo box makes its first entry
    // current. A centre that is no longer offered is not found, which gives -1 and leaves none
    // chosen.
    cboCollectionCenter->setCurrentIndex(chosen.isValid() ? cboCollectionCenter->findData(chosen) : -1);
}

void RegistrationForm::setLabNo(qint32 labno)
{
    txtLabno->setText(QString::number(labno));
}

// Fills only the fields this form owns and leaves the others in the record alone, so the panel can
// let the payment box write its amounts into the same record. Nothing is checked here; the panel's
// checks run before it saves from its own button path.
void RegistrationForm::read(PatientRecord &p) const
{
    p.PATIENT_Name = txtPatientName->text();
    p.PATIENT_Address1 = txtAddress1->toPlainText();
    p.PATIENT_Address2 = txtAddress2->toPlainText();
    p.PATIENT_Age = txtAge->text();
    p.PATIENT_SampleCollected = selectedCentreId();
    p.PATIENT_City = txtCity->text();
    p.PATIENT_Country = txtCountry->text();
    p.PATIENT_State = txtState->text();
    p.PATIENT_Pincode = txtPincode->text();
    p.PATIENT_Region = txtRegion->text();
    p.PATIENT_Telno = txtTelNo->text();
    p.PATIENT_Gender = cboGender->currentIndex() < 0 ? QString() : cboGender->currentText();
    p.PATIENT_Date = dtpDate->date();
    p.Sample_Date = dtpSampleDate->date();
    p.PATIENT_Doctorid = doctors->firstDoctorId();
    p.Doctorid2 = doctors->secondDoctorId();
    p.labno = qint32(RegistrationAmounts::numericValue(txtLabno->text()));
    p.Wardno = txtWardNo->text();
    p.HospType = cboOpdIpd->currentIndex() < 0 ? QString() : cboOpdIpd->currentText();
    p.blnCommission = chkCommission->isChecked();
    p.Remarks = txtRemarks->text();
}

// The centre box signals as it is set, so the panel calls this with m_loading on; otherwise
// loading a registration would price its items again instead of keeping the stored rates.
void RegistrationForm::show(const LoadedRegistration &l)
{
    const PatientRecord &p = l.patient;
    txtPatientName->setText(p.PATIENT_Name);
    txtAddress1->setPlainText(p.PATIENT_Address1);
    txtAddress2->setPlainText(p.PATIENT_Address2);
    txtAge->setText(p.PATIENT_Age);
    // A record without a valid date shows today.
    dtpDate->setDate(p.PATIENT_Date.isValid() ? p.PATIENT_Date : Clock::today());
    SelectComboItem(cboCollectionCenter, p.PATIENT_SampleCollected);
    txtCity->setText(p.PATIENT_City);
    txtCountry->setText(p.PATIENT_Country);
    txtState->setText(p.PATIENT_State);
    txtPincode->setText(p.PATIENT_Pincode);
    txtRegion->setText(p.PATIENT_Region);
    txtTelNo->setText(p.PATIENT_Telno);
    txtWardNo->setText(p.Wardno);
    setLabNo(p.labno);
    // Falls back to the registration date as the box now shows it, so dtpDate has to be set before
    // this. A record dated 3 May with no sample date gets 3 May here, not today.
    dtpSampleDate->setDate(p.Sample_Date.isValid() ? p.Sample_Date : dtpDate->date());
    txtRemarks->setText(p.Remarks);
    if (!p.HospType.isEmpty()) {
        // A type that is empty or not among the entries leaves the current choice standing, so a
        // caller that loads over a used form clears it first if that choice must go.
        const int i = cboOpdIpd->findText(p.HospType);
        if (i >= 0)
            cboOpdIpd->setCurrentIndex(i);
    }
    doctors->setSecondDoctor(p.Doctorid2, l.secondDoctorName);
    chkCommission->setChecked(p.blnCommission);
    // Unlike the hospital type, an empty or unknown gender does reset the box: findText gives -1
    // for a text it does not find, and that means nothing chosen.
    cboGender->setCurrentIndex(p.PATIENT_Gender.isEmpty() ? -1 : cboGender->findText(p.PATIENT_Gender));
    doctors->setFirstDoctor(p.PATIENT_Doctorid, l.firstDoctorName);
}

// Setting the centre to -1 does signal the panel, but its handler ignores an index below 0, so no
// price is looked up while the form is being emptied.
void RegistrationForm::clear()
{
    txtPatientName->clear();
    txtAge->clear();
    doctors->clear();
    cboCollectionCenter->setCurrentIndex(-1);
    txtAddress1->clear();
    txtAddress2->clear();
    // The region is among them although it is hidden, or the last patient's region would be saved
    // with the next one.
    for (QLineEdit *box : {txtCity, txtCountry, txtState, txtPincode, txtRegion, txtTelNo})
        box->clear();
    txtLabno->clear();
    txtWardNo->clear();
    txtRemarks->clear();
    cboOpdIpd->setCurrentIndex(-1);
    cboGender->setCurrentIndex(-1);
}

// In add mode the panel answers a changed registration date with a new lab number. A date that is
// already today does not signal, so a caller that needs a number in any case has to ask for one
// itself.
void RegistrationForm::resetDates()
{
    dtpDate->setDate(Clock::today());
    dtpSampleDate->setDate(Clock::today());
}

// The result is compared as a whole with an earlier one, so only a fixed order of entries matters,
// not what position an entry has. A control left out here could be edited without the change being
// noticed.
QStringList RegistrationForm::snapshot() const
{
    QStringList s;
    // The quick-search boxes only move the lists' current items: they are no change.
    for (const QLineEdit *box : {txtLabno, txtPatientName, txtAge, doctors->txtDoctorName, doctors->txtDoc2,
                                 txtTelNo, txtWardNo, txtCity, txtState, txtCountry, txtPincode, txtRegion})
        s << box->text();
    s << txtRemarks->text() << txtAddress1->toPlainText() << txtAddress2->toPlainText();
    for (const QComboBox *box : {cboGender, cboCollectionCenter, cboOpdIpd})
        s << QString::number(box->currentIndex());
    s << dtpDate->date().toString(Qt::ISODate) << dtpSampleDate->date().toString(Qt::ISODate);
    // The doctors' ids go in beside their names, because two doctors may share a name and a switch
    // between them would not show in the text.
    s << QString::number(chkCommission->isChecked()) << QString::number(doctors->firstDoctorId())
      << QString::number(doctors->secondDoctorId());
    return s;
}

} // namespace orvane
