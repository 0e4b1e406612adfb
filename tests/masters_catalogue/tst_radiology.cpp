// The radiology catalogue's screens: the list of X-ray, sonography and histopathology tests, the
// editor with its attached Word templates, the template chooser, and the formatting pad with its
// spell check over a real Hunspell dictionary.
#include "CatalogueFixture.h"
#include "support/GridText.h"
#include "support/TestRunner.h"

#include "core/LoginState.h"
#include "core/SqlDialect.h"
#include "masters/TemplateAttachRules.h"
#include "masters/ui/FormattingPad.h"
#include "masters/ui/frmTestConfigure.h"
#include "masters/ui/frmWordList.h"
#include "masters/ui/frmXTestList.h"
#include "platform/spell/SpellCheckSession.h"
#include "platform/spell/ui/SpellCheckDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

using namespace orvane;
using namespace orvane::test;

namespace {

// The name column of a master list.
QStringList names(QTableWidget *grid)
{
    // Column 1 of the grid, read from the top row down, so comparisons against this list check the
    // display order as well as the names.
    return columnTexts(grid, 1);
}

// Built from the program folder on each call. The same path is handed to the attach rules as the
// permitted folder, so files made by templateFile lie where the rules accept them.
QString templateFolder()
{
    return QDir(programFolder()).filePath(QStringLiteral("WORD TEMPLATE"));
}

// A template file in the installation's template folder.
QString templateFile(const QString &name)
{
    // Opening a file for writing creates the file but not its folder, so the folder has to exist
    // first. mkpath also succeeds when it is already there, which lets one test make several
    // templates.
    QDir().mkpath(templateFolder());
    const QString path = QDir(templateFolder()).filePath(name);
    QFile f(path);
    // Creates an empty file, or empties one of the same name. An empty one is enough for
    // attaching, and the file is closed when f goes out of scope.
    f.open(QIODevice::WriteOnly);
    return path;
}

// Takes the same two steps as the user: choose a file, then press Add. Nothing is checked here, so
// a refusal shows only in the recorded messages and in an unchanged list.
void attach(frmTestConfigure &editor, const QString &name)
{
    editor.chooseFile(templateFile(name));
    editor.cmdAdd_Click();
}

// Reads the first column of the top-level rows in display order. It serves both the editor's
// template list and the template chooser, where that column holds the file name.
QStringList listed(QTreeWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// Looks only among the direct children of the list window and passes over hidden editors. With
// several open it returns the first visible one, and with none it returns null, so a caller has to
// check before using it.
frmTestConfigure *openEditor(frmXTestList &list)
{
    const QList<frmTestConfigure *> editors =
        list.findChildren<frmTestConfigure *>(Qt::FindDirectChildrenOnly);
    for (frmTestConfigure *e : editors)
        if (e->isVisible())
            return e;
    return nullptr;
}

// Saves grabs of windows when ORVANE_CATALOGUE_SHOTS names a folder.
void shoot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVANE_CATALOGUE_SHOTS");
    // An unset variable reads as an empty string, so an ordinary run writes nothing. The folder is
    // not created here and the result of save is ignored, so a wrong folder gives no pictures but
    // fails no test.
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Opens a speller just to see whether that works, then drops it. The spell check tests ask this
// first and skip themselves on a machine without a dictionary, rather than fail.
bool hasDictionary()
{
    return spell::Speller::open().ok();
}

} // namespace

// Qt Test runs the private slots as test functions in the order they are declared. A slot whose
// name ends in _data is not a test itself: it supplies the rows for the slot of the same name,
// which then runs once per row and reads them with QFETCH.
class RadiologyCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void listShowsRadiologyTestsOnly();
    void attachRules_data();
    void attachRules();
    void attachOnTheScreen();
    void doneChecksInOrder_data();
    void doneChecksInOrder();
    void savedWithTemplatesInListOrder();
    void newTestStartsOnTheLetterheadOfItsType();
    void sameNameRefusedOnAdd();
    void everyAddAndEditStartsAfresh();
    void deleteRefusedWhileUsed();
    void templateOpensInWriter();
    void previewWithoutLayoutSaysSo();
    void chooserResults();
    void padButtonsOnlyOnTheFormatPage();
    void padFindAndSize();
    void padClipboardIsPlainText();
    void spellCheckKeepsFormatting();
    void spellCheckAnswers_data();
    void spellCheckAnswers();
    void spellCheckWalk_data();
    void spellCheckWalk();
};

// The search box is set through its text, so each assignment has to refilter the grid at once,
// with no button pressed. The last step clears the box and expects all three names back.
void RadiologyCatalogue::listShowsRadiologyTestsOnly()
{
    Catalogue c;
    c.addItem(QStringLiteral("CHEST PA"), QStringLiteral("X"));
    c.addItem(QStringLiteral("Abdomen"), QStringLiteral("S"));
    c.addItem(QStringLiteral("Biopsy"), QStringLiteral("H"));
    // A profile is edited in its own list: here it would become a radiology test.
    c.addItem(QStringLiteral("LFT Package"), QStringLiteral("R"));
    // Of the five entries now stored, only those with type X, S or H may appear, so three names
    // are expected. They come sorted by name, not in the order they were added.
    c.addTest(QStringLiteral("Haemoglobin"));
    frmXTestList list;
    QCOMPARE(list.windowTitle(), QStringLiteral("List of X -Ray / Sonography Tests"));
    QCOMPARE(list.Label1->text(), QStringLiteral("List of  X-Ray / Sonography Tests"));
    QCOMPARE(names(list.grdTestList), (QStringList{"Abdomen", "Biopsy", "CHEST PA"}));
    list.txtQs->setText(QStringLiteral("ch"));
    QCOMPARE(names(list.grdTestList), QStringList{"CHEST PA"});
    // The spaces around the text are dropped and case is ignored: " AB " finds Abdomen just as
    // "ab" would.
    list.txtQs->setText(QStringLiteral(" AB "));
    QCOMPARE(names(list.grdTestList), QStringList{"Abdomen"});
    // An apostrophe ends a text literal in SQL and a percent sign is a wildcard in LIKE. Typed
    // here they must simply match no name, leaving an empty grid.
    list.txtQs->setText(QStringLiteral("o'b%"));
    QVERIFY(names(list.grdTestList).isEmpty());
    list.txtQs->clear();
    QCOMPARE(names(list.grdTestList).size(), 3);
    QCOMPARE(list.cmdPreview->text(), QStringLiteral("&Preview"));
    list.show();
    shoot(&list, QStringLiteral("frmXTestList"));
    QCOMPARE(list.cmdRefresh->text(), QStringLiteral("&Refresh"));
}

