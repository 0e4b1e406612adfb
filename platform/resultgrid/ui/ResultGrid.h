// The result grid: one row per result field, the value column typed into as in a spreadsheet.
//     grid->setColumns({{Content::FieldName, {}, 18.25}, {Content::Value, "Values", 40.5}, ...});
//     grid->setTest(test);                         // or appendBlankRow / appendDocument per document
//     grid->resultModel()->setStoredValues(0, values);
// F12 shows the value cell's text in a message, F11 clears it, Enter on the last row announces
// lastRowEntered (the screen moves the focus to its save button); Enter on another row goes
// on to the value cell of the next row. An abnormal value typed in beeps.
#pragma once

#include "platform/resultgrid/ResultGridModel.h"

#include <QTableView>

namespace orvane {

class ResultGrid : public QTableView
{
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);

    ResultGridModel *resultModel() const { return m_model; }
    // Columns with their widths in characters of the grid's font (0 hides a column).
    void setColumns(const QList<ResultGridModel::Column> &columns);
    void setTest(const clsTest &test, qint32 documentId = 0);

    // The active cell by 0-based row and column.
    void setActiveCell(int row, int column);
    // The value cell of the first field row becomes active.
    void activateFirstValue();

    bool currentIsValueCell() const;

signals:
    void lastRowEntered();
    void valueEdited(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Enter on a row: the last row hands the focus on, another row moves to the next value.
    void enterPressed();

    ResultGridModel *m_model;
};

} // namespace orvane
