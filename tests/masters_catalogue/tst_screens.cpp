// The catalogue's screens driven offscreen through the message and modal-window seams.
#include "CatalogueFixture.h"
#include "support/GridText.h"
#include "support/TestRunner.h"

#include "masters/ui/frmFieldType.h"
#include "masters/ui/frmGroupMaster.h"
#include "masters/ui/frmLabelGroupList.h"
#include "masters/ui/frmProfileList.h"
#include "masters/ui/frmProfileMaster.h"
#include "masters/ui/frmTestList.h"
#include "masters/ui/frmTestMaster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace orvane::test;

namespace {

// The name column of a master list.
QStringList names(QTableWidget *grid)
{
    return columnTexts(grid, 1);
}

// A field editor filled and closed with Done.
std::function<int(QWidget *)> fieldEntry(const QString &name, int type, const QString &formula = {})
{
    // The lambda copies its arguments, so it stays valid after fieldEntry returns and can run
    // later, when the driven window appears. A window that is no frmFieldType is left untouched
    // and answered with 0, the value of QDialog::Rejected.
    return [=](QWidget *w) {
        auto *editor = qobject_cast<frmFieldType *>(w);
        if (!editor)
            return 0;
        editor->txtFieldName->setText(name);
        editor->setFieldType(type);
        editor->cboFieldStyle->setCurrentIndex(1);
        editor->txtUnit->setText(QStringLiteral("g/dL"));
        editor->txtFormula->setText(formula);
        editor->cmdDone_Click();
        // Handing back the dialog's own result lets the caller see whether Done accepted the
        // entry, just as if a user had closed the window.
        return int(editor->result());
    };
}

// Saves grabs of windows when ORVANE_CATALOGUE_SHOTS names a folder.
void shoot(QWidget *w, const QString &name)
{
    // An unset variable reads as an empty string and nothing is written, so ordinary runs leave no
    // files. QPixmap::save creates no folders, so a named folder must exist beforehand.
    const QString folder = qEnvironmentVariable("ORVANE_CATALOGUE_SHOTS");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

// Each test builds its own Catalogue before any list, editor or clsTest, so the windows, declared
// later, are destroyed first. Windows that cmdAdd_Click or cmdEdit_Click leaves open are driven
// directly afterwards; those that run inside the click need a WindowDriver in place before it. A
// slot named with _data supplies the rows that Qt Test feeds to the slot of the same name.
class TestCatalogueScreens : public QObject
{
    Q_OBJECT
private slots:
    void testListSearchesByPrefixLiterally()
    {
        Catalogue c;
        c.addTest(QStringLiteral("HbA1c"));
        c.addTest(QStringLiteral("Haemoglobin"));
        c.addTest(QStringLiteral("%Saturation"));
        // This entry has type R and would also match the prefix "hb". It must not be listed or
        // counted, which shows that the test list filters by type as well as by name.
        c.addItem(QStringLiteral("Hb Profile"), QStringLiteral("R"));
        frmTestList list;
        QCOMPARE(names(list.grdTestList).size(), 3);
        list.txtQs->setText(QStringLiteral("hb"));
        QCOMPARE(names(list.grdTestList), QStringList{QStringLiteral("HbA1c")});
        // Surrounding spaces and letter case make no difference to the search. "Haemoglobin" stays
        // out because its second letter is already not a b.
        list.txtQs->setText(QStringLiteral(" HB "));
        QCOMPARE(names(list.grdTestList), QStringList{QStringLiteral("HbA1c")});
        // "%" and "_" are wildcards in SQL LIKE. Taken as such, "%" would list all three tests and
        // "_aemoglobin" would find Haemoglobin; taken literally, they match one name and none.
        list.FillTestList(QStringLiteral("%"));
        QCOMPARE(names(list.grdTestList), QStringList{QStringLiteral("%Saturation")});
        list.FillTestList(QStringLiteral("_aemoglobin"));
        QCOMPARE(names(list.grdTestList), QStringList{});
        // The search box still holds " HB " here. The text passed to FillTestList decides what is
        // listed, and a null string lists every test.
        list.FillTestList(QString());
        QCOMPARE(names(list.grdTestList).size(), 3);
    }

    void testListDeletesThroughTheMessageSeam()
    {
        Catalogue c;
        const qint32 used = c.addTest(QStringLiteral("ESR"), {QStringLiteral("ESR")});
        c.addTest(QStringLiteral("TSH"), {QStringLiteral("TSH")});
        // A stored result for ESR is what blocks its deletion below; TSH gets none and can go.
        c.addDocument(used, {QStringLiteral("10")});
        MessageRecorder messages;
        messages.answer = QMessageBox::Yes; // each delete confirmed
        frmTestList list;
        // No active row: nothing, and nothing said.
        list.grdTestList->setCurrentCell(-1, -1);
        list.cmdDelete_Click();
        QCOMPARE(messages.shown.size(), 0);

        list.selectRowBlock(0); // ESR
        list.cmdDelete_Click();
        // The recorder keeps every message since its creation, in order. The question comes first
        // and is answered with Yes, and only then is the use in a document reported, so confirming
        // does not override that rule.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Do you want to delete this test ?"),
                                                QStringLiteral("Cant delete,already used in Transactions")}));
        QCOMPARE(messages.shown.at(1).icon, MessageIcon::Information);
        QCOMPARE(names(list.grdTestList).size(), 2);

