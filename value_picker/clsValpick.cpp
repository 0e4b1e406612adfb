// The value picker object: its properties are views of the window's grid.
#include "clsValpick.h"

#include "frmValpick.h"

#include "core/ui/Seams.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

// Keeps the settings of a pick in the window's own widgets: the column and caption accessors
// create the window on demand and work on it directly. Only the result is stored here, copied out
// by fillAndShow when the modal call returns and before the window is deleted. Settings therefore
// belong before PopulateValues, and the next pick starts from a blank window. Column indexes
// arrive counted from 1 and reach the grid counted from 0.
clsValpick::clsValpick() = default;
clsValpick::~clsValpick()
{
    // The QPointer is null after a finished pick or once the owner has deleted the window, and
    // then this does nothing.
    delete m_window;
}

frmValpick &clsValpick::window() const
{
    // Loaded by the first property call; a fresh window after each pick.
    if (!m_window) {
        m_window = new frmValpick(QApplication::activeWindow());
        m_window->txtValpick->clear();
    }
    return *m_window;
}

std::optional<QStringList> clsValpick::Fields() const
{
    return m_fields;
}

void clsValpick::setFields(std::optional<QStringList> fields)
{
    m_fields = std::move(fields);
}

bool clsValpick::ColHidden(int index) const
{
    return window().grdValpick->isColumnHidden(index - 1);
}

void clsValpick::setColHidden(int index, bool hidden)
{
    frmValpick &w = window();
    w.grdValpick->setColumnHidden(index - 1, hidden);
    // Writing the width back makes fillGridWidth run, since another column may now be the last
    // visible one.
    w.setRequestedWidth(index - 1, w.requestedWidth(index - 1));
}

int clsValpick::ColWidth(int index) const
{
    const frmValpick &w = window();
    return w.pixelsToTwips(w.requestedWidth(index - 1));
}

void clsValpick::setColWidth(int index, int aLength)
{
    frmValpick &w = window();
    w.setRequestedWidth(index - 1, w.twipsToPixels(aLength));
}

int clsValpick::Maxcols() const
{
    return window().grdValpick->columnCount();
}

void clsValpick::setMaxcols(int count)
{
    window().grdValpick->setColumnCount(qMax(0, count));
}

QString clsValpick::ColHeading(int index) const
{
    const QTableWidgetItem *item = window().grdValpick->horizontalHeaderItem(index - 1);
    return item ? item->text() : QString();
}

void clsValpick::setColHeading(int index, const QString &heading)
{
    QTableWidget *grid = window().grdValpick;
    // The grid takes over an item only for an existing column, so Maxcols has to be set before the
    // headings.
    if (index < 1 || index > grid->columnCount())
        return;
    grid->setHorizontalHeaderItem(index - 1, new QTableWidgetItem(heading));
}

void clsValpick::setCaption(const QVariant &vNewValue)
{
    window().setWindowTitle(vNewValue.toString());
}

void clsValpick::PopulateValues(const QList<QStringList> &rows)
{
    int fieldCount = 0;
    for (const QStringList &row : rows)
        fieldCount = qMax(fieldCount, int(row.size()));
    fillAndShow(rows, fieldCount);
}

void clsValpick::fillAndShow(const QList<QStringList> &rows, int fieldCount)
{
    frmValpick &w = window();
    QTableWidget *grid = w.grdValpick;
    // A count set earlier wins: with 3 columns, a row of 5 loses two cells and a row of 2 gets an
    // empty third.
    if (grid->columnCount() == 0)
        grid->setColumnCount(fieldCount);
    grid->setUpdatesEnabled(false);
    grid->setRowCount(int(rows.size()));
    const int columns = grid->columnCount();
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        for (int c = 0; c < columns; ++c)
            grid->setItem(r, c, new QTableWidgetItem(c < row.size() ? row.at(c) : QString()));
    }
    grid->setUpdatesEnabled(true);
    w.activateFirstVisibleRow();
    w.Fields.reset();
    w.txtValpick->setFocus();

    orvane::showModal(&w);

    m_fields = w.Fields;
    // This also nulls m_window, so the next window() call builds a new one.
    delete m_window;
}
