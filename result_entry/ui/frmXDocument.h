// The rich-text result screen: the header boxes of a free-text document (an X-ray, sonography or
// histopathology report) above its formatted text, with an editing toolbar, the test's format
// texts, the spell check, the pickers, printing and the ready SMS. No menu opens it; code opens
// it through the screen table.
#pragma once

#include "core/EditMode.h"
#include "platform/base/Result.h"

#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace orvane {

namespace spell {
class Speller;
}
class RichTextBox;
class RichTextEditor;

class frmXDocument : public QWidget
{
    Q_OBJECT
public:
    explicit frmXDocument(QWidget *parent = nullptr);

    // How code opens it: a new document of the test (documentId 0), or a stored document. The
    // reason is shown and null returned when the test or the document can not be loaded.
    static frmXDocument *openDocument(qint32 testId, qint32 documentId, QWidget *parent = nullptr);

    std::shared_ptr<spell::Speller> SpellCheck; // while a spell check runs
    QString NewText;
    qint32 TestCatid = 0;
    qint32 lDocHdrid = 0;
    EditMode AddEditFlag = EditMode::None; // new or existing; a save refuses anything else

    Result<> FetchTest(qint32 testId);
    Result<> FillFormatType(qint32 testId);
    Result<> FillForm(qint32 documentId);
    // Walks the doubtful words of the text and corrects them where they stand; the corrected
    // plain text, or the text as it was when the check did not complete.
    QString SpellChecker(const QString &text);

    QLabel *lblname = nullptr;
    QComboBox *cboFormat = nullptr;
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
    QCheckBox *Check1 = nullptr;
    QGroupBox *fraHospitalDetails = nullptr;
    QComboBox *cboOpdIpd = nullptr;
    QLineEdit *txtWardNo = nullptr;
    QToolBar *tbToolbar = nullptr;
    RichTextBox *txtTest = nullptr;
    QPushButton *cmdFont = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdSaveNew = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The toolbar's button of a key ("bold", "find", "d" ...); null for another key.
    QAction *button(const QString &key) const;

public slots:
    void cmdSave_Click();
    void cmdSaveNew_Click();
    void cmdPrint_Click();
    void cmdReport_Click();
    void cmdCancel_Click();
    void cmdFont_Click();
    void cboFormat_Click();
    // What the toolbar's button of a key does.
    void tbToolbar_ButtonClick(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The checks before a save; each failure has shown its message.
    bool checksPass();
    bool SaveDocument();
    // The Save button's steps: the checks, the save and the SMS offer; false when nothing was saved.
    bool saveAndOffer();
    bool PrintDocument(bool print);
    void offerXraySms();
    void openSmsWindow(const QString &text);
    void pickInto(QWidget *box);
    void spellCheckText();

    RichTextEditor *m_editor = nullptr;
    bool m_spellCompleted = false;
};

} // namespace orvane
