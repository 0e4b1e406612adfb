// The result grid's view: one row per result value, the value column typed into as in a spreadsheet,
// over any rows that say what ResultGridRows asks.
// F12 asks to show the value cell's text (showValueRequested), F11 clears it, Enter on the last row
// announces lastRowEntered (the screen moves the focus to its save button); Enter on another row goes
// on to the value cell of the next row. An abnormal value typed in beeps.
#pragma once

#include "platform/resultgrid/ResultGridRows.h"

#include <QTableView>

namespace orvane {

class ResultGridView : public QTableView
{
    Q_OBJECT
public:
    explicit ResultGridView(QWidget *parent = nullptr);

    // The rows the view shows and edits; the view does not own them.
    void setRows(ResultGridRows *rows);
    ResultGridRows *rows() const { return m_rows; }

    // Column widths in characters of the grid's font (0 hides a column).
    void setColumnWidths(const QList<double> &widthsInCharacters);
    // The active cell by 0-based row and column.
    void setActiveCell(int row, int column);
    // The value cell of the first field row becomes active.
    void activateFirstValue();
    bool currentIsValueCell() const;
    // What is typed into an open cell editor goes into the rows (the editor stays open).
    void commitOpenEditor();
    // A read-only grid shows its values and takes no typing, picking or clearing (F11).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

signals:
    void lastRowEntered();
    void valueEdited(int row);
    // F12 on a value cell, with what the cell holds.
    void showValueRequested(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Enter on a row: the last row hands the focus on, another row moves to the next value.
    void enterPressed();

    ResultGridRows *m_rows = nullptr;
    bool m_readOnly = false;
};

} // namespace orvane
