// The shared list and edit screens, on a small master declared by the test over its own table.
#include "Fixture.h"

#include "core/ListRows.h"
#include "core/ui/MasterList.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace orvane::test {

namespace {

// The edit screen of the test master: one name box.
class FruitEdit : public MasterEdit
{
public:
    // MasterEdit supplies cmdDone and cmdCancel; a derived screen has to put them into its own
    // layout, as here below the name box.
    explicit FruitEdit(QWidget *parent)
        : MasterEdit(QStringLiteral("frmFruit"), QStringLiteral("Fruit"), 0, parent)
    {
        txtName = new QLineEdit(this);
        txtName->setObjectName(QStringLiteral("txtName"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(txtName);
        layout->addWidget(cmdDone);
        layout->addWidget(cmdCancel);
    }
    QLineEdit *txtName;

protected:
    // Blanks alone count as empty because a trimmed copy is tested, so "   " is refused. The
    // refusal carries the message, its icon and the box it concerns; std::nullopt lets the save go
    // on to writeRecord.
    std::optional<InputRefusal> checkInput() override
    {
        if (txtName->text().trimmed().isEmpty())
            return InputRefusal{QStringLiteral("Fruit Name Can Not be left blank"), MessageIcon::Information,
                                txtName};
        return std::nullopt;
    }
    // A failed read passes its message on. A key that finds no row is no failure here: the box
    // keeps its text and the result is a success, and it is writeRecord that notices the missing
    // record.
    Result<> loadRecord(QSqlDatabase db, qint32 key) override
    {
        const auto rows =
            readRows(db, QStringLiteral("SELECT FRUIT_Name FROM FRUIT WHERE FRUIT_id = ?"), {key});
        if (!rows)
            return Result<>::failed(rows.message());
        if (!rows.value().isEmpty())
            txtName->setText(rows.value().first().value(0));
        return {};
    }
    // One method serves both modes and returns the key of the row it wrote: the new one after an
    // INSERT, the given one after an UPDATE.
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override
    {
        QSqlQuery q(db);
        if (adding) {
            q.prepare(QStringLiteral("INSERT INTO FRUIT (FRUIT_Name) VALUES (?)"));
            q.addBindValue(txtName->text());
        } else {
            q.prepare(QStringLiteral("UPDATE FRUIT SET FRUIT_Name = ? WHERE FRUIT_id = ?"));
            q.addBindValue(txtName->text());
            q.addBindValue(key);
        }
        if (!q.exec())
            return Result<qint32>::failed(q.lastError().text());
        // An UPDATE that matches no row still executes successfully, so the affected row count is
        // the one sign that the record was deleted while the screen was open.
        if (!adding && q.numRowsAffected() == 0)
            return Result<qint32>::failed(QStringLiteral("gone"));
        // FRUIT_id is declared INTEGER PRIMARY KEY, so the id of the last insert is the value of
        // that column.
        return adding ? q.lastInsertId().toInt() : key;
    }
};

// The common starting point of these tests. Each takes its own copy and changes single fields,
// such as search, reload or refusal, before it builds a MasterList from it; what is not set here
// keeps the declaration's defaults.
MasterListDeclaration fruitList()
{
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmFruitList");
    d.caption = QStringLiteral("Fruit");
    d.title = QStringLiteral("List of Fruit");
    d.gridName = QStringLiteral("grdFruitList");
    // The entries follow the order of the SELECT: the first, without a caption and 0 wide, stands
    // for FRUIT_id, the second for the name. Code that reads names from the grid therefore uses
    // column 1.
    d.columns = {{QString(), 0}, {QStringLiteral("Fruit Name"), 30}};
    // Ordering by id gives the order of insertion, on which the expected lists rely: a fruit added
    // later comes last, whatever its name.
    d.rows = listRows(QStringLiteral("SELECT FRUIT_id, FRUIT_Name FROM FRUIT ORDER BY FRUIT_id"));
    // Reports a failure just when the statement itself fails. An id that matches no row deletes
    // nothing and still counts as a success.
    d.remove = [](QSqlDatabase db, qint32 id) -> Result<> {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM FRUIT WHERE FRUIT_id = ?"));
        q.addBindValue(id);
        return q.exec() ? Result<>{} : Result<>::failed(q.lastError().text());
    };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new FruitEdit(parent); };
    return d;
}

// The names from top to bottom as the grid shows them, so one comparison checks content, order and
// row count together.
QStringList gridNames(const MasterList &list)
{
    QStringList names;
    for (int r = 0; r < list.grid()->rowCount(); ++r)
        names << list.grid()->item(r, 1)->text();
    return names;
}

} // namespace

// Each test starts with a new installation, an empty FRUIT table and a logged-in administrator. A
// test fills the table, builds a list from fruitList or a variant of it, calls the list's slots
// directly and then compares the grid with the table.
class MasterListTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchOnTheGrid_data();
    void searchOnTheGrid();
    void emptyTableRefusesEveryCharacter();
    void alternateRowColours();
    void editScreenModes();
    void doneRefusesAndCancelStoresNothing();
    void reloadPolicies_data();
    void reloadPolicies();
    void searchReloadingByPrefix_data();
    void searchReloadingByPrefix();
    void refusedDeleteKeepsTheRow();
    void deleteWithoutConfirmationAndSilentWithoutRow();
    void declaredRefreshListsEveryRow();

private:
    void addFruit(const QStringList &names);
    std::unique_ptr<Installation> m_inst;
};

