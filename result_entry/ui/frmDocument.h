// The single-test result screen: one pathology document's header boxes above the grid of its
// result fields; values are entered with their limits marked, checked and saved, then printed,
// previewed or announced by SMS.
#pragma once

#include "core/EditMode.h"
#include "masters/clsTest.h"
#include "platform/base/Result.h"
#include "result_entry/ResultDocumentStore.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class ResultGrid;
class clsNode;

class frmDocument : public QWidget
{
    Q_OBJECT
public:
    explicit frmDocument(QWidget *parent = nullptr);
    ~frmDocument() override;

    // The one screen there is, if it is open.
    static frmDocument *instance();
    // How the document lists open a document: the open screen is reused (after a question
    // when it holds values not saved), otherwise a new one is made. Nothing changes on the
    // screen when the test or the document can not be loaded: the reason is shown and the
    // result is null. A new screen is returned for the caller to show; a reused one is
    // brought to the front and null returned.
    static frmDocument *openDocument(qint32 testId, qint32 documentId, QWidget *parent = nullptr);
    // The same for a document by its id alone (its test read from it).
    static frmDocument *openDocument(qint32 documentId, QWidget *parent = nullptr);

    qint32 TestCatid = 0;
    qint32 lDocHdrid = 0;
    EditMode AddEditFlag = EditMode::None;

    // Lays the grid out for a test.
    Result<> FetchTest(qint32 alTestid);
    // Loads a document into the boxes and the grid's values; refused when its patient is gone.
    Result<> FillForm(qint32 lDocumentid);
    // True when every compulsory field has a value.
    bool CheckRequiredData() const;
    // Whether values or boxes were changed since the document was loaded or saved.
    bool hasUnsavedChanges() const { return m_dirty; }

    QLabel *lblname = nullptr;
    QGroupBox *fraPatient = nullptr;
    QLineEdit *txtPatientName = nullptr;
    QLineEdit *txtAge = nullptr;
    QComboBox *cboGender = nullptr;
    QLineEdit *txtcontact = nullptr;
    QLineEdit *txtLabno = nullptr;
    QDateEdit *dtpDate = nullptr;
    QDateEdit *dtpSampleDate = nullptr;
    QComboBox *cboCollectionCenter = nullptr;
    QLineEdit *txtDoctorName = nullptr;
    QLineEdit *txtDoc2 = nullptr;
    QLineEdit *txtEmployeeName = nullptr;
    QLineEdit *txtDescription = nullptr;
    QLineEdit *txtRate = nullptr;
    QCheckBox *chkCommission = nullptr;
    QCheckBox *chkMarkComplete = nullptr;
    QGroupBox *fraHospital = nullptr;
    QComboBox *cboOpdIpd = nullptr;
    QLineEdit *txtWardNo = nullptr;
    QCheckBox *Check1 = nullptr;
    ResultGrid *grdFields = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *cmdSaveNext = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSaveNew = nullptr;

    // The id a box's tag holds (patient, doctors, employee); 0 when none.
    static qint32 tagOf(const QLineEdit *box);
    static void setTag(QLineEdit *box, qint32 id);

public slots:
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdReport_Click();
    void cmdSaveNext_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct LoadedDocument
    {
        ResultDocumentHeader header;
        QMap<int, QString> values;
    };
    static Result<clsTest> readTest(qint32 testId);
    static Result<LoadedDocument> readDocument(qint32 documentId);
    void applyTest(const clsTest &test);
    void applyDocument(const LoadedDocument &document);

    // The checks before every save, in their order; each failure has shown its message.
    bool checksPass();
    // Asks before a document goes to another patient; false when the user says no.
    bool confirmPatientMove();
    clsNode buildNode() const;
    bool SaveDocument();
    bool PrintResultDocument(bool preview);
    // The checks, the question and the save of every saving command.
    bool checkAndSave();

    // F2 in a picker box.
    void pickInto(QLineEdit *box);
    void markChanged();
    void activateGrid();

    clsTest m_test;
    qint32 m_loadedPatientId = 0;
    bool m_loading = false;
    bool m_dirty = false;
};

} // namespace orvane
