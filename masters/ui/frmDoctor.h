// The edit screen of one doctor: name, qualification, referral fees, addresses, permanent flag.
#pragma once

#include "core/ui/MasterEdit.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace orvane {

class frmDoctor : public MasterEdit
{
    Q_OBJECT
public:
    explicit frmDoctor(QWidget *parent = nullptr);

    // Loads that doctor and turns to edit mode; a doctor that is gone is reported.
    Result<> FetchDoctor(qint32 id) { return fetch(id); }
    // Writes the screen to DOCTOR, adding or editing by AddEditFlag.
    Result<> SaveDoctor() { return save(); }

    // "frmpatient" when registration opened the screen; otherwise empty.
    QString strCallingForm;
    // After an add, the new doctor's id; an edit leaves it alone.
    qint32 lngDoctorID = 0;
    // After every save, the name as saved without the blanks around it.
    QString strDoctorName;

    // What registration's F5 in its doctor box gets back.
    struct AddedDoctor
    {
        qint32 id = 0;
        QString name;
    };
    // Shows the screen in add mode for registration; the doctor added, nothing after Cancel.
    static std::optional<AddedDoctor> addFromRegistration(QWidget *parent);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtDoctorName = nullptr;
    QLineEdit *txtQualification = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QTableWidget *grdCommission = nullptr;
    QLineEdit *txtAddress1 = nullptr;
    QLineEdit *txtAddress2 = nullptr;
    QLineEdit *txtCity = nullptr;
    QLineEdit *txtState = nullptr;
    QLineEdit *txtRegion = nullptr;
    QLineEdit *txtCountry = nullptr;
    QLineEdit *txtPincode = nullptr;
    QLineEdit *txtTelNo = nullptr;
    QLineEdit *txtMobileNo = nullptr;
    QLineEdit *txtEmail = nullptr;
    QLineEdit *txtOfficeAddress1 = nullptr;
    QLineEdit *txtOfficeAddress2 = nullptr;
    QLineEdit *txtOfficeCity = nullptr;
    QLineEdit *txtOfficeState = nullptr;
    QLineEdit *txtOfficeRegion = nullptr;
    QLineEdit *txtOfficeCountry = nullptr;
    QLineEdit *txtOfficePincode = nullptr;
    QLineEdit *txtOfficeTelNo = nullptr;
    QLineEdit *txtOfficeUrl = nullptr;
    QCheckBox *chkPermanent = nullptr;

protected:
    std::optional<InputRefusal> checkInput() override;
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;

private:
    // The box of each text column of DOCTOR.
    QList<QPair<QString, QLineEdit *>> m_boxes;
};

} // namespace orvane