void MasterListTest::init()
{
    // The installation comes first because both the table and the login need its databases. The
    // table is made over the test's own connection, beside the program's.
    m_inst = std::make_unique<Installation>();
    QVERIFY(
        m_inst->exec(QStringLiteral("CREATE TABLE FRUIT (FRUIT_id INTEGER PRIMARY KEY, FRUIT_Name TEXT)")));
    QVERIFY(logIn(QStringLiteral("admin"), QStringLiteral("secret")));
}

void MasterListTest::cleanup()
{
    // Ends the session too. The lists are locals of the test functions, so they are gone by the
    // time this runs.
    m_inst.reset();
}

// Rows get the ids 1, 2, 3 in the order given, since the table starts empty;
// refusedDeleteKeepsTheRow relies on Apex being 1. QVERIFY leaves this helper alone, so after a
// failure the calling test runs on, though it is marked as failed.
void MasterListTest::addFruit(const QStringList &names)
{
    for (const QString &name : names)
        QVERIFY(m_inst->exec(QStringLiteral("INSERT INTO FRUIT (FRUIT_Name) VALUES (?)"), {name}));
}

void MasterListTest::searchOnTheGrid_data()
{
    QTest::addColumn<QStringList>("typing"); // the box's text after each keystroke or paste
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("selected");
    QTest::newRow("a") << QStringList{"a"} << "a"
                       << "Apex";
    QTest::newRow("app: case ignored") << QStringList{"a", "ap", "app"} << "app"
                                       << "apple";
    // No name starts with "apx", so the last character goes and "ap" remains, whose first match is
    // Apex in row 0.
    QTest::newRow("apx refused") << QStringList{"a", "ap", "apx"} << "ap"
                                 << "Apex";
    // Typing "b" first moves the selection to Berry, so the return to Apex can come from nothing
    // but the clearing.
    QTest::newRow("cleared box selects row one") << QStringList{"b", ""} << ""
                                                 << "Apex";
    // Characters are dropped from the end until a name matches: Berries, Berrie, Berri, then Berr,
    // which starts Berry.
    QTest::newRow("pasted text shortened") << QStringList{"Berries"} << "Berr"
                                           << "Berry";
}

void MasterListTest::searchOnTheGrid()
{
    QFETCH(QStringList, typing);
    QFETCH(QString, kept);
    QFETCH(QString, selected);
    addFruit({QStringLiteral("Apex"), QStringLiteral("apple"), QStringLiteral("Berry")});
    MasterList list(fruitList());
    QCOMPARE(gridNames(list), (QStringList{"Apex", "apple", "Berry"}));
    // setText emits textChanged just as typing does, so each entry runs the search. The list may
    // shorten the text in turn, which is why the box is read back afterwards.
    for (const QString &text : std::as_const(typing))
        list.txtQs->setText(text);
    QCOMPARE(list.txtQs->text(), kept);
    // Rewriting the text must leave the cursor at its end, or the next keystroke would land in the
    // middle.
    QCOMPARE(list.txtQs->cursorPosition(), kept.size());
    // The found row is the selected block and the row Edit and Delete act on.
    const int row = list.activeRow();
    QCOMPARE(list.grid()->item(row, 1)->text(), selected);
    QVERIFY(list.grid()->item(row, 1)->isSelected());
    // No cell of another row may stay selected, so a search that moves on has to drop the block it
    // selected before.
    for (const QTableWidgetItem *cell : list.grid()->selectedItems())
        QCOMPARE(cell->row(), row);
}

