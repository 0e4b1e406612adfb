// The FTP account screen: server, user name and password of the upload.
#pragma once

#include <QDialog>

// Declares the FTP account dialog, whose form is filled on construction and written back by its
// save handler.
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class frmConfigureFTP : public QDialog
{
    Q_OBJECT
public:
    explicit frmConfigureFTP(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QLabel *lblURL = nullptr;
    QLineEdit *txtURL = nullptr;
    QLabel *lblusername = nullptr;
    QLineEdit *txtusername = nullptr;
    QLabel *lblpassword = nullptr;
    QLineEdit *txtpassword = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtConfirmPassword = nullptr;
    QPushButton *btnSubmitt = nullptr;
    QPushButton *btnexit = nullptr;

    void Form_Load();
    void btnSubmitt_Click();

private:
    // Id of the row being edited, handed to the store with each save; 0 until a load or save
    // succeeds.
    qint32 m_id = 0;
};

} // namespace orvane
