// The picker's modal window: search, keys, layout and the chosen row.
#include "frmValpick.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Runs the picker's dialog, a search box above a grid with two buttons. Button, Enter and double
// click choose through cmdSelect_Click, while Escape and reject go through cmdCancel_Click; both
// settle Fields before done ends the modal call, so the caller reads Fields afterwards. The search
// and the active row use the first visible column. Requested column widths are kept apart from the
// widths on display, so that spare room can be worked out afresh at each resize. Layout is
// calculated in twips and converted at the window's DPI.
constexpr int kTwipsPerInch = 1440;
} // namespace

frmValpick::frmValpick(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmValpick"));
    // No system menu and no close button: the window closes by Select or Cancel only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral(" "));
    setModal(true);
    setSizeGripEnabled(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);

    txtValpick = new QLineEdit(this);
    txtValpick->setObjectName(QStringLiteral("txtValpick"));

    grdValpick = new QTableWidget(this);
    grdValpick->setObjectName(QStringLiteral("grdValpick"));
    grdValpick->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdValpick->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdValpick->setSelectionMode(QAbstractItemView::SingleSelection);
    // The callers set the widths of their columns; fillGridWidth only widens the last visible one.
    grdValpick->horizontalHeader()->setStretchLastSection(false);
    grdValpick->verticalHeader()->setVisible(false);

    cmdSelect = new QPushButton(QStringLiteral("Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in the search box must do nothing, so no button is a default one.
    for (QPushButton *b : {cmdSelect, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    txtValpick->setGeometry(twipsToPixels(120), twipsToPixels(150), twipsToPixels(3585), twipsToPixels(345));
    grdValpick->setGeometry(twipsToPixels(120), twipsToPixels(570), twipsToPixels(3585), twipsToPixels(3345));
    cmdSelect->setGeometry(twipsToPixels(1620), twipsToPixels(4020), twipsToPixels(1005), twipsToPixels(375));
    cmdCancel->setGeometry(twipsToPixels(2700), twipsToPixels(4020), twipsToPixels(1005), twipsToPixels(375));
    // These sizes are a starting point: layoutControls recomputes the grid's size, the box's width
    // and the buttons' places on each resize. The top left corners of box and grid stay as set
    // here.
    resize(twipsToPixels(3825), twipsToPixels(4605));

    setTabOrder(txtValpick, grdValpick);
    setTabOrder(grdValpick, cmdSelect);
    setTabOrder(cmdSelect, cmdCancel);
    txtValpick->setFocus();

    // The window sees keys before its controls.
    for (QObject *o : {static_cast<QObject *>(txtValpick), static_cast<QObject *>(grdValpick),
                       static_cast<QObject *>(grdValpick->viewport()), static_cast<QObject *>(cmdSelect),
                       static_cast<QObject *>(cmdCancel)})
        o->installEventFilter(this);

    connect(txtValpick, &QLineEdit::textChanged, this, &frmValpick::txtValpick_Change);
    connect(cmdSelect, &QPushButton::clicked, this, &frmValpick::cmdSelect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmValpick::cmdCancel_Click);
    // The cell's position can be ignored, because the click has already made its row the current
    // one.
    connect(grdValpick, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdSelect_Click(); });
}

int frmValpick::twipsToPixels(int twips) const
{
    // At 96 DPI one pixel is 15 twips, so 120 twips give 8 pixels.
    return qRound(double(twips) * logicalDpiX() / kTwipsPerInch);
}

int frmValpick::pixelsToTwips(int pixels) const
{
    // Rounding makes the round trip inexact: at 96 DPI, 1000 twips become 67 pixels, which read
    // back as 1005.
    return qRound(double(pixels) * kTwipsPerInch / logicalDpiX());
}

int frmValpick::searchColumn() const
{
    for (int c = 0; c < grdValpick->columnCount(); ++c)
        if (!grdValpick->isColumnHidden(c))
            return c;
    // No columns, or all of them hidden; callers must test for this before using the index.
    return -1;
}

void frmValpick::activateFirstVisibleRow()
{
    const int column = searchColumn();
    for (int r = 0; r < grdValpick->rowCount(); ++r) {
        if (!grdValpick->isRowHidden(r) && column >= 0) {
            grdValpick->setCurrentCell(r, column);
            return;
        }
    }
    // With no row to activate, currentRow becomes -1, which the select paths take as no choice.
    grdValpick->setCurrentIndex(QModelIndex());
    grdValpick->clearSelection();
}

void frmValpick::txtValpick_Change()
{
    // The match is on the start of the text and ignores case: "an" keeps "Anna" but hides
    // "Joanna". An emptied box matches every row, so the whole list returns.
    const QString search = txtValpick->text().trimmed();
    // The callers hide the id column; searching it would hide every row.
    const int column = searchColumn();
    for (int r = 0; r < grdValpick->rowCount(); ++r) {
        const QTableWidgetItem *cell = column >= 0 ? grdValpick->item(r, column) : nullptr;
        const QString text = cell ? cell->text() : QString();
        grdValpick->setRowHidden(r, !text.startsWith(search, Qt::CaseInsensitive));
    }
    // A row the search hides must not stay active, or Select would return a row nobody sees.
    activateFirstVisibleRow();
}

void frmValpick::cmdSelect_Click()
{
    const int row = grdValpick->currentRow();
    if (row < 0 || row >= grdValpick->rowCount() || grdValpick->isRowHidden(row)) {
        // The dialog still ends as Accepted here, so an unset Fields, not the result code, tells
        // the caller that nothing was chosen.
        Fields.reset();
    } else {
        QStringList texts;
        for (int c = 0; c < grdValpick->columnCount(); ++c) {
            const QTableWidgetItem *cell = grdValpick->item(row, c);
            // A missing cell still adds an entry, so that position c in the list stays column c of
            // the grid.
            texts.append(cell ? cell->text() : QString());
        }
        Fields = texts;
    }
    done(QDialog::Accepted);
}

void frmValpick::cmdCancel_Click()
{
    Fields.reset();
    done(QDialog::Rejected);
}

void frmValpick::reject()
{
    // QDialog calls this for its own ways of closing, so they clear Fields too.
    cmdCancel_Click();
}

bool frmValpick::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Tested before the control is looked at, so Escape cancels from any filtered control.
    if (key->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == txtValpick) {
        // Enter takes the row the search left active, as Enter in the grid does; with no row
        // left it does nothing and the picker stays open.
        if (enter) {
            // Without this test cmdSelect_Click would close the window with no result.
            if (grdValpick->currentRow() >= 0 && !grdValpick->isRowHidden(grdValpick->currentRow()))
                cmdSelect_Click();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            // Only the focus moves; the row the search left active stays active, and the arrow
            // keys go on from there.
            grdValpick->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if ((watched == grdValpick || watched == grdValpick->viewport()) && enter) {
        // Unlike in the search box, Enter here closes the window even when no row is active,
        // leaving Fields unset.
        cmdSelect_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmValpick::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Must precede fillGridWidth, which measures the viewport that this step resizes.
    layoutControls();
    fillGridWidth();
}

void frmValpick::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fillGridWidth();
}

void frmValpick::setRequestedWidth(int column, int pixels)
{
    // Stored before fillGridWidth runs, as it measures from the request. Taking the widened width
    // instead would keep the column from shrinking again with the window.
    m_requestedWidths.insert(column, pixels);
    grdValpick->setColumnWidth(column, pixels);
    fillGridWidth();
}

int frmValpick::requestedWidth(int column) const
{
    // A column without a request counts with the width the grid gives it now.
    return m_requestedWidths.value(column, grdValpick->columnWidth(column));
}

void frmValpick::fillGridWidth()
{
    // A short last column (a doctor's name in 1000 twips) would cut the names while the grid has room.
    int last = -1;
    int used = 0;
    for (int c = 0; c < grdValpick->columnCount(); ++c) {
        if (grdValpick->isColumnHidden(c))
            continue;
        last = c;
        used += requestedWidth(c);
    }
    if (last < 0)
        return;
    const int room = grdValpick->viewport()->width() - used;
    // Requests of 100 and 67 pixels in a viewport of 239 leave 72, so the last column gets 139.
    // When the requests exceed the viewport, the room is negative and the last column keeps its
    // requested width.
    grdValpick->setColumnWidth(last, requestedWidth(last) + qMax(0, room));
}

void frmValpick::layoutControls()
{
    // At 96 DPI the starting size of 3825 by 4605 twips gives a grid 3475 wide and 3105 high, in
    // pixels 232 by 207.
    const int h = pixelsToTwips(height());
    const int w = pixelsToTwips(width());
    // A window too small for a step skips that step.
    const int gridHeight = h - 1500;
    const int gridWidth = w - 350;
    if (gridHeight > 0)
        grdValpick->resize(grdValpick->width(), twipsToPixels(gridHeight));
    if (gridWidth > 0) {
        grdValpick->resize(twipsToPixels(gridWidth), grdValpick->height());
        txtValpick->resize(grdValpick->width(), txtValpick->height());
    }
    // Read back after the resizing above, so the buttons follow the grid's actual edges, whether
    // or not a step was skipped.
    const int gridLeft = pixelsToTwips(grdValpick->x());
    const int gridRight = gridLeft + pixelsToTwips(grdValpick->width());
    const int buttonsTop = pixelsToTwips(grdValpick->y()) + pixelsToTwips(grdValpick->height()) + 30;
    const int selectWidth = pixelsToTwips(cmdSelect->width());
    const int cancelWidth = pixelsToTwips(cmdCancel->width());
    // With the grid's right edge at 3600 and both buttons 1005 wide, Cancel goes to 1560 and
    // Select to 2595, flush with the grid. The sums rely on the buttons being equally wide.
    const int cancelLeft = gridRight - cancelWidth - selectWidth - 30;
    const int selectLeft = gridRight - cancelWidth;
    // A negative position means the grid is too narrow for both buttons, and Cancel then stays
    // where it was.
    if (cancelLeft >= 0)
        cmdCancel->move(twipsToPixels(cancelLeft), twipsToPixels(buttonsTop));
    if (selectLeft >= 0)
        cmdSelect->move(twipsToPixels(selectLeft), twipsToPixels(buttonsTop));
}