void MasterListTest::emptyTableRefusesEveryCharacter()
{
    MasterList list(fruitList());
    QCOMPARE(list.grid()->rowCount(), 0);
    list.txtQs->setText(QStringLiteral("a"));
    QCOMPARE(list.txtQs->text(), QString());
    QCOMPARE(list.activeRow(), -1);
    MessageRecorder messages;
    // Without a callback the driver just records, and its empty list at the end proves that Edit
    // opened no window.
    WindowDriver modal;
    list.cmdEdit_Click();
    list.cmdDelete_Click();
    QCOMPARE(messages.texts(), (QStringList{"No Record Selected", "No Record Selected"}));
    QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
    QCOMPARE(messages.shown.first().title, QStringLiteral("Orvane"));
    QVERIFY(modal.shown.isEmpty());
}

void MasterListTest::alternateRowColours()
{
    addFruit({QStringLiteral("Apex"), QStringLiteral("apple"), QStringLiteral("Berry")});
    MasterList list(fruitList());
    // Odd counts from one: grid rows 0 and 2 are the first and third and take the tooltip colour,
    // row 1 is white.
    const QColor odd = list.grid()->palette().color(QPalette::ToolTipBase);
    // Looks the cell up at each call, so it can still be used after the delete has changed the
    // rows.
    auto background = [&](int row) { return list.grid()->item(row, 1)->background().color(); };
    QCOMPARE(background(0), odd);
    QCOMPARE(background(1), QColor(Qt::white));
    QCOMPARE(background(2), odd);
    QCOMPARE(list.grid()->item(1, 1)->foreground().color(), QColor(Qt::black));
    // After a delete the rows below move up and keep alternating.
    MessageRecorder messages;
    messages.answer = QMessageBox::Yes; // each delete confirmed
    list.selectRowBlock(0);
    list.cmdDelete_Click();
    // apple moves from row 1 to row 0 and so changes from white to the tooltip colour; a colour
    // kept with the record would fail here.
    QCOMPARE(gridNames(list), (QStringList{"apple", "Berry"}));
    QCOMPARE(background(0), odd);
    QCOMPARE(background(1), QColor(Qt::white));
}

void MasterListTest::editScreenModes()
{
    addFruit({QStringLiteral("Apex"), QStringLiteral("apple")});
    MasterList list(fruitList());
    QList<QPair<int, QString>> seen; // AddEditFlag and the name box as each editor was shown
    WindowDriver modal([&](QWidget *w) {
        // FruitEdit has no Q_OBJECT, so qobject_cast is not available for it. The cast holds
        // because the declaration's editor function creates nothing else.
        auto *edit = static_cast<FruitEdit *>(w);
        seen.append({edit->AddEditFlag, edit->txtName->text()});
        edit->txtName->setText(edit->AddEditFlag == MasterEdit::AddMode ? QStringLiteral("Cherry")
                                                                        : QStringLiteral("Apricot"));
        edit->cmdDone_Click();
        return edit->result();
    });
    list.cmdAdd_Click();
    QCOMPARE(gridNames(list), (QStringList{"Apex", "apple", "Cherry"}));
    // A double-click is Edit, on the active row.
    list.selectRowBlock(1);
    // Emits the grid's signal directly instead of imitating mouse clicks. The active row is set
    // first, to the same row 1.
    emit list.grid()->cellDoubleClicked(1, 1);
    // The flag is 1 for Add, with an empty box, and 2 for Edit, with the name that loadRecord
    // read.
    QCOMPARE(seen, (QList<QPair<int, QString>>{{1, QString()}, {2, QStringLiteral("apple")}}));
    QCOMPARE(gridNames(list), (QStringList{"Apex", "Apricot", "Cherry"}));
    // The reload after the save must leave the edited record active, so that a following Edit or
    // Delete acts on it.
    QCOMPARE(list.grid()->item(list.activeRow(), 1)->text(), QStringLiteral("Apricot"));
}

