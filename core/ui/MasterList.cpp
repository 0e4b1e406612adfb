// The list screen's grid, quick search and actions, driven by a master's declaration.
#include "MasterList.h"

#include "FormUtilities.h"
#include "Help.h"
#include "core/Connections.h"
#include "core/ListRows.h"
#include "core/SqlDialect.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace orvane {

// Builds a list screen from a declaration and runs it: the constructor lays out the grid, search
// row and buttons, then fills the grid. load() and refresh() both end in loadFiltered(), which
// calls the declared rows function and puts the key in column 0, where Edit and Delete find it.
// Add and Edit prepare an editor and hand it to showEditor(), which decides how it runs and when
// the list reloads. showEditor() and closeEvent() share m_modal and m_closeWhenEditorReturns, so a
// close asked for under a modal editor is completed after that editor has returned.
MasterRows listRows(const QString &sql)
{
    return [sql](QSqlDatabase db, const QString &) { return readRows(db, sql); };
}

MasterRows prefixRows(const QString &sql)
{
    // The operator is filled in at each call because it depends on the connection's dialect; the
    // filter travels apart from the SQL text, as the value for its one placeholder.
    return [sql](QSqlDatabase db, const QString &filter) {
        return readRows(db, sql.arg(dialectOf(db).likeNoCase()), {likePrefixPattern(filter)});
    };
}

void paintAlternateRows(QTableWidget *grid)
{
    const QColor odd = grid->palette().color(QPalette::ToolTipBase);
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem *cell = grid->item(r, c)) {
                // Rows count from 0 here, so r % 2 == 0 picks the first, third and fifth rows as
                // seen on screen.
                cell->setBackground(r % 2 == 0 ? odd : QColor(Qt::white));
                cell->setForeground(QColor(Qt::black));
            }
}

namespace {
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}
} // namespace

