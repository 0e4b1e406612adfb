// The result grid's view, editors and keys.
#include "ResultGrid.h"

#include "ResultCellDelegate.h"

#include "core/ui/Seams.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace orvane {

ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent), m_model(new ResultGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new ResultCellDelegate(this));
    verticalHeader()->setVisible(false);
    // The row height is kept by the vertical header even while it is hidden.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // The beep hangs on a signal that only editValue emits, so loading stored values stays silent.
    connect(m_model, &ResultGridModel::abnormalValueEntered, this, [] { QApplication::beep(); });
    connect(m_model, &ResultGridModel::valueEdited, this, &ResultGrid::valueEdited);
}

void ResultGrid::setColumns(const QList<ResultGridModel::Column> &columns)
{
    // The model comes first, as the view can hide and size only columns the model already has.
    m_model->setColumns(columns);
    const double character = fontMetrics().averageCharWidth();
    for (int c = 0; c < columns.size(); ++c) {
        const double width = columns.at(c).widthInCharacters;
        // Set for each column both ways, so one hidden by an earlier list shows again.
        setColumnHidden(c, width <= 0);
        if (width > 0)
            setColumnWidth(c, int(width * character + 0.5));
    }
}

void ResultGrid::setTest(const clsTest &test, qint32 documentId)
{
    m_model->setTest(test, documentId);
}

// A row or column out of range, such as the -1 of a missing value column, gives an invalid index
// and leaves the current cell alone.
void ResultGrid::setActiveCell(int row, int column)
{
    const QModelIndex at = m_model->index(row, column);
    if (at.isValid())
        setCurrentIndex(at);
}

void ResultGrid::activateFirstValue()
{
    const int column = m_model->valueColumn();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->isFieldRow(r)) {
            setActiveCell(r, column);
            scrollTo(currentIndex());
            return;
        }
    }
}

bool ResultGrid::currentIsValueCell() const
{
    const QModelIndex at = currentIndex();
    // A valid index has a column of at least 0, so the answer is false when no column shows the
    // value.
    return at.isValid() && at.column() == m_model->valueColumn();
}

// F11, F12 and Enter are handled before the base class sees them, because any key passed on could
// start an editor.
void ResultGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex at = currentIndex();
    switch (event->key()) {
    case Qt::Key_F12:
        if (currentIsValueCell()) {
            // An editor still open gives its text to the cell first.
            if (QWidget *editor = indexWidget(at); editor && state() == QAbstractItemView::EditingState) {
                // This goes through the delegate to editValue, so the message shows the text just
                // typed, and the usual beep and change notice take place before it.
                commitData(editor);
                QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            showMessage(m_model->valueText(at.row()), QMessageBox::Ok, MessageIcon::Information, {}, this);
            event->accept();
            return;
        }
        break;
    case Qt::Key_F11:
        if (currentIsValueCell()) {
            // What an open editor holds is dropped with the rest.
            if (QWidget *editor = indexWidget(at); editor && state() == QAbstractItemView::EditingState)
                QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            // A locked or blank row is left unchanged, but the key still counts as handled.
            m_model->clearValue(at.row());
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

void ResultGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The editor is closed before the step to the next cell, so the current cell moves only once
    // editing has ended.
    QTableView::closeEditor(editor, hint);
    // Enter in an editor commits with this hint; Tab and Escape give others.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        enterPressed();
}

void ResultGrid::enterPressed()
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return;
    // In the last row the current cell stays where it is, and the receiver of the signal decides
    // what follows.
    if (at.row() == m_model->rowCount() - 1) {
        emit lastRowEntered();
        return;
    }
    const int column = m_model->valueColumn();
    // A locked formula cell takes no typing: go on to the next value that does, so a value
    // typed straight after Enter is not lost on a derived result.
    int next = -1;
    for (int r = at.row() + 1; r < m_model->rowCount(); ++r) {
        if (!m_model->isFieldRow(r))
            continue;
        // The first field row is kept as a fallback. From row 0, with row 1 blank, row 2 a formula
        // and row 3 a plain value, the step goes to row 3; if row 3 were a formula too, it would
        // go to row 2. With only blank rows below, nothing moves.
        if (next < 0)
            next = r;
        if (!m_model->carriesFormula(r)) {
            next = r;
            break;
        }
    }
    if (next >= 0)
        setActiveCell(next, column < 0 ? at.column() : column);
}

} // namespace orvane
