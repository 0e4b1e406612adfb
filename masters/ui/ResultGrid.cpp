// The result grid of a test's fields.
#include "ResultGrid.h"

#include "core/ui/Seams.h"

namespace orvane {

// Joins the spreadsheet-like view to a ResultGridModel that the grid creates and owns as its
// parent. Columns and tests are handed to the model, while the widths go to the view; a value the
// view asks to show appears in a message box.
ResultGrid::ResultGrid(QWidget *parent) : ResultGridView(parent), m_model(new ResultGridModel(this))
{
    setRows(m_model);
    connect(this, &ResultGridView::showValueRequested, this, [this](const QString &text) {
        showMessage(text, QMessageBox::Ok, MessageIcon::Information, {}, this);
    });
}

void ResultGrid::setColumns(const QList<ResultGridModel::Column> &columns)
{
    m_model->setColumns(columns);
    QList<double> widths;
    widths.reserve(columns.size());
    for (const ResultGridModel::Column &c : columns)
        widths.append(c.widthInCharacters);
    setColumnWidths(widths);
}

void ResultGrid::setTest(const clsTest &test, qint32 documentId)
{
    m_model->setTest(test, documentId);
}

} // namespace orvane
