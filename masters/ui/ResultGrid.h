// The result grid of a test's fields: one row per result field, the value column typed into as in a
// spreadsheet (the keys are ResultGridView's; F12 shows the value in a message).
//     grid->setColumns({{Content::FieldName, {}, 18.25}, {Content::Value, "Values", 40.5}, ...});
//     grid->setTest(test);                         // or appendBlankRow / appendDocument per document
//     grid->resultModel()->setStoredValues(0, values);
#pragma once

#include "masters/ResultGridModel.h"
#include "platform/resultgrid/ui/ResultGridView.h"

namespace orvane {

class ResultGrid : public ResultGridView
{
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);

    ResultGridModel *resultModel() const { return m_model; }
    // Columns with their widths in characters of the grid's font (0 hides a column).
    void setColumns(const QList<ResultGridModel::Column> &columns);
    void setTest(const clsTest &test, qint32 documentId = 0);

private:
    ResultGridModel *m_model;
};

} // namespace orvane