MasterList::MasterList(MasterListDeclaration declaration, QWidget *parent)
    : QWidget(parent), m_declaration(std::move(declaration))
{
    // Refers to the member, since the parameter has already been moved from.
    const MasterListDeclaration &d = m_declaration;
    // Column 0 holds the key and column 1 is the one searched and made current, so two columns are
    // the least that works. The refusal check may be left out.
    Q_ASSERT(d.rows && d.editor && d.remove && d.columns.size() >= 2);
    setObjectName(d.formName);
    setWindowTitle(d.caption);
    // A window of its own even with a parent (a modal list over the main window).
    setWindowFlag(Qt::Window);

    Label1 = new QLabel(d.title, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.4);

    m_grid = new QTableWidget(0, int(d.columns.size()), this);
    m_grid->setObjectName(d.gridName);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    int gridWidth = 0;
    for (int c = 0; c < d.columns.size(); ++c) {
        const MasterColumn &column = d.columns.at(c);
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(column.heading));
        // A hidden column still holds its cells, so keyAt() can read the key from it; it adds
        // nothing to the grid's minimum width.
        if (column.widthChars <= 0) {
            m_grid->setColumnHidden(c, true);
        } else {
            // Adding 0.5 before the cut rounds to the nearest pixel: 37.6 characters of 7 pixels
            // give 263.2, which becomes 263.
            const int width = int(column.widthChars * charWidth + 0.5);
            m_grid->setColumnWidth(c, width);
            gridWidth += width;
        }
    }
    m_grid->setMinimumSize(gridWidth + 24, 260);

    // The grid with the search row under it, and the buttons beside both: Tab goes from the
    // grid to the search box, then down the buttons.
    auto *layout = new QGridLayout(this);
    auto *rows = new QGridLayout;
    layout->addWidget(Label1, 0, 0);
    layout->addLayout(rows, 1, 0);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(m_grid, 0, 0, 1, 2);
    // Without a search box txtQs stays null, which load() and showEvent() test for.
    if (d.search != QuickSearchMode::None) {
        Label2 = new QLabel(QStringLiteral("Quick &Search"), this);
        Label2->setObjectName(QStringLiteral("Label2"));
        txtQs = new QLineEdit(this);
        txtQs->setObjectName(QStringLiteral("txtQs"));
        if (!d.searchTip.isEmpty())
            txtQs->setToolTip(d.searchTip);
        Label2->setBuddy(txtQs);
        rows->addWidget(Label2, 1, 0);
        rows->addWidget(txtQs, 1, 1);
        connect(txtQs, &QLineEdit::textChanged, this, &MasterList::txtQs_Change);
    }

    cmdAdd = makeButton(this, "cmdAdd", d.addCaption, d.addTip);
    cmdEdit = makeButton(this, "cmdEdit", QStringLiteral("&Edit"), d.editTip);
    cmdDelete = makeButton(this, "cmdDelete", QStringLiteral("&Delete"), d.deleteTip);
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("E&xit"), d.exitTip);
    m_buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdEdit, cmdDelete})
        m_buttons->addWidget(b);
    if (!d.refreshName.isEmpty()) {
        m_refresh = makeButton(this, qPrintable(d.refreshName), QStringLiteral("&Refresh"), d.refreshTip);
        m_buttons->addWidget(m_refresh);
        connect(m_refresh, &QPushButton::clicked, this, &MasterList::refresh);
    }
    auto *outer = new QVBoxLayout;
    // The button column sits before the stretch, so buttons a master adds to it later still come
    // above Exit.
    outer->addLayout(m_buttons);
    outer->addStretch();
    outer->addWidget(cmdExit);
    layout->addLayout(outer, 1, 1);

    connect(cmdAdd, &QPushButton::clicked, this, &MasterList::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &MasterList::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &MasterList::cmdDelete_Click);
    connect(cmdExit, &QPushButton::clicked, this, &MasterList::cmdExit_Click);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdEdit_Click(); });
    setEnterAndEscapeButtons(this, nullptr, cmdExit);
    if (d.helpTopic > 0)
        installHelp(this, d.helpTopic);

    // Comes last because it needs the grid and the search box. It runs inside the base
    // constructor, so the declared rows function is called before a derived master's own members
    // exist.
    load();
}

MasterList::~MasterList() = default;

bool MasterList::load()
{
    // In SelectFirstMatch mode the typed text only moves the selection, so a reload passes an
    // empty filter and lists the rows unfiltered.
    return loadFiltered(m_declaration.search == QuickSearchMode::ReloadByPrefix && txtQs
                            ? txtQs->text().trimmed()
                            : QString());
}

bool MasterList::refresh()
{
    // The box is left alone, so in ReloadByPrefix mode the next load() narrows the list again:
    // with "Sm" in the box, refresh() lists everything, and a later save in an editor brings back
    // just the "Sm" rows.
    return loadFiltered(QString());
}

bool MasterList::loadFiltered(const QString &filter)
{
    const int current = activeRow();
    // The active record is remembered by its key, not its position, because rows can move between
    // two reads. This happens before the grid is emptied.
    const QString keep = current >= 0 ? m_grid->item(current, 0)->text() : QString();
    Result<QList<QStringList>> rows =
        withData([&](QSqlDatabase db) { return m_declaration.rows(db, filter); });
    // The grid has not been touched yet, so a failed read leaves the old rows and selection in
    // place.
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return false;
    }

    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.value().size()));
    // Falls back to the first row, or to -1 for an empty result. If key 7 was active and now
    // stands at index 5, the loop sets 5; if it is gone, 0 remains.
    int reselect = rows.value().isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.value().size(); ++r) {
        const QStringList &row = rows.value().at(r);
        // value(c) yields an empty string past the end of a short row, so no cell is left without
        // an item; values beyond the last column are dropped.
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(row.value(c)));
        if (!keep.isEmpty() && row.value(0) == keep)
            reselect = r;
    }
    paintAlternateRows(m_grid);
    m_grid->setUpdatesEnabled(true);
    selectRowBlock(reselect);
    return true;
}

