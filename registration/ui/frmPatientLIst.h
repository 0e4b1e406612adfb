// The patient list: the registrations of the working period with a quick search, and the commands
// that register, edit, delete and print for a patient.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvane {

class frmPatient;

class frmPatientLIst : public QWidget
{
    Q_OBJECT
public:
    explicit frmPatientLIst(QWidget *parent = nullptr);
    ~frmPatientLIst() override;

    // The one list while it is open; null otherwise.
    static frmPatientLIst *instance();
    // The screen table's maker: the open list comes to the front instead of a second one.
    static QWidget *open(QWidget *parent, const QVariant &argument);

    // Reloads the registrations of the working period; a non-empty search text filters by the
    // beginning of the name ("Patient") or by the lab number (any other field).
    void LoadPatientlist(const QString &StrSearch, const QString &StrSearchBy);

    // "Patient" or "LabNo": what the quick search looks in.
    QString strSearchField = QStringLiteral("Patient");

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtQs = nullptr;
    QTableWidget *grdPatientList = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdQuickAdd = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *CmdEnvlopPrint = nullptr;
    QPushButton *cmdBarcode = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdExit = nullptr;

    // The id in the active row; 0 when the grid has none.
    qint32 selectedPatientId() const;

    // The registration screen the last Add or Edit opened (tests drive it).
    frmPatient *lastOpened() const;

    void cmdAdd_Click();
    void cmdQuickAdd_Click();
    void cmdEdit_Click();
    void grdPatientList_DblClick();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void CmdEnvlopPrint_Click();
    void cmdBarcode_Click();
    void cmdRefresh_Click();
    void cmdExit_Click();
    void txtQs_Change();
    void grdPatientList_HeadingClick(int column);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The active row's id, or "No Record Selected" and 0.
    qint32 requireSelection();
    void paintRows();

    QWidget *m_lastOpened = nullptr;
    bool m_watchingFrame = false;
};

} // namespace orvane
