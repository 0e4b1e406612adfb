// The edit screen of one collection centre or outside laboratory.
#pragma once

#include "core/ui/MasterEdit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace orvane {

class frmCollectionCenter : public MasterEdit
{
    Q_OBJECT
public:
    explicit frmCollectionCenter(QWidget *parent = nullptr);

    // Loads that centre and turns to edit mode; a centre that is gone is reported.
    Result<> FetchCollectionCenter(qint32 id) { return fetch(id); }
    // Writes the screen to COLLECTIONCENTER, adding or editing by AddEditFlag.
    Result<> SaveCollectionCenter() { return save(); }

    QLabel *Label1 = nullptr; // the heading
    QLineEdit *txtCenterName = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QLineEdit *txtAddress1 = nullptr;
    QLineEdit *txtAddress2 = nullptr;
    QLineEdit *txtCity = nullptr;
    QLineEdit *txtState = nullptr;
    QLineEdit *txtRegion = nullptr;
    QLineEdit *txtPincode = nullptr;
    QLineEdit *txtCountry = nullptr; // the centre's e-mail address
    QLineEdit *txtTelNo = nullptr;
    QLineEdit *txtPercentage = nullptr;
    QCheckBox *chkOutLab = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    std::optional<InputRefusal> checkInput() override;
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;

private:
    QList<QPair<QString, QLineEdit *>> m_boxes;
};

} // namespace orvane
