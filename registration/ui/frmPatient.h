// The registration screen: the registration controls with Save, Save & New, Cancel, Barcode and the
// function keys that save and print.
#pragma once

#include "RegistrationPanel.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvane {

class frmPatient : public QWidget
{
    Q_OBJECT
public:
    explicit frmPatient(QWidget *parent = nullptr);

    // The screen's load (the lists and the centres); false after a shown failure.
    bool load();
    // Add mode with the next lab number of today (the list's Add).
    void startNewRegistration() { panel->startNewRegistration(); }
    // Fills the screen from the stored registration, in edit mode; false after a shown failure.
    bool FetchPatient(qint32 alPatientid) { return panel->FetchPatient(alPatientid).ok(); }

    EditMode AddEditFlag() const { return panel->AddEditFlag(); }

    RegistrationPanel *panel = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdSaveNew = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdBarcode = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;

    void cmdSave_Click();
    // True when a registration was saved.
    bool cmdSaveNew_Click();
    void cmdCancel_Click();
    void cmdBarcode_Click();
    // F7, F8 and F9: Save & New, then the barcode labels, the invoice, or both.
    void functionKey(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Closing without saving asks first while something was entered.
    bool m_saved = false;
};

// The number of copies an answer asks for: its leading number rounded to the nearest whole
// number, halves to the even one; 0 when the answer holds none or is outside 1 to 99.
int labelCopies(const QString &answer);

} // namespace orvane
