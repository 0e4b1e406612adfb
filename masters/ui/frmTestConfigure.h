// The radiology test editor: an X-ray, sonography or histopathology test with the Word templates
// its reports are written from, and a formatting pad with a spell check.
#pragma once

#include "core/ui/MasterEdit.h"

#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QTreeWidget;

namespace orvane {

namespace spell {
class Speller;
}

class FormattingPad;

class frmTestConfigure : public MasterEdit
{
    Q_OBJECT
public:
    explicit frmTestConfigure(QWidget *parent = nullptr);

    // Loads the test and its templates into the window (edit mode) and shows the page "Test
    // Details"; every box is set afresh, so nothing of a test shown before stays.
    Result<> FetchTest(qint32 testId) { return fetch(testId); }
    // Empties every box for a new test with the print format of new radiology tests.
    void prepareAdd();

    // Walks the pad's doubtful words in the spell-check dialog and corrects them in place, so
    // the formatting stays and the clipboard is not used; returns the pad's text afterwards
    // (`text`, the pad's text as it was, after Cancel or a failure, which is shown).
    QString SpellChecker(const QString &text);
    QString NewText;                            // the text after the last spell check
    std::shared_ptr<spell::Speller> SpellCheck; // the checker while SpellChecker runs

    // The letterhead a new test of the type ("X", "S", "H") starts with; histopathology has its own.
    static QString newPrintFormat(const QString &typeLetter);
    static QString spellCheckQuestion();

    QLabel *lblTitle = nullptr;
    QTabWidget *SSTestDet = nullptr;
    QLineEdit *txtTestName = nullptr;
    QLineEdit *txtReportHeading = nullptr;
    QLineEdit *txtAlias = nullptr;
    QLineEdit *txtRate = nullptr;
    QComboBox *cboTestType = nullptr;
    QLineEdit *txtPrintFormat = nullptr;
    QLineEdit *txtTestCost = nullptr;
    QLineEdit *txtPercentage = nullptr;
    QLineEdit *txtLumsum = nullptr;
    QCheckBox *chkActiveInactive = nullptr;
    QLineEdit *txtTestType = nullptr;
    QComboBox *cboCategory = nullptr;
    QCheckBox *chkSpecialTets = nullptr;
    QGroupBox *fraTemplates = nullptr;
    QLineEdit *txtFileName = nullptr;
    QPushButton *cmdOpenDialog = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdRemove = nullptr;
    QTreeWidget *lstFiles = nullptr;
    FormattingPad *pad = nullptr;
    QTextEdit *txtFormat = nullptr;
    QToolBar *tbToolbar = nullptr;

    // Browse: the file dialog (through the modal seam) on the template folder.
    void cmdOpenDialog_Click();
    // What Browse does with the file chosen.
    void chooseFile(const QString &path);
    void cmdAdd_Click();
    void cmdRemove_Click();
    // Opens the selected template in LibreOffice Writer.
    void lstFiles_DblClick();
    void cmdDone_Click();
    // The pad's spell-check button.
    void spellCheckPad();

    QStringList attachedTemplates() const;

protected:
    std::optional<InputRefusal> checkInput() override;
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearControls();
    void addTemplateItem(const QString &name);

    QString m_chosenPath;
    bool m_spellCompleted = false;
};

} // namespace orvane