void MasterListTest::doneRefusesAndCancelStoresNothing()
{
    MasterList list(fruitList());
    MessageRecorder messages;
    bool stayedOpen = false;
    WindowDriver modal([&](QWidget *w) {
        auto *edit = static_cast<FruitEdit *>(w);
        edit->txtName->setText(QStringLiteral("   "));
        edit->cmdDone_Click();
        // Read between Done and Cancel: an accepted dialog would give 1 here. Afterwards Cancel
        // gives 0 too, so a later reading would prove nothing about the refusal.
        stayedOpen = edit->result() == 0;
        edit->txtName->setText(QStringLiteral("Damson"));
        edit->cmdCancel_Click();
        return edit->result();
    });
    list.cmdAdd_Click();
    QVERIFY(stayedOpen);
    QCOMPARE(messages.texts(), QStringList{"Fruit Name Can Not be left blank"});
    // Checks the table and the grid separately, since a stored Damson could be missing from a grid
    // that was not reloaded.
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM FRUIT")), 0);
    QCOMPARE(list.grid()->rowCount(), 0);
}

void MasterListTest::reloadPolicies_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("cancelReloads");
    // The flag says whether Cancel brings in the row added meanwhile. The table holds Elder in
    // both cases; the grid shows 0 rows under AfterSave and 1 under AfterEditorCloses.
    QTest::newRow("after save") << int(ListReload::AfterSave) << false;
    QTest::newRow("after the editor closes") << int(ListReload::AfterEditorCloses) << true;
}

void MasterListTest::reloadPolicies()
{
    QFETCH(int, policy);
    QFETCH(bool, cancelReloads);
    MasterListDeclaration d = fruitList();
    d.reload = ListReload(policy);
    MasterList list(d);
    // Another workstation adds a row while the editor is open; Cancel is pressed.
    WindowDriver modal([&](QWidget *w) {
        // Inserted from inside the driver, so the row appears after the list was filled and before
        // the editor closes.
        addFruit({QStringLiteral("Elder")});
        static_cast<MasterEdit *>(w)->cmdCancel_Click();
        return 0;
    });
    list.cmdAdd_Click();
    QCOMPARE(list.grid()->rowCount(), cancelReloads ? 1 : 0);
}

void MasterListTest::searchReloadingByPrefix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("empty: all") << "" << QStringList{"Apex", "apple", "Berry", "50% Plum"};
    QTest::newRow("ap, case ignored") << "ap" << QStringList{"Apex", "apple"};
    // Blanks are trimmed for the query alone; the box keeps "  be " as typed.
    QTest::newRow("trimmed") << "  be " << QStringList{"Berry"};
    QTest::newRow("a typed % matches itself") << "50%" << QStringList{"50% Plum"};
    // The telling case for the escape: as a wildcard the underscore would match the 0, and 50%
    // Plum would be listed.
    QTest::newRow("a typed _ matches itself") << "5_" << QStringList{};
    QTest::newRow("no match keeps the text") << "zz" << QStringList{};
}

void MasterListTest::searchReloadingByPrefix()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    addFruit({QStringLiteral("Apex"), QStringLiteral("apple"), QStringLiteral("Berry"),
              QStringLiteral("50% Plum")});
    MasterListDeclaration d = fruitList();
    // The mode and the row source belong together: ReloadByPrefix needs a query with a place for
    // the prefix, which prefixRows fills. The doubled backslash is a C++ escape, so the SQL names
    // a single one as its escape character.
    d.search = QuickSearchMode::ReloadByPrefix;
    d.rows = prefixRows(QStringLiteral(
        "SELECT FRUIT_id, FRUIT_Name FROM FRUIT WHERE FRUIT_Name LIKE ? ESCAPE '\\' ORDER BY FRUIT_id"));
    MasterList list(d);
    list.txtQs->setText(typed);
    QCOMPARE(gridNames(list), rows);
    // In contrast to the search on the grid, text without a match is not shortened here.
    QCOMPARE(list.txtQs->text(), typed);
}