// Each row gives the name in the file box, the file chosen by browsing, the names already attached
// and the expected message. An empty message means that the file is accepted.
void RadiologyCatalogue::attachRules_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("chosen"); // relative to the program folder
    QTest::addColumn<QStringList>("attached");
    QTest::addColumn<QString>("refusal");
    const QString wrong = TemplateAttachRules::wrongFolderMessage();
    QTest::newRow("nothing chosen") << ""
                                    << "" << QStringList{} << TemplateAttachRules::noFileMessage();
    QTest::newRow("from the folder") << "Chest.docx"
                                     << "WORD TEMPLATE/Chest.docx" << QStringList{} << "";
    // The folder's name is compared without regard to case. Where the file system does tell case
    // apart, this is a second folder, so attachRules creates it with a file of its own.
    QTest::newRow("folder in other letters") << "Chest.docx"
                                             << "word template/Chest.docx" << QStringList{} << "";
    QTest::newRow("another folder") << "Chest.docx"
                                    << "Reports/Chest.docx" << QStringList{} << wrong;
    // The file exists, so the refusal is due to its place alone: it must lie directly in the
    // template folder, and a folder beneath that does not count.
    QTest::newRow("a folder below") << "Chest.docx"
                                    << "WORD TEMPLATE/old/Chest.docx" << QStringList{} << wrong;
    // A missing path alone does not give the "no file" message. That one belongs to an empty name,
    // as in the first row; a name without a path counts as the wrong folder.
    QTest::newRow("typed without browsing") << "Chest.docx"
                                            << "" << QStringList{} << wrong;
    // The chosen path is the one accepted in the second row. What gets it refused is the name,
    // which has to be that of the chosen file.
    QTest::newRow("a name not of the file") << "../Reports/x.docx"
                                            << "WORD TEMPLATE/Chest.docx" << QStringList{} << wrong;
    // attachRules creates no Gone.docx. The folder is right, but a file that does not exist gets
    // the same message as one from elsewhere.
    QTest::newRow("file gone") << "Gone.docx"
                               << "WORD TEMPLATE/Gone.docx" << QStringList{} << wrong;
    // The clash is with the second entry and differs in case, so the whole list has to be searched
    // and case ignored: Chest.docx equals CHEST.DOCX.
    QTest::newRow("listed already, other case")
        << "Chest.docx"
        << "WORD TEMPLATE/Chest.docx" << QStringList{"USG.docx", "CHEST.DOCX"}
        << TemplateAttachRules::duplicateMessage();
}

void RadiologyCatalogue::attachRules()
{
    QFETCH(QString, fileName);
    QFETCH(QString, chosen);
    QFETCH(QStringList, attached);
    QFETCH(QString, refusal);
    Catalogue c;
    // The files are made before the rule is asked, because it looks at the disk. Without them the
    // rows that expect acceptance would be refused like the row with the missing file.
    templateFile(QStringLiteral("Chest.docx"));
    QDir(programFolder()).mkpath(QStringLiteral("word template"));
    QFile(QDir(programFolder()).filePath(QStringLiteral("word template/Chest.docx")))
        .open(QIODevice::WriteOnly);
    QDir(programFolder()).mkpath(QStringLiteral("WORD TEMPLATE/old"));
    QFile(QDir(programFolder()).filePath(QStringLiteral("WORD TEMPLATE/old/Chest.docx")))
        .open(QIODevice::WriteOnly);
    // Reports is not created here, unlike the two folders above, so it has to be in the program
    // folder already.
    QFile(QDir(programFolder()).filePath(QStringLiteral("Reports/Chest.docx"))).open(QIODevice::WriteOnly);
    // Joining an empty name to the program folder would give the folder's own path. The rows
    // without a chosen file need a path that is really empty.
    const QString path = chosen.isEmpty() ? QString() : QDir(programFolder()).filePath(chosen);
    const std::optional<QString> got =
        TemplateAttachRules::refusal(fileName, path, templateFolder(), attached);
    // The rule returns no value when it accepts a file. Turning that into an empty string lets
    // accepted and refused rows share one comparison.
    QCOMPARE(got.value_or(QString()), refusal);
}

// Covers the same rules through the window: what the list and the file box hold after each Add,
// and which message each refusal shows.
void RadiologyCatalogue::attachOnTheScreen()
{
    Catalogue c;
    MessageRecorder messages;
    frmTestConfigure editor;
    QVERIFY(editor.txtFileName->isReadOnly());
    attach(editor, QStringLiteral("B.docx"));
    attach(editor, QStringLiteral("a.doc"));
    // The list keeps the order of attaching. Sorted without regard to case, a.doc would come
    // first.
    QCOMPARE(listed(editor.lstFiles), (QStringList{"B.docx", "a.doc"}));
    QCOMPARE(editor.lstFiles->topLevelItem(0)->text(1), QStringLiteral("B.docx"));
    // A successful Add empties the box, so a second press cannot attach the same file again by
    // accident.
    QVERIFY(editor.txtFileName->text().isEmpty());
    // From another folder: refused, and both the name and the chosen file are forgotten.
    QFile(QDir(programFolder()).filePath(QStringLiteral("Reports/C.docx"))).open(QIODevice::WriteOnly);
    editor.chooseFile(QDir(programFolder()).filePath(QStringLiteral("Reports/C.docx")));
    QCOMPARE(editor.txtFileName->text(), QStringLiteral("C.docx"));
    editor.cmdAdd_Click();
    QVERIFY(editor.txtFileName->text().isEmpty());
    // The message tells whether the refused file was really forgotten. Had its name stayed behind,
    // this press would bring the folder message a second time instead of the request to select a
    // file.
    editor.cmdAdd_Click(); // nothing chosen now
    // Refused because B.docx is already in the list. The file itself is created in the template
    // folder first, so the folder rule has nothing to object to.
    attach(editor, QStringLiteral("b.DOCX"));
    QCOMPARE(messages.texts(), (QStringList{"You Can select from WORD TEMPLATE Orvane Folder Only",
                                            "Please select File Name", "File Title alreay present"}));
    QCOMPARE(messages.shown[0].icon, MessageIcon::None);
    // Remove, and the Delete key, take the selected one without a question.
    editor.lstFiles->topLevelItem(0)->setSelected(true);
    editor.cmdRemove_Click();
    QCOMPARE(listed(editor.lstFiles), QStringList{"a.doc"});
    editor.lstFiles->topLevelItem(0)->setSelected(true);
    QTest::keyClick(editor.lstFiles, Qt::Key_Delete);
    QVERIFY(listed(editor.lstFiles).isEmpty());
    // Still the three messages from the refusals, which shows that neither way of removing a
    // template asked anything.
    QCOMPARE(messages.shown.size(), 3);
}