int MasterList::activeRow() const
{
    const int row = m_grid->currentRow();
    // The key cell must exist too, because callers go on to read it without a test of their own.
    return row >= 0 && row < m_grid->rowCount() && m_grid->item(row, 0) ? row : -1;
}

qint32 MasterList::keyAt(int row) const
{
    const QTableWidgetItem *key = m_grid->item(row, 0);
    // Text that is not a number also gives 0, as toInt() does on failure.
    return key ? key->text().toInt() : 0;
}

void MasterList::selectRowBlock(int row)
{
    // Clearing the selection alone would leave a current row behind, and activeRow() would still
    // offer it to Edit and Delete.
    if (row < 0 || row >= m_grid->rowCount()) {
        m_grid->clearSelection();
        m_grid->setCurrentIndex(QModelIndex());
        return;
    }
    // The found row becomes the active one too, so Edit and Delete act on what is shown.
    m_grid->setCurrentCell(row, 1);
    m_grid->selectRow(row);
    // Scrolls by column 1 because column 0 is normally hidden.
    m_grid->scrollToItem(m_grid->item(row, 1));
}

void MasterList::txtQs_Change()
{
    if (m_declaration.search == QuickSearchMode::ReloadByPrefix) {
        load();
        return;
    }
    // The texts are collected in row order at each change, so the returned index is a grid row:
    // "Sm" over Adams, Smith gives 1. A negative result leaves the selection where it was.
    if (const int row = quickSearchBox(txtQs, columnTexts(m_grid, 1)); row >= 0)
        selectRowBlock(row);
}

void MasterList::noRecordSelected()
{
    if (!m_declaration.silentWithoutRow)
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
}

void MasterList::showEditor(MasterEdit *editor)
{
    // A list that reloads when its modeless editor opens shows that editor's save too.
    if (m_declaration.reload == ListReload::AfterSave || m_declaration.reload == ListReload::AtOnce)
        connect(editor, &MasterEdit::saved, this, [this] { load(); });
    // The list takes over the editor here. A modeless one deletes itself on closing; a modal one
    // is deleted below when its run ends.
    if (m_declaration.modelessEditor) {
        editor->setAttribute(Qt::WA_DeleteOnClose);
        // Pointers to deleted editors have turned null; dropping them keeps the list from growing
        // with each editor opened.
        m_modeless.removeAll(nullptr);
        m_modeless.append(editor);
        editor->show();
        if (m_declaration.reload == ListReload::AtOnce)
            load();
        return;
    }
    std::unique_ptr<MasterEdit> owned(editor);
    m_modal = editor;
    showModal(editor);
    // Cleared before the close() below, so the closeEvent() it starts finds no modal editor
    // running and does not wait a second time.
    m_modal = nullptr;
    owned.reset();
    // A close asked for while the editor ran waits until it has returned.
    if (m_closeWhenEditorReturns) {
        m_closeWhenEditorReturns = false;
        close();
        return;
    }
    // The other two modes reload whatever the editor's outcome; AfterSave has already reloaded
    // through the saved signal, and a Cancel leaves the grid as it is.
    if (m_declaration.reload != ListReload::AfterSave)
        load();
}

QList<MasterEdit *> MasterList::openEditors() const
{
    QList<MasterEdit *> open;
    // A closed editor can exist a little longer until its deferred deletion, so visibility is
    // tested as well as the pointer.
    for (const QPointer<MasterEdit> &editor : m_modeless)
        if (editor && editor->isVisible())
            open.append(editor);
    if (m_modal)
        open.append(m_modal);
    return open;
}

QString MasterList::openEditorQuestion()
{
    return QStringLiteral(
        "An editor opened from this list is still open; what it has not saved will be lost. "
        "Close the list and the editor?");
}