        list.selectRowBlock(1); // TSH
        // The answer can be changed between clicks. After No the row stays selected, so the second
        // click on Delete acts on TSH again without a new selection.
        messages.answer = QMessageBox::No;
        list.cmdDelete_Click();
        QCOMPARE(names(list.grdTestList).size(), 2);
        messages.answer = QMessageBox::Yes;
        list.cmdDelete_Click();
        QCOMPARE(names(list.grdTestList), QStringList{QStringLiteral("ESR")});
        // Counting the table's rows shows that the record itself is gone, not just its line in the
        // grid.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), 1);
    }

    // The test editor stays open after cmdAdd_Click returns, so its boxes are filled directly,
    // while the field editor runs inside cmdAddField_Click and is filled by a driver. One editor
    // goes through two refused saves and then a good one, which shows that a refusal loses neither
    // the name nor the fields.
    void addingATestKeepsTheEditorOpenUntilItSaves()
    {
        Catalogue c;
        c.addTest(QStringLiteral("Haemoglobin"));
        MessageRecorder messages;
        frmTestList list;
        list.cmdAdd_Click();
        // A QPointer turns null when its object is deleted. The editor may be destroyed once it
        // closes, so the later check accepts either a null pointer or a hidden window.
        QPointer<frmTestMaster> editor = list.findChild<frmTestMaster *>();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->cboPrintFormat->currentText(), QStringLiteral("FORMAT01"));

        {
            // The driver must exist before the click, because the field window opens and closes
            // within it. The braces end this driver before the next one is created.
            WindowDriver fields(fieldEntry(QStringLiteral("Hb"), 0));
            editor->cmdAddField_Click();
        }
        {
            // A formula that names a missing field is warned about, and kept.
            WindowDriver fields(fieldEntry(QStringLiteral("Hb x 10"), 2, QStringLiteral("B1*10+B7")));
            // B1 is Hb, the first field. With this one added the test has two fields, so B7 names
            // nothing, yet the field is still taken into the grid.
            editor->cmdAddField_Click();
        }
        QCOMPARE(messages.texts(),
                 QStringList{
                     QStringLiteral("The formula names a field this test does not have: B7. It will give no "
                                    "value.")});
        QCOMPARE(editor->grdFields->rowCount(), 2);
        QCOMPARE(editor->grdFields->item(1, 1)->text(), QStringLiteral("2"));

        // A name made of spaces alone counts as blank.
        editor->txtTestName->setText(QStringLiteral("   "));
        editor->cmdDone_Click();
        QCOMPARE(messages.shown.last().text, QStringLiteral(" Please Enter a Valid Test Name"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("Enter Test Name"));
        QVERIFY(editor->isVisible());

        // This differs from the existing "Haemoglobin" only in letter case, which is enough to
        // count as a duplicate.
        editor->txtTestName->setText(QStringLiteral("HAEMOGLOBIN"));
        // The text begins with a number, so it passes the price check, and the row saved at the
        // end holds 12.5.
        editor->txtRate->setText(QStringLiteral("12.50 Rs"));
        editor->cmdDone_Click();
        QCOMPARE(messages.shown.last().text, QStringLiteral("Test Name Already exist."));
        QCOMPARE(messages.shown.last().icon, MessageIcon::Information);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->txtTestName->text(), QStringLiteral("HAEMOGLOBIN"));
        QCOMPARE(editor->grdFields->rowCount(), 2);

        editor->txtTestName->setText(QStringLiteral("  Haemoglobin (Hb)  "));
        editor->cboCategory->setCurrentIndex(0);
        editor->cmdDone_Click();
        QVERIFY(!editor || !editor->isVisible());
        // The list shows the new test without a Refresh.
        QCOMPARE(names(list.grdTestList),
                 (QStringList{QStringLiteral("Haemoglobin"), QStringLiteral("Haemoglobin (Hb)")}));
        // The new test has id 2, right after the one added at the start, so the refused saves used
        // up no id. The row also shows the name trimmed of its outer spaces, "12.50 Rs" stored as
        // 12.5 and the first category stored as H.
        QCOMPARE(
            c.column(QStringLiteral("SELECT TESTMST_Name || '|' || TESTMST_Rate || '|' || TESTMST_TestType "
                                    "FROM TESTMST WHERE TESTMST_CurrentId = 2")),
            QStringList{QStringLiteral("Haemoglobin (Hb)|12.5|H")});
        QCOMPARE(c.column(QStringLiteral("SELECT TESTDET_sFormula FROM TESTDET WHERE TESTDET_FieldNo = 2 "
                                         "AND TESTDET_TestMasterID = 2")),
                 QStringList{QStringLiteral("B1*10+B7")});
    }

    void aPriceWithoutANumberIsRefused_data()
    {
        // "box" is the object name of a line edit, by which the test finds it in the editor. None
        // of the typed texts begins with a number; "Rs. 40" has digits, but only after other text.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("rate") << "txtRate"
                              << "abc500"
                              << "Please enter the Rate as a number.";
        QTest::newRow("cost") << "txtTestCost"
                              << "Rs. 40"
                              << "Please enter the Test Cost as a number.";
        QTest::newRow("percentage") << "txtPercentage"
                                    << "ten"
                                    << "Please enter the % Comm as a number.";
        QTest::newRow("lump sum") << "txtLumsum"
                                  << "-"
                                  << "Please enter the Lumsum Comm as a number.";
    }

    // "abc500" would be read as 0 and saved so without a word: it is refused and the window stays.
    void aPriceWithoutANumberIsRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Catalogue c;
        MessageRecorder messages;
        frmTestList list;
        list.cmdAdd_Click();
        QPointer<frmTestMaster> editor = list.findChild<frmTestMaster *>();
        QVERIFY(editor && editor->isVisible());
        editor->txtTestName->setText(QStringLiteral("Serum Calcium"));
        auto *priceBox = editor->findChild<QLineEdit *>(box);
        QVERIFY(priceBox);
        priceBox->setText(typed);
        editor->cmdDone_Click();
        // The name is valid and the other prices are untouched, so the one message must come from
        // the box under test. Matching the whole list also proves that nothing else was said.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(editor && editor->isVisible());
        // The typed text stays in the box for correction, and no row has been written.
        QCOMPARE(priceBox->text(), typed);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST")).toInt(), 0);

        // A number, or a text that begins with one, passes this check.
        priceBox->setText(QStringLiteral("500"));
        editor->cmdDone_Click();
        // Only this message is counted, and it must not come a second time. Anything else Done may
        // say about 500 in one of these boxes does not matter here.
        QCOMPARE(messages.texts().count(message), 1);
    }

    void editingATestShowsAndMovesItsFields()
    {
        Catalogue c;
        // The text after "=" is the field's formula. Fields are numbered from 1, so Ratio divides
        // B1 Cholesterol by B2 HDL, which for the document below is 200 / 50 = 4.00.
        const qint32 id = c.addTest(QStringLiteral("Lipid Profile"),
                                    {QStringLiteral("Cholesterol"), QStringLiteral("HDL"),
                                     QStringLiteral("LDL"), QStringLiteral("Ratio=B1/B2")});
        const qint32 doc = c.addDocument(
            id, {QStringLiteral("200"), QStringLiteral("50"), QStringLiteral("120"), QStringLiteral("4.00")});
        // The statement has no WHERE clause because this is the only row. Each value must come
        // back in its display form: 7 as "7.00", B as Biochemistry and S as Special.
        c.exec(
            QStringLiteral("UPDATE TESTMST SET TESTMST_Rate = 7, TESTMST_TestType = 'B', SpecialTest = 'S'"));
        MessageRecorder messages;
        frmTestList list;
        list.selectRowBlock(0);
        list.cmdEdit_Click();
        QPointer<frmTestMaster> editor = list.findChild<frmTestMaster *>();
        QVERIFY(editor);
        QCOMPARE(editor->txtRate->text(), QStringLiteral("7.00"));
        QCOMPARE(editor->cboCategory->currentText(), QStringLiteral("Biochemistry"));
        QCOMPARE(editor->cboTestType->currentText(), QStringLiteral("Special"));
        QCOMPARE(editor->grdFields->rowCount(), 4);
        editor->resize(760, 520);
        shoot(&list, QStringLiteral("frmTestList"));
        shoot(editor, QStringLiteral("frmTestMaster"));

        // Up on the first row does nothing; Down on the HDL row moves it below LDL.
        editor->grdFields->setCurrentCell(0, 0);
        editor->cmdUp_Click();
        QCOMPARE(editor->grdFields->item(0, 0)->text(), QStringLiteral("Cholesterol"));
        editor->grdFields->setCurrentCell(1, 0);
        editor->cmdDown_Click();
        // The current row moves along with the field, so pressing Down again would carry the same
        // field further.
        QCOMPARE(editor->grdFields->currentRow(), 2);
        QCOMPARE(editor->grdFields->item(2, 0)->text(), QStringLiteral("HDL"));
        // HDL went from field 2 to field 3, so B2 in the formula became B3. Without this
        // renumbering Ratio would divide by LDL.
        QCOMPARE(editor->objTest.Fields.at(3).formula, QStringLiteral("B1/B3"));
        editor->cmdDone_Click();
        QCOMPARE(messages.shown.size(), 0);
        // Stored results follow their fields when the save renumbers them: HDL's 50 moves from 2
        // to 3 and LDL's 120 from 3 to 2, while the results at 1 and 4 stay put.
        QCOMPARE(c.results(doc), (QMap<int, QString>{{1, QStringLiteral("200")},
                                                     {2, QStringLiteral("120")},
                                                     {3, QStringLiteral("50")},
                                                     {4, QStringLiteral("4.00")}}));
    }

    void aSecondEditOfATestBringsItsEditorForward()
    {
        Catalogue c;
        c.addTest(QStringLiteral("Glucose"), {QStringLiteral("Fasting")});
        c.addTest(QStringLiteral("Urea"), {QStringLiteral("Urea")});
        frmTestList list;
        list.show();
        // A closed editor can remain a child of the list until it is destroyed, so only visible
        // ones count as open.
        const auto openEditors = [&list] {
            QList<frmTestMaster *> open;
            for (frmTestMaster *e : list.findChildren<frmTestMaster *>())
                if (e->isVisible())
                    open << e;
            return open;
        };
        list.selectRowBlock(0);
        list.cmdEdit_Click();
        QCOMPARE(openEditors().size(), 1);
        QPointer<frmTestMaster> glucose = openEditors().first();
        // The unsaved 99 acts as a marker. If the second Edit reloaded the editor or replaced it,
        // the box would show the stored rate instead.
        glucose->txtRate->setText(QStringLiteral("99"));
        // The list is made the active window first; otherwise the later wait for the editor could
        // succeed without Edit having brought it forward.
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));

        list.selectRowBlock(0);
        list.cmdEdit_Click();
        QCOMPARE(openEditors(), QList<frmTestMaster *>{glucose.data()});
        QCOMPARE(glucose->txtRate->text(), QStringLiteral("99"));
        QVERIFY(QTest::qWaitForWindowActive(glucose));

        // Another test gets an editor of its own; a closed editor is opened afresh.
        list.selectRowBlock(1);
        list.cmdEdit_Click();
        QCOMPARE(openEditors().size(), 2);
        glucose->cmdCancel_Click();
        list.selectRowBlock(0);
        list.cmdEdit_Click();
        // The two are Urea's editor and a fresh one for Glucose. The cancelled editor is not shown
        // again, so its unsaved 99 cannot return.
        QCOMPARE(openEditors().size(), 2);
        QVERIFY(!openEditors().contains(glucose.data()));
    }

    void anEditorOpenedBeforeAnotherSaveIsRefusedAndStaysOpen()
    {
        Catalogue c;
        const qint32 id = c.addTest(QStringLiteral("Lipids"), {QStringLiteral("HDL"), QStringLiteral("LDL")});
        const qint32 doc = c.addDocument(id, {QStringLiteral("50"), QStringLiteral("120")});
        MessageRecorder messages;
        frmTestList list;
        list.selectRowBlock(0);
        list.cmdEdit_Click();
        QPointer<frmTestMaster> editor = list.findChild<frmTestMaster *>();
        QVERIFY(editor);
        clsTest other; // another window or workstation moves LDL up and saves
        QVERIFY(other.Fetch(id));
        // The second object is loaded from the same row and saved as an edit while the window
        // still holds the older state. moveField takes positions counted from 0, so (1, 0) puts
        // LDL before HDL.
        other.AddEditFlag = EditMode::Edit;
        other.moveField(1, 0);
        QVERIFY(other.Submit().ok());

        editor->txtRate->setText(QStringLiteral("300"));
        editor->cmdDone_Click();
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("This test was changed elsewhere; close and open it again")});
        QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->txtRate->text(), QStringLiteral("300"));
        // These are the results as the other save left them, LDL's 120 now first. The refused save
        // neither moved them back nor stored its rate of 300.
        QCOMPARE(c.results(doc), (QMap<int, QString>{{1, QStringLiteral("120")}, {2, QStringLiteral("50")}}));
        QCOMPARE(c.scalar(QStringLiteral("SELECT TESTMST_Rate FROM TESTMST")).toDouble(), 0.0);
    }

    void deletingAFieldThatFormulasNameWarnsThenAndAtSave()
    {
        Catalogue c;
        // The numbers are B1 Iron, B2 TIBC, B3 Note, B4 Saturation and B5 UIBC. Both formulas use
        // B2, and neither uses B3.
        const qint32 id = c.addTest(QStringLiteral("Iron"),
                                    {QStringLiteral("Iron"), QStringLiteral("TIBC"), QStringLiteral("Note"),
                                     QStringLiteral("Saturation=B1/B2*100"), QStringLiteral("UIBC=B2-B1")});
        MessageRecorder messages;
        frmTestList list;
        list.selectRowBlock(0);
        list.cmdEdit_Click();
        QPointer<frmTestMaster> editor = list.findChild<frmTestMaster *>();
        QVERIFY(editor);
        editor->grdFields->setCurrentCell(2, 0); // Note: no formula names it
        editor->cmdDelete_Click();
        QCOMPARE(messages.shown.size(), 0);
        editor->grdFields->setCurrentCell(1, 0); // TIBC
        editor->cmdDelete_Click();
        // Fields are numbered from 1, so B0 can never match one. It marks the lost reference; a
        // formula left with B2 would instead take whichever field moved up into that number.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("The field \"TIBC\" is used by the formulas of Saturation, UIBC. "
                                            "They now name B0 and will give no value.")});
        QCOMPARE(messages.shown.first().icon, MessageIcon::Exclamation);

        editor->cmdDone_Click();
        // The warning is repeated at save for the test as a whole, and each formula is listed with
        // the missing field it names.
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("These formulas name a field this test does not have: Saturation (B0), UIBC "
                                "(B0). They will give no value."));
        QCOMPARE(messages.shown.last().icon, MessageIcon::Exclamation);
        QVERIFY(!editor || !editor->isVisible()); // a warning: the save goes ahead
        // Field type 2 selects the formula fields. B1/B2*100 is stored as B1/B0*100 and B2-B1 as
        // B0-B1; Iron keeps its number, so B1 is unchanged.
        QCOMPARE(
            c.column(QStringLiteral("SELECT TESTDET_sFormula FROM TESTDET WHERE TESTDET_TestMasterID = ? "
                                    "AND TESTDET_FieldType = 2 ORDER BY TESTDET_FieldNo"),
                     {id}),
            (QStringList{QStringLiteral("B1/B0*100"), QStringLiteral("B0-B1")}));
    }

    void refreshListsEveryRowAndKeepsTheSearchText_data()
    {
        QTest::addColumn<bool>("profiles");
        QTest::newRow("test list") << false;
        QTest::newRow("profile list") << true;
    }
    void refreshListsEveryRowAndKeepsTheSearchText()
    {
        QFETCH(bool, profiles);
        Catalogue c;
        const QString type = profiles ? QStringLiteral("R") : QStringLiteral("P");
        c.addItem(QStringLiteral("Hb Check"), type);
        c.addItem(QStringLiteral("Lipids"), type);
        // Both lists derive from MasterList, so the search box, grid and Refresh button are
        // checked through the base class with the same steps.
        std::unique_ptr<MasterList> list;
        if (profiles)
            list = std::make_unique<frmProfileList>();
        else
            list = std::make_unique<frmTestList>();
        list->txtQs->setText(QStringLiteral("hb"));
        QCOMPARE(names(list->grid()), QStringList{QStringLiteral("Hb Check")});
        // The button is found by its object name, cmdPreview, although its caption says Refresh.
        auto *refresh = list->findChild<QPushButton *>(QStringLiteral("cmdPreview"));
        QVERIFY(refresh);
        QCOMPARE(refresh->text(), QStringLiteral("&Refresh"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Click here to Refresh the data."));
        c.addItem(QStringLiteral("Hb Electrophoresis"), type);
        refresh->click();
        // The row added behind the list's back appears, and so does Lipids, which does not match
        // "hb". Refresh reads everything and leaves the search text in its box without applying
        // it.
        QCOMPARE(names(list->grid()),
                 (QStringList{QStringLiteral("Hb Check"), QStringLiteral("Hb Electrophoresis"),
                              QStringLiteral("Lipids")}));
        QCOMPARE(list->txtQs->text(), QStringLiteral("hb"));
    }

    void closingAListAsksWhileItsEditorIsOpen_data()
    {
        QTest::addColumn<bool>("profiles");
        QTest::addColumn<bool>("close");
        QTest::newRow("test editor, kept") << false << false;
        QTest::newRow("test editor, closed") << false << true;
        QTest::newRow("profile editor, kept") << true << false;
        QTest::newRow("profile editor, closed") << true << true;
    }
    // The two lists need separate paths. The test editor stays open after cmdAdd_Click returns, so
    // the list is closed from the test body; the profile editor runs inside cmdAdd_Click, so the
    // list has to be closed from within the driver.
    void closingAListAsksWhileItsEditorIsOpen()
    {
        QFETCH(bool, profiles);
        QFETCH(bool, close);
        Catalogue c;
        c.addTest(QStringLiteral("Sugar"));
        const QString question = QStringLiteral("An editor opened from this list is still open; what it has "
                                                "not saved will be lost. Close the list and the editor?");
        MessageRecorder messages;
        messages.answer = close ? QMessageBox::Yes : QMessageBox::No;
        if (!profiles) {
            frmTestList list;
            list.show();
            list.cmdAdd_Click();
            QPointer<frmTestMaster> editor = list.findChild<frmTestMaster *>();
            QVERIFY(editor && editor->isVisible());
            editor->txtTestName->setText(QStringLiteral("Glucose"));
            list.close();
            QCOMPARE(messages.texts(), QStringList{question});
            QCOMPARE(messages.shown.first().icon, MessageIcon::Question);
            QCOMPARE(list.isVisible(), !close);
            QCOMPARE(editor && editor->isVisible(), !close);
            // After No the editor must still work, so it is completed and saved. That also closes
            // it, leaving no open editor for the second close of the list.
            if (!close) {
                editor->cmdDone_Click();
                QCOMPARE(c.column(QStringLiteral("SELECT TESTMST_Name FROM TESTMST ORDER BY 1")),
                         (QStringList{QStringLiteral("Glucose"), QStringLiteral("Sugar")}));
            }
            // With no editor open the list closes without a word.
            list.show();
            list.close();
            QVERIFY(!list.isVisible());
            // The count is still the one from the first close, so the second close asked nothing.
            QCOMPARE(messages.shown.size(), 1);
            return;
        }
        frmProfileList list;
        list.show();
        bool rejected = false;
        bool openWhileAsked = false;
        WindowDriver drive([&](QWidget *w) {
            auto *editor = qobject_cast<frmProfileMaster *>(w);
            // The rejected signal shows that closing the list dismissed the editor, and it tells
            // the steps below whether the editor may still be used.
            QObject::connect(editor, &QDialog::rejected, editor, [&] { rejected = true; });
            editor->txtTestName->setText(QStringLiteral("Diabetic"));
            // cmdAdd_Click is still running at this point. If the list vanished here, that call
            // would return into a closed window, so the list's visibility is noted right after the
            // request.
            list.close();
            openWhileAsked = list.isVisible();
            // Done is pressed only if the editor was kept. After a Yes it has been rejected
            // already, and its unsaved profile must not reach the table.
            if (!rejected)
                editor->cmdDone_Click();
            return editor->result();
        });
        list.cmdAdd_Click();
        QCOMPARE(messages.texts(), QStringList{question});
        // The list waits for its editor to return before it closes.
        QVERIFY(openWhileAsked);
        QCOMPARE(rejected, close);
        QCOMPARE(list.isVisible(), !close);
        QCOMPARE(c.column(QStringLiteral("SELECT TESTMST_Name FROM TESTMST WHERE Type = 'R'")),
                 close ? QStringList{} : QStringList{QStringLiteral("Diabetic")});
    }

    void fieldEditorOffersEarlierFieldsAndChecksItsEntries()
    {
        Catalogue c;
        clsTest test;
        test.Fields = {makeField(QStringLiteral("A")), makeField(QStringLiteral("B")),
                       makeField(QStringLiteral("C"))};
        QStringList groups{QStringLiteral("Serum")};
        MessageRecorder messages;
        frmFieldType editor(&test, &groups);
        editor.AddEditFlag = EditMode::Edit;
        // Lineno counts from 0, so 2 means the third field, C. Only the fields before it are
        // offered for its formula, B1 and B2.
        editor.Lineno = 2;
        // This points into the list itself, so nothing may be added to or removed from test.Fields
        // while the editor uses it.
        editor.mObjField = &test.Fields[2];
        editor.FetchField();
        editor.setFieldType(2);
        QCOMPARE(editor.cboFields->count(), 2);
        QCOMPARE(editor.cboFields->itemText(1), QStringLiteral("B2"));
        editor.txtFieldName->setText(QStringLiteral("   "));
        editor.cmdDone_Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Field name can not be left blank")});
        editor.txtFieldName->setText(QStringLiteral("Total"));
        editor.cboFieldStyle->setCurrentIndex(-1);
        editor.cmdDone_Click();
        QCOMPARE(messages.texts().last(), QStringLiteral("Field style can not be left blank"));
        editor.cboFieldStyle->setCurrentIndex(1);
        // Only the whole part is kept: "2.5" is stored as group 2.
        editor.txtGroupNo->setText(QStringLiteral("2.5"));
        editor.txtFormula->setText(QStringLiteral("(B1+B2"));
        editor.cmdDone_Click();
        QVERIFY(
            messages.texts().last().startsWith(QLatin1String("The formula \"(B1+B2\" can not be computed")));
        // An unbalanced bracket is only warned about, and the field is stored with its formula as
        // typed. A formula that depends on its own result is refused instead, as the next test
        // shows.
        QCOMPARE(test.Fields.at(2).FieldName, QStringLiteral("Total"));
        QCOMPARE(test.Fields.at(2).GroupNo, 2);
        QCOMPARE(test.Fields.at(2).formula, QStringLiteral("(B1+B2"));
    }

    void fieldEditorRefusesAFormulaThatNeedsItsOwnResult_data()
    {
        QTest::addColumn<QStringList>("fields"); // "Name" typed, "Name=formula" a formula field
        QTest::addColumn<int>("edited");         // field number, 0 adds a field
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("refusal"); // the cycle as named, empty when Done takes it
        QTest::newRow("itself") << QStringList{"Hb", "Total"} << 2 << "B1+B2"
                                << "B2 Total \u2192 B2 Total";
        QTest::newRow("through two fields") << QStringList{"WBC", "Ratio=B3", "Index"} << 3 << "B1 - B2"
                                            << "B3 Index \u2192 B2 Ratio \u2192 B3 Index";
        // R would need P (B2), P needs Q (B3) and Q needs R (B4). The chain is named from the
        // edited field until it comes back to it.
        QTest::newRow("through three fields") << QStringList{"A", "P=B3*2", "Q=(B4+1)", "R"} << 4 << "B2/B1"
                                              << "B4 R \u2192 B2 P \u2192 B3 Q \u2192 B4 R";
        // The new field will be the third, and X already names B3. The cycle therefore exists
        // before the field does and has to be found from the number it is about to get.
        QTest::newRow("a new field that a formula names already") << QStringList{"A", "X=B3"} << 0 << "B2*2"
                                                                  << "B3 New \u2192 B2 X \u2192 B3 New";
        // From R the way through Q returns in two steps, while going through P and then Q takes
        // three. P also leads straight back; the cycle expected here is the one through B3, which
        // stands first in the formula.
        QTest::newRow("the shortest of two cycles")
            << QStringList{"A", "P=B3+B4", "Q=B4", "R"} << 4 << "B3+B2"
            << "B4 R \u2192 B3 Q \u2192 B4 R";
        // A becomes B2, and X needs B3, but Y is typed in and needs nothing, so there is no way
        // back to A.
        QTest::newRow("a typed field ends the chain") << QStringList{"A", "X=B3", "Y"} << 1 << "B2"
                                                      << "";
        QTest::newRow("no way back") << QStringList{"A", "X=B1*2", "Y"} << 3 << "B2+B1"
                                     << "";
    }

    void fieldEditorRefusesAFormulaThatNeedsItsOwnResult()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, edited);
        QFETCH(QString, formula);
        QFETCH(QString, refusal);
        Catalogue c;
        clsTest test;
        for (const QString &f : fields)
            test.Fields.append(makeField(f));
        // This copy is taken before any pointer into test.Fields. The non-const access further
        // down detaches the shared list, so the copy keeps the old values and the pointer refers
        // to the test's own data.
        const QList<clsField> before = test.Fields;
        QStringList groups;
        MessageRecorder messages;
        frmFieldType editor(&test, &groups);
        editor.show();
        if (edited == 0) {
            editor.AddEditFlag = EditMode::Add;
            // For a new field Lineno is the current count: with two fields it is 2, which makes
            // the new one number 3.
            editor.Lineno = qint16(test.Fields.size());
            editor.txtFieldName->setText(QStringLiteral("New"));
        } else {
            editor.AddEditFlag = EditMode::Edit;
            editor.Lineno = qint16(edited - 1);
            editor.mObjField = &test.Fields[edited - 1];
            editor.FetchField();
        }
        editor.setFieldType(clsField::Formula);
        // With the name and style filled in, only the formula is left for Done to object to.
        editor.cboFieldStyle->setCurrentIndex(1);
        editor.txtFormula->setText(formula);
        editor.cmdDone_Click();
        if (refusal.isEmpty()) {
            QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            QCOMPARE(test.Fields.at(edited == 0 ? test.Fields.size() - 1 : edited - 1).formula, formula);
            return;
        }
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("The formula depends on its own result: %1. "
                                                              "Change one of these formulas.")
                                                   .arg(refusal)});
        // Nothing of the field is taken; the window stays on the formula for another try.
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.tlbField->currentIndex(), 2);
        // A refused new field must not be appended, and a refused edit must leave both the formula
        // and the type as they were, even though the window already shows the formula type.
        QCOMPARE(test.Fields.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            QCOMPARE(test.Fields.at(i).formula, before.at(i).formula);
            QCOMPARE(test.Fields.at(i).FieldType, before.at(i).FieldType);
        }
    }

    void profileEditorSavesTicksInOneGo()
    {
        Catalogue c;
        const qint32 sugar = c.addTest(QStringLiteral("Sugar"));
        c.addTest(QStringLiteral("Urea"));
        MessageRecorder messages;
        frmProfileList list;
        {
            WindowDriver drive([](QWidget *w) {
                auto *editor = qobject_cast<frmProfileMaster *>(w);
                editor->txtTestName->setText(QStringLiteral("Diabetic"));
                editor->lstTests->item(0)->setCheckState(Qt::Checked); // Sugar
                editor->lstTests->item(1)->setCheckState(Qt::Checked); // Urea
                editor->lstAvailableList->setCurrentRow(1);
                QTest::keyClick(editor->lstAvailableList, Qt::Key_Delete); // unticks Urea
                editor->cmdDone_Click();
                return editor->result();
            });
            list.cmdAdd_Click();
            QCOMPARE(drive.shown, QStringList{QStringLiteral("frmProfileMaster")});
        }
        QCOMPARE(names(list.grdTestList), QStringList{QStringLiteral("Diabetic")});
        // Both tests were ticked and Urea was unticked with the Delete key before Done, so only
        // the final state of the ticks is stored.
        QCOMPARE(c.column(QStringLiteral("SELECT Testid FROM PROFDET")), QStringList{QString::number(sugar)});

        // A profile deleted meanwhile is reported and not shown.
        list.selectRowBlock(0);
        // The profile is removed directly in the table while its row is still selected in the
        // grid, so Edit starts from a row that no longer has a record.
        c.exec(QStringLiteral("DELETE FROM TESTMST WHERE Type = 'R'"));
        // This driver has no action of its own; it is there to record windows. Its empty list
        // proves that no editor was opened.
        WindowDriver none;
        list.cmdEdit_Click();
        QCOMPARE(none.shown, QStringList{});
        QCOMPARE(messages.texts().last(), QStringLiteral("This profile does not exists"));
    }

    void labelGroupEditorRefusesABlankName()
    {
        Catalogue c;
        c.addTest(QStringLiteral("Sugar"));
        MessageRecorder messages;
        frmLabelGroupList list;
        WindowDriver drive([](QWidget *w) {
            auto *editor = qobject_cast<frmGroupMaster *>(w);
            editor->txtTestName->setText(QStringLiteral("  "));
            editor->cmdDone_Click();
            // If the blank name were accepted, the driver stops at once rather than fill in a
            // closed window. The checks below would then fail, because no message and no proper
            // group would be there.
            if (!editor->isVisible() && editor->result() == QDialog::Accepted)
                return 1;
            // The prefix is typed key by key, so the box treats it as user input. Of "sx" the
            // stored row keeps a single capital S.
            QTest::keyClicks(editor->TxtPrefix, QStringLiteral("sx"));
            editor->txtTestName->setText(QStringLiteral(" Serum"));
            editor->lstTests->item(0)->setCheckState(Qt::Checked);
            editor->cmdDone_Click();
            return editor->result();
        });
        list.cmdAdd_Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please Enter The Group Name")});
        // The leading space of " Serum" is kept, unlike a test's name, which is trimmed on saving.
        // The group is stored as active.
        QCOMPARE(c.column(QStringLiteral("SELECT grpName || '|' || Prefix || '|' || Active FROM LABELGROUP")),
                 QStringList{QStringLiteral(" Serum|S|Y")});
        QCOMPARE(names(list.grdTestList), QStringList{QStringLiteral(" Serum")});
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM GROUPDET")).toInt(), 1);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the output of moc has to be included here,
// after the class it describes.
ORVANE_TEST(TestCatalogueScreens)
#include "tst_screens.moc"