// The type is an index into the type box, where -1 means nothing selected. The first row lacks
// template, name and type at once yet expects a single message, which fixes that the template
// check comes first. Each later row breaks one rule only. An empty rate breaks none: it is stored
// as 0.
void RadiologyCatalogue::doneChecksInOrder_data()
{
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("rate");
    QTest::newRow("no template, nothing else either")
        << false << "" << -1 << "Enter atleast one Format Details" << int(MessageIcon::Critical)
        << "txtFileName"
        << "";
    QTest::newRow("blank name") << true << "   " << 0 << "Test name can not be left blank"
                                << int(MessageIcon::Information) << "txtTestName"
                                << "";
    QTest::newRow("no type") << true << "CHEST PA" << -1 << "Test type can not be left blank"
                             << int(MessageIcon::Information) << "cboTestType"
                             << "";
    // Read as 0 it would be saved without a word.
    QTest::newRow("rate without a number") << true << "CHEST PA" << 0 << "Please enter the Rate as a number."
                                           << int(MessageIcon::Information) << "txtRate"
                                           << "abc500";
}

// Whatever the row, a failed check must show exactly one message, put the focus on the field at
// fault, keep the window open and store nothing.
void RadiologyCatalogue::doneChecksInOrder()
{
    QFETCH(bool, withTemplate);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    QFETCH(QString, rate);
    Catalogue c;
    MessageRecorder messages;
    frmTestConfigure editor;
    editor.prepareAdd();
    editor.show();
    // Starts on the details page, so that the page 1 expected below for a missing template can
    // only have been brought forward by Done.
    editor.SSTestDet->setCurrentIndex(0);
    if (withTemplate)
        attach(editor, QStringLiteral("Chest.docx"));
    editor.txtTestName->setText(name);
    editor.cboTestType->setCurrentIndex(type);
    editor.txtRate->setText(rate);
    editor.cmdDone_Click();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(int(messages.shown[0].icon), icon);
    QCOMPARE(messages.shown[0].title, QStringLiteral("Orvane"));
    if (!withTemplate)
        QCOMPARE(editor.SSTestDet->currentIndex(), 1);
    // The application has no focus widget while none of its windows is active, which depends on
    // the desktop the test runs on. The window's own focusWidget still names the child that would
    // receive the focus, so it serves as the fallback.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                         : editor.focusWidget()->objectName(),
             focus);
    QVERIFY(editor.isVisible());
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), 0);
}

