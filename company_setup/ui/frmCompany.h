// The company record window: adds and edits one row of the company list.
#pragma once

#include "company_setup/CompanyRecord.h"
#include "company_setup/CompanyStore.h"
#include "core/EditMode.h"

#include "platform/base/Result.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class frmCompanyList;
namespace orvane {
class frmSelect;
}

class frmCompany : public QDialog
{
    Q_OBJECT
public:
    // `picker` is the program's one folder picker; `list` is reloaded after a save.
    frmCompany(QSqlDatabase db, orvane::frmSelect *picker, frmCompanyList *list, QWidget *parent = nullptr);

    // Add: the next save adds a row; anything else updates the row of the kept id.
    orvane::EditMode AddEditFlag = orvane::EditMode::Add;

    // Loads the row of an id and turns to edit mode. False when it could not be read.
    bool FetchCompany(qint32 alCompanyid);
    orvane::Result<> SaveCompany();

    qint32 companyId() const { return m_companyId; }
    qint16 paperCode() const { return m_paperCode; }

    QLabel *lblHeading = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QLineEdit *txtCompanyName = nullptr;
    QLineEdit *txtAddress1 = nullptr;
    QLineEdit *txtAddress2 = nullptr;
    QLineEdit *txtCity = nullptr;
    QLineEdit *txtState = nullptr;
    QLineEdit *txtPostalCode = nullptr;
    QLineEdit *txtCountry = nullptr;
    QLineEdit *txtPhoneNumber = nullptr;
    QLineEdit *txtFaxNumber = nullptr;
    QLineEdit *txtEmail = nullptr;
    QLineEdit *txtUrl = nullptr;
    QLineEdit *txtPathologist = nullptr;
    QLineEdit *txtPathoDegree = nullptr;
    QLineEdit *txtRadiologist = nullptr;
    QLineEdit *txtRadDegree = nullptr;
    QLineEdit *txtSonologist = nullptr;
    QLineEdit *txtSonoDegree = nullptr;
    QLineEdit *txtUsername = nullptr;
    QLineEdit *txtPassword = nullptr; // typed only to set a new password; never filled
    QLineEdit *txtAbnormal = nullptr;
    QLineEdit *txtSeries = nullptr;
    QPlainTextEdit *txtRemarks = nullptr;
    QLineEdit *txtDataLoc = nullptr;
    QPushButton *cmdDataLoc = nullptr;
    QLineEdit *txtReportLoc = nullptr;
    QPushButton *cmdReportLoc = nullptr;
    QLineEdit *txtDataServer = nullptr;
    QPushButton *cmdTestServer = nullptr;
    QLineEdit *txtTopMargin = nullptr;
    QLineEdit *txtBotMargin = nullptr;
    QComboBox *cboPaperSize = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *cmdDone = nullptr;
    QPushButton *cmdCancel = nullptr;

public slots:
    void cmdDone_Click();
    void cmdCancel_Click();
    void cmdDataLoc_Click();
    void cmdReportLoc_Click();
    void cmdTestServer_Click();

private:
    void clearBoxes();
    void chooseFolder(QLineEdit *box);

    CompanyStore m_store;
    orvane::frmSelect *m_picker = nullptr;
    frmCompanyList *m_list = nullptr;
    qint32 m_companyId = 0;
    qint16 m_paperCode = 0;
    QString m_passwordHash; // of the fetched row, kept when no new password is typed
};