void MasterList::closeEvent(QCloseEvent *event)
{
    const QList<MasterEdit *> open = openEditors();
    if (!m_declaration.askBeforeClosingEditors || open.isEmpty()) {
        QWidget::closeEvent(event);
        return;
    }
    if (showMessage(openEditorQuestion(), QMessageBox::Yes | QMessageBox::No, MessageIcon::Question, {},
                    this) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // Editors are children of the list, so they would go with it; close them first.
    for (MasterEdit *editor : open)
        if (editor != m_modal)
            editor->close();
    if (m_modal) {
        // The modal editor's caller is still on the stack: close once it has returned.
        m_closeWhenEditorReturns = true;
        // Ends the editor's modal run as a cancel; showModal() then returns in showEditor(), which
        // finds the flag and calls close() again. Ignoring this event keeps the list open until
        // then.
        m_modal->reject();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MasterList::cmdAdd_Click()
{
    MasterEdit *editor = m_declaration.editor(this);
    // A fresh editor stands at None, and save() adds a record only in add mode.
    editor->AddEditFlag = MasterEdit::AddMode;
    showEditor(editor);
}

void MasterList::cmdEdit_Click()
{
    const int row = activeRow();
    if (row < 0) {
        noRecordSelected();
        return;
    }
    // Owned here until the fetch succeeds, so the early return deletes the editor; release() then
    // passes it to showEditor().
    std::unique_ptr<MasterEdit> editor(m_declaration.editor(this));
    // A record that could not be read is not offered for editing: its save would blank it.
    if (!editor->fetch(keyAt(row)))
        return;
    showEditor(editor.release());
}

void MasterList::cmdDelete_Click()
{
    const int row = activeRow();
    if (row < 0) {
        noRecordSelected();
        return;
    }
    const qint32 key = keyAt(row);
    if (!m_declaration.confirmation.isEmpty() &&
        showMessage(m_declaration.confirmation, QMessageBox::Yes | QMessageBox::No, MessageIcon::Question, {},
                    this) != QMessageBox::Yes)
        return;
    // Carries the first failure of the three steps, opening, use check or delete, so that one test
    // below reports whichever it was.
    Result<> removed;
    std::optional<DeleteRefusal> refused;
    {
        // The inner block ends this use before CloseDataConnection() runs, and the messages come
        // after both, so no connection is held while a box waits for an answer.
        ConnectionUse use{DataConnectionName};
        if (!use.ok()) {
            removed = Result<>::failed(use.message());
        } else if (m_declaration.refusal) {
            // Three outcomes: a failed check stops the delete with its message, a filled optional
            // stops it as a refusal, and an empty one lets it go ahead.
            const auto check = m_declaration.refusal(use.database(), key);
            if (!check)
                removed = Result<>::failed(check.message());
            else
                refused = check.value();
        }
        if (removed && !refused)
            removed = m_declaration.remove(use.database(), key);
    }
    CloseDataConnection();
    // A refused or failed delete leaves the row in the grid and in the table.
    if (refused) {
        showMessage(refused->text, QMessageBox::Ok, refused->icon, refused->title, this);
        return;
    }
    if (!removed) {
        showMessage(removed.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    m_grid->removeRow(row);
    // The rows below have moved up one and changed parity: after removing index 1, the old index 2
    // stands at 1 and must turn white.
    paintAlternateRows(m_grid);
}

void MasterList::cmdExit_Click()
{
    // Goes through closeEvent(), so Exit asks about open editors just as the window's own close
    // button does.
    close();
}

void MasterList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A master's own buttons join the column after this constructor; the order waits for them.
    if (!m_tabOrderSet) {
        // The order is set once, but the focus below is placed again at each showing.
        m_tabOrderSet = true;
        setTabOrderByLayout(this);
    }
    if (m_declaration.focusGridOnActivate || !txtQs)
        m_grid->setFocus();
    else
        txtQs->setFocus();
}

} // namespace orvane