// A new histopathology test prints on the histopathology letterhead unless another was typed.
void RadiologyCatalogue::newTestStartsOnTheLetterheadOfItsType()
{
    Catalogue c;
    frmTestConfigure editor;
    editor.prepareAdd();
    QCOMPARE(editor.txtPrintFormat->text(), QStringLiteral("FORMATXRAY"));
    editor.cboTestType->setCurrentIndex(2); // histopathology
    QCOMPARE(editor.txtPrintFormat->text(), QStringLiteral("FORMATHISTO"));
    // The default follows the type in both directions: going back from histopathology puts
    // FORMATXRAY in place of FORMATHISTO.
    editor.cboTestType->setCurrentIndex(1); // sonography
    QCOMPARE(editor.txtPrintFormat->text(), QStringLiteral("FORMATXRAY"));
    // This is neither of the two defaults, so it counts as the user's own choice and a change of
    // type has to leave it alone.
    editor.txtPrintFormat->setText(QStringLiteral("FORMATOWN"));
    editor.cboTestType->setCurrentIndex(2);
    QCOMPARE(editor.txtPrintFormat->text(), QStringLiteral("FORMATOWN"));
    // A default naming a file that is not installed would be of no use, so the file is looked up
    // in the source tree. The path is joined by the compiler, which requires ORVANE_SOURCE_DIR to
    // be defined as a string literal.
    QVERIFY(QFileInfo::exists(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/FORMATHISTO.docx")));
}

// Saves a new test, then loads it into a second editor, changes it and saves again. The tables are
// read after each save, so both the adding and the modifying path are checked against what is
// stored.
void RadiologyCatalogue::savedWithTemplatesInListOrder()
{
    Catalogue c;
    MessageRecorder messages;
    qint32 id = 0;
    {
        // This editor is destroyed at the end of the block. Whatever the second editor shows can
        // then come only from the database, and the key is all that is carried over.
        frmTestConfigure editor;
        editor.prepareAdd();
        QCOMPARE(editor.txtPrintFormat->text(), QStringLiteral("FORMATXRAY"));
        QVERIFY(editor.chkActiveInactive->isChecked());
        // The name is stored without its outer spaces, and the rate further down without the text
        // after the number.
        editor.txtTestName->setText(QStringLiteral("  USG Abdomen "));
        editor.cboTestType->setCurrentIndex(1);
        editor.txtRate->setText(QStringLiteral("12.5 Rs"));
        editor.txtReportHeading->setText(QStringLiteral("Ultrasonography of Abdomen"));
        // The boxes this window shows but does not keep.
        editor.cboCategory->setCurrentIndex(2);
        editor.txtTestType->setText(QStringLiteral("ignored"));
        attach(editor, QStringLiteral("B.docx"));
        attach(editor, QStringLiteral("A.docx"));
        editor.cmdDone_Click();
        QCOMPARE(messages.texts(), QStringList{"Record added successfully"});
        // After a successful save the editor holds the key of the new row, which the queries below
        // need to find its templates.
        id = editor.recordKey();
    }
    // Rate and cost as numbers, whichever engine writes them as text.
    QCOMPARE(rowsOf(c.db(), QStringLiteral("SELECT TESTMST_Name, Type, TESTMST_Rate, TESTMST_TestCost, "
                                           "TESTMST_PrintFormat, Active, COALESCE(TESTMST_TestType, '-') "
                                           "FROM TESTMST")),
             QStringList{"USG Abdomen|S|12.5|0|FORMATXRAY|Y|-"});
    // Numbers run from 1 in the order of attaching, so B.docx comes before A.docx.
    QCOMPARE(c.column(QStringLiteral("SELECT TEST_FormatSrNo || ' ' || TEST_FieldName FROM TEST_Format_DET "
                                     "WHERE TEST_TestMasterID = ? "
                                     "ORDER BY TEST_FormatSrNo"),
                      {id}),
             (QStringList{"1 B.docx", "2 A.docx"}));
    // TESTDET gets a single field row however many templates there are, and it carries the name of
    // the first one.
    QCOMPARE(c.column(QStringLiteral("SELECT TESTDET_FieldNo || ' ' || TESTDET_FieldName FROM TESTDET WHERE "
                                     "TESTDET_TestMasterID = ?"),
                      {id}),
             QStringList{"1 B.docx"});
    // A default text some result document keeps with the field row survives the next save.
    c.exec(QStringLiteral(
               "UPDATE TESTDET SET TESTDET_sDefault = 'default findings' WHERE TESTDET_TestMasterID = ?"),
           {id});

    // Drops the message of the first save, so that the comparison after the second one sees only
    // its own.
    messages.shown.clear();
    frmTestConfigure editor;
    QVERIFY(editor.FetchTest(id).ok());
    // Fetching a test brings the details page forward. An editor that has neither fetched nor
    // prepared anything opens on page 1, as padButtonsOnlyOnTheFormatPage expects.
    QCOMPARE(editor.SSTestDet->currentIndex(), 0);
    QCOMPARE(editor.txtRate->text(), QStringLiteral("12.5"));
    QCOMPARE(editor.cboTestType->currentText(), QStringLiteral("Sonography Test"));
    // Index 2 was selected before the first save. Nothing selected here confirms that the category
    // is shown but not stored.
    QCOMPARE(editor.cboCategory->currentIndex(), -1);
    QCOMPARE(listed(editor.lstFiles), (QStringList{"B.docx", "A.docx"}));
    editor.show();
    shoot(&editor, QStringLiteral("frmTestConfigure-details"));
    editor.SSTestDet->setCurrentIndex(1);
    editor.txtFormat->setHtml(QStringLiteral("<p><b>IMPRESSION:</b> normal study.</p>"));
    shoot(&editor, QStringLiteral("frmTestConfigure-format"));
    // With B.docx gone, A.docx moves up from number 2 to number 1 and becomes the first template,
    // so the field row has to take its name too.
    editor.lstFiles->topLevelItem(0)->setSelected(true);
    editor.cmdRemove_Click();
    // An emptied rate passes the check for a number and is stored as 0, replacing the 12.5.
    editor.txtRate->clear();
    editor.cmdDone_Click();
    QCOMPARE(messages.texts(), QStringList{"Record modified successfully"});
    QCOMPARE(c.column(QStringLiteral("SELECT TEST_FormatSrNo || ' ' || TEST_FieldName FROM TEST_Format_DET")),
             QStringList{"1 A.docx"});
    // The name in the field row has changed from B.docx to A.docx, but the default text set above
    // is still there. A save that wrote this row anew from the editor's boxes would lose it.
    QCOMPARE(c.column(QStringLiteral("SELECT TESTDET_FieldName || ' ' || TESTDET_sDefault FROM TESTDET")),
             QStringList{"A.docx default findings"});
    QCOMPARE(c.scalar(QStringLiteral("SELECT TESTMST_Rate FROM TESTMST")).toDouble(), 0.0);
}

void RadiologyCatalogue::sameNameRefusedOnAdd()
{
    Catalogue c;
    MessageRecorder messages;
    const qint32 chest = c.addItem(QStringLiteral("CHEST PA"), QStringLiteral("X"));
    const qint32 other = c.addItem(QStringLiteral("Skull AP"), QStringLiteral("X"));
    // Done refuses a test without any template before it looks at the name. This row lets the edit
    // further down get past that check.
    c.exec(QStringLiteral("INSERT INTO TEST_Format_DET VALUES (?, 1, 'Skull.docx', NULL)"), {other});
    frmTestConfigure adding;
    adding.prepareAdd();
    adding.show();
    // Differs from the stored name in case and in outer spaces, and still counts as the same name.
    adding.txtTestName->setText(QStringLiteral(" chest pa "));
    adding.cboTestType->setCurrentIndex(0);
    attach(adding, QStringLiteral("Chest.docx"));
    adding.cmdDone_Click();
    QCOMPARE(messages.texts(), QStringList{"Test Name Already exist."});
    QCOMPARE(messages.shown[0].icon, MessageIcon::Information);
    QVERIFY(adding.isVisible());
    // The box keeps exactly what was typed, spaces included, so the user can correct it and press
    // Done again.
    QCOMPARE(adding.txtTestName->text(), QStringLiteral(" chest pa "));
    // An edit may take such a name.
    messages.shown.clear();
    frmTestConfigure editing;
    QVERIFY(editing.FetchTest(other).ok());
    editing.txtTestName->setText(QStringLiteral("Chest PA"));
    editing.cmdDone_Click();
    QCOMPARE(messages.texts(), QStringList{"Record modified successfully"});
    // The comparison without regard to case is written by the dialect of the connected engine. Two
    // rows match: the original CHEST PA and the Skull AP that was just renamed.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST WHERE %1")
                          .arg(dialectOf(c.db()).equalsNoCase(QStringLiteral("TESTMST_Name"),
                                                              QStringLiteral("'Chest PA'"))))
                 .toInt(),
             2);
    Q_UNUSED(chest)
}