void MasterListTest::refusedDeleteKeepsTheRow()
{
    addFruit({QStringLiteral("Apex"), QStringLiteral("apple")});
    MasterListDeclaration d = fruitList();
    // Apex was inserted first and has id 1, so it is refused and apple is not. An empty optional
    // means no objection, which is different from a failed result.
    d.refusal = [](QSqlDatabase, qint32 id) -> Result<std::optional<DeleteRefusal>> {
        if (id == 1)
            return Result<std::optional<DeleteRefusal>>(
                DeleteRefusal{QStringLiteral("Could not delete, This Fruit is used"),
                              QStringLiteral("Referential Integrity"), MessageIcon::Information});
        return Result<std::optional<DeleteRefusal>>(std::nullopt);
    };
    MasterList list(d);
    MessageRecorder messages;
    messages.answer = QMessageBox::Yes; // each delete confirmed
    list.selectRowBlock(0);
    list.cmdDelete_Click();
    // The order shows that the refusal is looked up after the user has said Yes, not before the
    // question.
    QCOMPARE(messages.texts(),
             (QStringList{"Do you want to delete this record ?", "Could not delete, This Fruit is used"}));
    QCOMPARE(messages.shown.at(0).icon, MessageIcon::Question);
    QCOMPARE(messages.shown.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(messages.shown.at(1).title, QStringLiteral("Referential Integrity"));
    QCOMPARE(gridNames(list), (QStringList{"Apex", "apple"}));
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM FRUIT")), 2);
    // The next row is not refused.
    list.selectRowBlock(1);
    list.cmdDelete_Click();
    QCOMPARE(gridNames(list), QStringList{"Apex"});
}

void MasterListTest::deleteWithoutConfirmationAndSilentWithoutRow()
{
    addFruit({QStringLiteral("Apex"), QStringLiteral("apple")});
    MasterListDeclaration d = fruitList();
    // An empty confirmation text means that no question is put, so the delete below runs at once.
    d.confirmation.clear();
    d.silentWithoutRow = true;
    MasterList list(d);
    MessageRecorder messages;
    list.selectRowBlock(1);
    list.cmdDelete_Click();
    QCOMPARE(gridNames(list), QStringList{"Apex"});
    // Leaves no active row. In the default declaration both slots would now say "No Record
    // Selected"; silentWithoutRow suppresses that.
    list.selectRowBlock(-1);
    list.cmdDelete_Click();
    list.cmdEdit_Click();
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(m_inst->count(QStringLiteral("SELECT COUNT(*) FROM FRUIT")), 1);
}

void MasterListTest::declaredRefreshListsEveryRow()
{
    addFruit({QStringLiteral("Apex"), QStringLiteral("apple"), QStringLiteral("Berry")});
    MasterListDeclaration d = fruitList();
    d.search = QuickSearchMode::ReloadByPrefix;
    d.rows = prefixRows(QStringLiteral(
        "SELECT FRUIT_id, FRUIT_Name FROM FRUIT WHERE FRUIT_Name LIKE ? ESCAPE '\\' ORDER BY FRUIT_id"));
    // Without a refreshName the list has no refresh button, so callers must expect a null pointer
    // from refreshButton.
    QVERIFY(!MasterList(d).refreshButton());
    d.refreshName = QStringLiteral("cmdRefresh");
    d.refreshTip = QStringLiteral("Click here to Refresh the data.");
    MasterList list(d);
    QPushButton *refresh = list.refreshButton();
    QVERIFY(refresh);
    QCOMPARE(refresh->objectName(), QStringLiteral("cmdRefresh"));
    QCOMPARE(refresh->text(), QStringLiteral("&Refresh"));
    QCOMPARE(refresh->toolTip(), QStringLiteral("Click here to Refresh the data."));
    list.txtQs->setText(QStringLiteral("ap"));
    QCOMPARE(gridNames(list), (QStringList{"Apex", "apple"}));
    addFruit({QStringLiteral("Apricot")});
    refresh->click();
    // Apricot also starts with "ap", but Berry shows that the button ignores the prefix and reads
    // the whole table. The box still holds "ap" afterwards, so text and rows differ until the next
    // typing.
    QCOMPARE(gridNames(list), (QStringList{"Apex", "apple", "Berry", "Apricot"}));
    QCOMPARE(list.txtQs->text(), QStringLiteral("ap"));
}

ORVANE_TEST(MasterListTest)

} // namespace orvane::test

#include "MasterListTest.moc"
