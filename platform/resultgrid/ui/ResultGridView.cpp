// The result grid's view, editors and keys.
#include "ResultGridView.h"

#include "ResultCellDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace orvane {

// Shows a ResultGridRows model as a table and turns keys and finished editors into moves between
// value cells or into signals for the screen. The model says which column holds the values, which
// rows are fields and which carry a formula. Enter ends in enterPressed whether it is pressed on a
// cell (keyPressEvent) or in an editor (closeEditor). Code that must stay on the cell calls
// QTableView::closeEditor directly and so passes by that override.
ResultGridView::ResultGridView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new ResultCellDelegate(this));
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setReadOnly(false);
    setTabKeyNavigation(true);
    setWordWrap(false);
}

void ResultGridView::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // An open editor is closed without a commit, so what was typed but not yet entered is dropped.
    // The edit triggers below would not close it: they govern how editing starts.
    if (readOnly && state() == EditingState)
        if (QWidget *editor = indexWidget(currentIndex()))
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void ResultGridView::setRows(ResultGridRows *rows)
{
    // The old rows lose their connections first; otherwise setting the same rows twice would beep
    // and announce each edit twice. Null rows leave the view empty.
    if (m_rows)
        disconnect(m_rows, nullptr, this, nullptr);
    m_rows = rows;
    setModel(rows);
    if (!rows)
        return;
    connect(rows, &ResultGridRows::abnormalValueEntered, this, [] { QApplication::beep(); });
    connect(rows, &ResultGridRows::valueEdited, this, &ResultGridView::valueEdited);
}

// With an average character 7 pixels wide, 18.25 gives 127.75, rounded to 128 pixels. Columns
// beyond the end of the list keep their width and visibility.
void ResultGridView::setColumnWidths(const QList<double> &widthsInCharacters)
{
    const double character = fontMetrics().averageCharWidth();
    for (int c = 0; c < widthsInCharacters.size(); ++c) {
        const double width = widthsInCharacters.at(c);
        setColumnHidden(c, width <= 0);
        if (width > 0)
            setColumnWidth(c, int(width * character + 0.5));
    }
}

void ResultGridView::setActiveCell(int row, int column)
{
    if (!m_rows)
        return;
    // A position the model does not have leaves the active cell where it was.
    const QModelIndex at = m_rows->index(row, column);
    if (at.isValid())
        setCurrentIndex(at);
}

void ResultGridView::activateFirstValue()
{
    if (!m_rows)
        return;
    const int column = m_rows->valueColumn();
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        if (m_rows->isFieldRow(r)) {
            setActiveCell(r, column);
            scrollTo(currentIndex());
            return;
        }
    }
}

bool ResultGridView::currentIsValueCell() const
{
    const QModelIndex at = currentIndex();
    return m_rows && at.isValid() && at.column() == m_rows->valueColumn();
}

void ResultGridView::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        commitData(editor);
}

void ResultGridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex at = currentIndex();
    switch (event->key()) {
    case Qt::Key_F12:
        if (currentIsValueCell()) {
            // An editor still open gives its text to the cell first.
            if (QWidget *editor = indexWidget(at); editor && state() == QAbstractItemView::EditingState) {
                // The commit comes before valueText is read, so the signal carries the text just
                // typed. NoHint and the direct base call keep the active cell in place.
                commitData(editor);
                QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            emit showValueRequested(m_rows->valueText(at.row()));
            event->accept();
            return;
        }
        break;
    case Qt::Key_F11:
        if (m_readOnly) {
            event->accept();
            return;
        }
        if (currentIsValueCell()) {
            // What an open editor holds is dropped with the rest.
            if (QWidget *editor = indexWidget(at); editor && state() == QAbstractItemView::EditingState)
                QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_rows->clearValue(at.row());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
            enterPressed();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void ResultGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base closes the editor before enterPressed moves on, so the move starts from a cell no
    // longer being edited.
    QTableView::closeEditor(editor, hint);
    // Enter in an editor commits with this hint; Tab and Escape give others.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        enterPressed();
}

void ResultGridView::enterPressed()
{
    const QModelIndex at = currentIndex();
    if (!at.isValid() || !m_rows)
        return;
    if (at.row() == m_rows->rowCount() - 1) {
        emit lastRowEntered();
        return;
    }
    const int column = m_rows->valueColumn();
    // A locked formula cell takes no typing: go on to the next value that does, so a value
    // typed straight after Enter is not lost on a derived result.
    int next = -1;
    // The first field row below is kept as a fallback, and the first one without a formula wins.
    // From row 2, with formulas in rows 3 and 4, Enter goes to row 5; if every later field row
    // carries a formula, it goes to row 3.
    for (int r = at.row() + 1; r < m_rows->rowCount(); ++r) {
        if (!m_rows->isFieldRow(r))
            continue;
        if (next < 0)
            next = r;
        if (!m_rows->carriesFormula(r)) {
            next = r;
            break;
        }
    }
    if (next >= 0)
        setActiveCell(next, column < 0 ? at.column() : column);
}

} // namespace orvane