// Follows one list window through Edit, Add and Edit again, then reuses an open editor for another
// test. At each step nothing of an earlier test may show through.
void RadiologyCatalogue::everyAddAndEditStartsAfresh()
{
    Catalogue c;
    MessageRecorder messages;
    const qint32 chest = c.addItem(QStringLiteral("CHEST PA"), QStringLiteral("X"));
    c.exec(QStringLiteral("UPDATE TESTMST SET TESTMST_PrintFormat = 'FORMATSONO', TESTMST_Rate = 250 WHERE "
                          "TESTMST_CurrentId = ?"),
           {chest});
    c.exec(QStringLiteral("INSERT INTO TEST_Format_DET VALUES (?, 1, 'Chest.docx', NULL)"), {chest});
    // Q matches no entry in the type box, so fetching this test must leave the box without a
    // selection rather than on the previous type.
    const qint32 odd = c.addItem(QStringLiteral("Old item"), QStringLiteral("Q"));
    frmXTestList list;
    list.show();
    list.selectRowBlock(0);
    list.cmdEdit_Click();
    frmTestConfigure *first = openEditor(list);
    QVERIFY(first);
    QCOMPARE(first->txtPrintFormat->text(), QStringLiteral("FORMATSONO"));
    // Add while that editor is open: a new window, empty but for the new test's print format.
    list.cmdAdd_Click();
    QList<frmTestConfigure *> editors = list.findChildren<frmTestConfigure *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(editors.size(), 2);
    // Qt appends a new child to the end of its parent's list, so the editor opened last is the
    // last one found.
    frmTestConfigure *added = editors.last();
    QCOMPARE(added->AddEditFlag, MasterEdit::AddMode);
    QVERIFY(added->txtTestName->text().isEmpty() && added->txtRate->text().isEmpty());
    QCOMPARE(added->txtPrintFormat->text(), QStringLiteral("FORMATXRAY"));
    QCOMPARE(added->cboTestType->currentIndex(), -1);
    QVERIFY(listed(added->lstFiles).isEmpty());
    // Editing the same test again brings its editor forward rather than a second one.
    list.selectRowBlock(0);
    list.cmdEdit_Click();
    // The count stays at 2: the editor already open for this key was used again.
    QCOMPARE(list.findChildren<frmTestConfigure *>(Qt::FindDirectChildrenOnly).size(), 2);
    // A window that showed a test and fetches another shows nothing of the first.
    QVERIFY(first->FetchTest(odd).ok());
    QCOMPARE(first->cboTestType->currentIndex(), -1);
    QVERIFY(listed(first->lstFiles).isEmpty());
    QCOMPARE(first->txtRate->text(), QStringLiteral("0"));
    QVERIFY(messages.shown.isEmpty());
}

// Both tests have a template, but only Abdomen is used in a document. The list is sorted by name,
// which makes Abdomen row 0 and Biopsy row 1.
void RadiologyCatalogue::deleteRefusedWhileUsed()
{
    Catalogue c;
    MessageRecorder messages;
    const qint32 used = c.addItem(QStringLiteral("Abdomen"), QStringLiteral("S"));
    const qint32 unused = c.addItem(QStringLiteral("Biopsy"), QStringLiteral("H"));
    c.exec(QStringLiteral("INSERT INTO TEST_Format_DET VALUES (?, 1, 'USG.docx', NULL)"), {used});
    c.exec(QStringLiteral("INSERT INTO TEST_Format_DET VALUES (?, 1, 'Histo.docx', NULL)"), {unused});
    c.addDocument(used, {});
    // Every question is answered Yes, so what keeps Abdomen in the list is the check on its use
    // and not the user. The recorded order shows that the question comes before that check.
    messages.answer = QMessageBox::Yes;
    frmXTestList list;
    list.selectRowBlock(0);
    list.cmdDelete_Click();
    QCOMPARE(messages.texts(),
             (QStringList{"Do you want to delete this test ?", "Cant delete,already used in Transactions"}));
    QCOMPARE(names(list.grdTestList), (QStringList{"Abdomen", "Biopsy"}));
    messages.shown.clear();
    list.selectRowBlock(1);
    list.cmdDelete_Click();
    QCOMPARE(names(list.grdTestList), QStringList{"Abdomen"});
    // Its templates go with it: a later test that takes its key must not inherit them.
    QCOMPARE(c.column(QStringLiteral("SELECT TEST_FieldName FROM TEST_Format_DET")), QStringList{"USG.docx"});
}

// Checks the command line for opening a template without starting the program. It still needs an
// installed soffice, because the editor has to find the program before it can call it.
void RadiologyCatalogue::templateOpensInWriter()
{
    Catalogue c;
    MessageRecorder messages;
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice is not installed");
    QList<QStringList> started;
    // Takes the place of the real start and reports success, while noting the program and its
    // arguments as one list. It refers to the local variable started, so it is taken out again as
    // soon as the double click is done.
    setProgramHandler([&](const QString &program, const QStringList &arguments) {
        started << (QStringList{program} + arguments);
        return true;
    });
    frmTestConfigure editor;
    attach(editor, QStringLiteral("Chest.docx"));
    editor.lstFiles_DblClick(); // nothing selected
    QVERIFY(started.isEmpty());
    editor.lstFiles->topLevelItem(0)->setSelected(true);
    editor.lstFiles_DblClick();
    setProgramHandler({});
    QCOMPARE(started.size(), 1);
    QVERIFY(started[0][0].endsWith(QLatin1String("soffice")));
    // Entry 0 is the program, whose folder differs between machines, so only its ending is
    // checked. The rest has to match exactly, with the full path of the template last.
    QCOMPARE(started[0].mid(1), (QStringList{"--writer", "--norestore",
                                             QDir(templateFolder()).filePath(QStringLiteral("Chest.docx"))}));
    QVERIFY(messages.shown.isEmpty());
}

// The report location is set to the program's Reports folder, where the layout is not found. The
// user must get a message naming that file, and no preview window may open.
void RadiologyCatalogue::previewWithoutLayoutSaysSo()
{
    Catalogue c;
    MessageRecorder messages;
    WindowDriver windows;
    c.addItem(QStringLiteral("CHEST PA"), QStringLiteral("X"));
    loginState().gReportLocation = QDir(programFolder()).filePath(QStringLiteral("Reports"));
    frmXTestList list;
    // Without a current row the preview has no test to show and returns silently, before it looks
    // for the layout.
    list.grdTestList->setCurrentCell(-1, -1);
    list.cmdPreview_Click();
    QVERIFY(messages.shown.isEmpty());
    list.selectRowBlock(0);
    list.cmdPreview_Click();
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown[0].text.contains(QLatin1String("FORMAT01.rpt")),
             qPrintable(messages.shown[0].text));
    QVERIFY(windows.shown.isEmpty());
}

// The chooser hands its answer over through gWordFormat in the shared login state, not through a
// return value. The test therefore reads that field after each step.
void RadiologyCatalogue::chooserResults()
{
    Catalogue c;
    frmWordList chooser;
    QCOMPARE(chooser.cmdOK->text(), QStringLiteral("&Ok"));
    QCOMPARE(chooser.cmdCancel->text(), QStringLiteral("Cancel"));
    // Stands for the choice of an earlier use. Filling the list has to clear it, or a chooser
    // closed without a choice would seem to return the old document.
    loginState().gWordFormat = QStringLiteral("left over");
    chooser.FillDoc({QStringLiteral("X.doc")});
    QVERIFY(loginState().gWordFormat.isEmpty());
    // A second fill lists only its own names, in their order, duplicates and empty names kept.
    chooser.FillDoc({QStringLiteral("A.doc"), QStringLiteral("B.doc"), QStringLiteral("C.doc"), QString(),
                     QStringLiteral("B.doc")});
    QCOMPARE(listed(chooser.lstFile), (QStringList{"A.doc", "B.doc", "C.doc", "", "B.doc"}));
    QCOMPARE(chooser.lstFile->headerItem()->text(1), QStringLiteral("FileId"));
    shoot(&chooser, QStringLiteral("frmWordList"));
    // OK without a choice does nothing.
    chooser.show();
    chooser.cmdOK_Click();
    QVERIFY(chooser.isVisible() && loginState().gWordFormat.isEmpty());
    chooser.lstFile->topLevelItem(1)->setSelected(true);
    chooser.cmdOK_Click();
    QCOMPARE(loginState().gWordFormat, QStringLiteral("B.doc"));
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    // Cancel after a choice leaves nothing chosen; so does the empty name.
    chooser.cmdCancel_Click();
    QVERIFY(loginState().gWordFormat.isEmpty());
    chooser.lstFile->clearSelection();
    // Row 3 is the empty name. Accepting it gives the same empty string as choosing nothing, so a
    // caller cannot tell the two apart.
    chooser.lstFile->topLevelItem(3)->setSelected(true);
    chooser.cmdOK_Click();
    QVERIFY(loginState().gWordFormat.isEmpty());
}

void RadiologyCatalogue::padButtonsOnlyOnTheFormatPage()
{
    Catalogue c;
    frmTestConfigure editor;
    editor.show();
    QCOMPARE(editor.SSTestDet->currentIndex(), 1); // opens on "Format"
    QCOMPARE(editor.tbToolbar->actions().size() > 10, true);
    QTextEdit *pad = editor.txtFormat;
    pad->setPlainText(QStringLiteral("Liver normal"));
    QTextCursor cursor(pad->document());
    // Selects positions 0 to 5, the word "Liver". The selection gives a formatting button
    // something to act on if it wrongly works from the other page.
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    pad->setTextCursor(cursor);
    QAction *bold = editor.pad->button(QStringLiteral("bold"));
    QCOMPARE(bold->toolTip(), QStringLiteral("Bold Font  For selected"));
    // With the details page in front, every button is triggered in turn, and neither the text nor
    // its formatting may change. Otherwise a key press could alter a format the user does not see.
    editor.SSTestDet->setCurrentIndex(0);
    for (const QString &key : editor.pad->keys())
        if (key != QLatin1String("d"))
            editor.pad->button(key)->trigger();
    QCOMPARE(pad->toPlainText(), QStringLiteral("Liver normal"));
    QVERIFY(!bold->isChecked());
    QVERIFY(pad->document()->begin().charFormat().fontWeight() < QFont::Bold);
    editor.SSTestDet->setCurrentIndex(1);
    pad->setTextCursor(cursor);
    bold->trigger();
    QVERIFY(bold->isChecked());
    QTextCursor first(pad->document());
    // A cursor reports the format of the character before it, so position 1 reads the "L".
    // Position 0 would have no character in front of it.
    first.setPosition(1);
    QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
    bold->trigger();
    QVERIFY(!bold->isChecked());
    QVERIFY(first.charFormat().fontWeight() < QFont::Bold ||
            QTextCursor(pad->document()).charFormat().fontWeight() < QFont::Bold);
}

// The pad's cut, copy and paste carry plain text only, and it has no font dialog: the commands it
// shares with the document editor keep the pad's own rules.
void RadiologyCatalogue::padClipboardIsPlainText()
{
    Catalogue c;
    // Turns away any window that opens. Should the font command show a dialog after all, the test
    // would not hang but would find it in the list of shown windows.
    WindowDriver windows([](QWidget *) { return int(QDialog::Rejected); });
    frmTestConfigure editor;
    editor.show();
    QCOMPARE(editor.pad->keys().contains(QStringLiteral("Font")), false);
    QCOMPARE(editor.pad->button(QStringLiteral("open")), nullptr);
    // Running a key the pad does not have must do nothing, since it has no button to fall back on.
    editor.pad->run(QStringLiteral("Font"));
    QVERIFY(windows.shown.isEmpty());

    editor.txtFormat->setHtml(QStringLiteral("<p><b>Liver</b> normal</p><p>Spleen</p>"));
    editor.txtFormat->selectAll();
    editor.pad->run(QStringLiteral("copy"));
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    // The bold is gone and the paragraph break has become a newline: this is all that reaches the
    // clipboard.
    QCOMPARE(copied->text(), QStringLiteral("Liver normal\nSpleen"));
    QVERIFY(!copied->hasFormat(QStringLiteral("text/rtf")) && !copied->hasHtml());
    editor.pad->run(QStringLiteral("cut"));
    QVERIFY(editor.txtFormat->toPlainText().isEmpty());
    // RTF beside the text, as the document editor copies: the pad takes the text.
    auto *both = new QMimeData;
    both->setText(QStringLiteral("plain words"));
    both->setData(QStringLiteral("text/rtf"), QByteArrayLiteral("{\\rtf1 {\\b rich} words}"));
    QApplication::clipboard()->setMimeData(both);
    editor.pad->run(QStringLiteral("paste"));
    QCOMPARE(editor.txtFormat->toPlainText(), QStringLiteral("plain words"));
}

void RadiologyCatalogue::padFindAndSize()
{
    Catalogue c;
    MessageRecorder messages;
    // The driver refers to this variable, so the value set before each command is what the next
    // input box receives. It has to be set before run, because the box is answered while run is
    // still under way.
    QString answer;
    WindowDriver windows([&](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        if (!box)
            return 0;
        box->setTextValue(answer);
        return int(QDialog::Accepted);
    });
    frmTestConfigure editor;
    editor.show();
    editor.txtFormat->setPlainText(QStringLiteral("Both kidneys normal. Kidneys measure 10 cm."));
    answer = QStringLiteral("kidneys");
    editor.pad->run(QStringLiteral("find"));
    // "Both " takes positions 0 to 4, so the first match starts at 5. The capitalised "Kidneys"
    // later in the text is not the one selected.
    QCOMPARE(editor.txtFormat->textCursor().selectionStart(), 5);
    QCOMPARE(editor.txtFormat->textCursor().selectedText(), QStringLiteral("kidneys"));
    answer = QStringLiteral("LIVER");
    editor.pad->run(QStringLiteral("find"));
    QCOMPARE(messages.texts(), QStringList{"Word Not Found"});
    // Size: a number sets it; anything else changes nothing.
    editor.pad->run(QStringLiteral("all"));
    answer = QStringLiteral("abc");
    editor.pad->run(QStringLiteral("size"));
    QTextCursor probe(editor.txtFormat->document());
    probe.setPosition(2);
    const qreal before = probe.charFormat().fontPointSize();
    // Qt reports 0 for a format that has no point size of its own, so the answer "abc" has set
    // none.
    QCOMPARE(before, 0.0);
    answer = QStringLiteral("14");
    editor.pad->run(QStringLiteral("size"));
    probe.setPosition(2);
    QCOMPARE(probe.charFormat().fontPointSize(), 14.0);
    // Four prompts in all: two searches and two sizes. The select-all command and the message for
    // the missing word did not use an input box.
    QCOMPARE(windows.shown, (QStringList{"InputBox", "InputBox", "InputBox", "InputBox"}));
}

// The pad is corrected word by word inside its formatted document. Replacing the whole text with
// the corrected plain text would pass the text comparison below but lose the bold.
void RadiologyCatalogue::spellCheckKeepsFormatting()
{
    if (!hasDictionary())
        QSKIP("no English Hunspell dictionary is installed");
    Catalogue c;
    MessageRecorder messages;
    QStringList doubted;
    WindowDriver windows([&](QWidget *w) {
        auto *dialog = qobject_cast<spell::SpellCheckDialog *>(w);
        if (!dialog)
            return 0;
        shoot(dialog, QStringLiteral("SpellCheckDialog"));
        // The doubtful word is changed to the suggestion "clear".
        for (int i = 0; i < 20 && dialog->result() == 0; ++i) {
            doubted << dialog->lblContext->text();
            const QList<QListWidgetItem *> clear =
                dialog->lstSuggestions->findItems(QStringLiteral("clear"), Qt::MatchExactly);
            if (clear.isEmpty())
                break;
            dialog->lstSuggestions->setCurrentItem(clear.first());
            dialog->cmdChange_Click();
        }
        return dialog->result();
    });
    messages.answer = QMessageBox::Yes;
    // Put there beforehand to show at the end that the spell check does not use the clipboard for
    // its own work.
    QApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
    frmTestConfigure editor;
    editor.show();
    editor.txtFormat->setHtml(QStringLiteral("<p>The lungs are <b>cleer</b> and the hilum is normal.</p>"));
    editor.pad->run(QStringLiteral("d"));
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown[0].title, QStringLiteral("Test Report Card Spell Checker"));
    QCOMPARE(messages.shown[0].text, frmTestConfigure::spellCheckQuestion());
    QCOMPARE(messages.shown[1].text, QStringLiteral("Spell Check Completed"));
    QCOMPARE(messages.shown[1].title, QStringLiteral("Spell Checker"));
    // One entry means one doubtful word. The label shows its whole sentence with the word itself
    // marked in bold.
    QCOMPARE(doubted, QStringList{"The lungs are <b>cleer</b> and the hilum is normal."});
    QCOMPARE(editor.txtFormat->toPlainText(), QStringLiteral("The lungs are clear and the hilum is normal."));
    QCOMPARE(editor.NewText, editor.txtFormat->toPlainText());
    // The corrected word is still bold, its neighbours are not; the clipboard is the user's.
    QTextCursor word(editor.txtFormat->document());
    // "The lungs are " takes positions 0 to 13, so the corrected word starts at 14. Position 16
    // reads the character before it, the "l" of "clear", while position 12 reads the "r" of "are".
    word.setPosition(16);
    QCOMPARE(word.charFormat().fontWeight(), int(QFont::Bold));
    word.setPosition(12);
    QVERIFY(word.charFormat().fontWeight() < QFont::Bold);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("on the clipboard"));
    QVERIFY(!editor.SpellCheck);
}

void RadiologyCatalogue::spellCheckAnswers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("answers"); // per doubtful word: change, all, ignore, ignoreall, cancel
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("messages");
    const QString question = frmTestConfigure::spellCheckQuestion();
    // With no text there is nothing to check, so not even the opening question is asked.
    QTest::newRow("empty pad asks nothing") << "" << QStringList{} << "" << QStringList{};
    // This "no" answers the opening question and not the dialog, which is never reached. Hence
    // there is no completion message.
    QTest::newRow("answered No") << "teh liver" << QStringList{"no"} << "teh liver" << QStringList{question};
    QTest::newRow("nothing doubtful") << "The liver is normal." << QStringList{} << "The liver is normal."
                                      << QStringList{question, "Spell Check Completed"};
    // A single answer settles both occurrences of the word. The "ignore all" row below does the
    // same without changing the text.
    QTest::newRow("change all") << "teh liver and teh spleen" << QStringList{"all"}
                                << "the liver and the spleen"
                                << QStringList{question, "Spell Check Completed"};
    QTest::newRow("ignore all") << "teh liver and teh spleen" << QStringList{"ignoreall"}
                                << "teh liver and teh spleen"
                                << QStringList{question, "Spell Check Completed"};
    // Ignoring applies to one occurrence only: the second "teh" is brought up again and can still
    // be changed.
    QTest::newRow("ignore then change")
        << "teh liver and teh spleen" << QStringList{"ignore", "change"} << "teh liver and the spleen"
        << QStringList{question, "Spell Check Completed"};
    // The first word had already been changed when Cancel came, yet the original text is expected.
    // Changes reach the pad only when the check is finished, and a cancelled one reports no
    // completion.
    QTest::newRow("cancel keeps the text") << "teh liver and teh spleen" << QStringList{"change", "cancel"}
                                           << "teh liver and teh spleen" << QStringList{question};
}

void RadiologyCatalogue::spellCheckAnswers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, answers);
    QFETCH(QString, result);
    QFETCH(QStringList, messages);
    if (!hasDictionary())
        QSKIP("no English Hunspell dictionary is installed");
    Catalogue c;
    MessageRecorder recorder;
    recorder.answer = QMessageBox::Yes;
    // Taking value(0) gives an empty string when the row has no answers, where indexing would be
    // out of range. The list is then cleared so that "no" is never played into the dialog.
    if (answers.value(0) == QLatin1String("no")) {
        recorder.answer = QMessageBox::No;
        answers.clear();
    }
    WindowDriver windows([&](QWidget *w) {
        auto *dialog = qobject_cast<spell::SpellCheckDialog *>(w);
        if (!dialog)
            return 0;
        for (const QString &a : answers) {
            if (a == QLatin1String("change")) {
                // The replacement is typed in, so the result does not depend on which suggestions
                // the installed dictionary offers or in what order.
                dialog->txtChangeTo->setText(QStringLiteral("the"));
                dialog->cmdChange_Click();
            } else if (a == QLatin1String("all")) {
                dialog->txtChangeTo->setText(QStringLiteral("the"));
                dialog->cmdChangeAll_Click();
            } else if (a == QLatin1String("ignore")) {
                dialog->cmdIgnore_Click();
            } else if (a == QLatin1String("ignoreall")) {
                dialog->cmdIgnoreAll_Click();
            } else {
                dialog->cmdCancel->click();
            }
        }
        return dialog->result();
    });
    frmTestConfigure editor;
    editor.show();
    editor.txtFormat->setPlainText(text);
    editor.pad->run(QStringLiteral("d"));
    QCOMPARE(editor.txtFormat->toPlainText(), result);
    QCOMPARE(recorder.texts(), messages);
}

void RadiologyCatalogue::spellCheckWalk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("doubted");
    // Only "kidnys" is doubted. Words with digits such as 4mm, the unit, the hyphenated x-ray and
    // the single b all pass, and so does IMPRESSON in capitals, although it is misspelt.
    QTest::newRow("lab values, abbreviations, single letters")
        << "Hb 10.5 g/dL, CBD 4mm, x-ray of kidnys, IMPRESSON: b" << QStringList{"kidnys"};
    // The apostrophe belongs to the word. Split at that point, "patient's" would leave a stray "s"
    // as a word of its own.
    QTest::newRow("inner apostrophes") << "the patient's kideny" << QStringList{"kideny"};
    QTest::newRow("every doubtful word in order")
        << "Heptomegaly with fatty liverr" << QStringList{"Heptomegaly", "liverr"};
}

// Drives the session directly, without a pad or a dialog, to check which words are picked out and
// where they lie in the text.
void RadiologyCatalogue::spellCheckWalk()
{
    QFETCH(QString, text);
    QFETCH(QStringList, doubted);
    const Result<std::shared_ptr<spell::Speller>> speller = spell::Speller::open();
    if (!speller)
        QSKIP("no English Hunspell dictionary is installed");
    spell::SpellCheckSession session(speller.value(), text);
    QStringList seen;
    // There is no current word once the text has been walked through, which ends the loop. Each
    // turn has to call ignore, since that is what moves on to the next doubtful word.
    while (session.current()) {
        seen << session.current()->word;
        // Position and length count in the original text. A caller uses them to replace the word
        // in place, so being off by one would damage its neighbours.
        QCOMPARE(text.mid(session.current()->position, session.current()->length), session.current()->word);
        session.ignore();
    }
    QCOMPARE(seen, doubted);
}

// The include after this line is needed because a class with Q_OBJECT is declared in this source
// file and not in a header: the generated code has to be compiled where the class is visible.
ORVANE_TEST(RadiologyCatalogue)
#include "tst_radiology.moc"
