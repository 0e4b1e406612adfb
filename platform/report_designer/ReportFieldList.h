// The tables with their columns, the formulas and the parameters of a layout; dragged onto a band they
// become fields.
#pragma once

#include "platform/report/ReportLayoutEditor.h"

#include <QStringList>
#include <QTreeWidget>

#include <array>
#include <utility>

namespace orvane {

class ReportFieldList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ReportFieldList(ReportLayoutEditor *editor, QWidget *parent = nullptr);

    // A column the layout does not use yet, offered for dragging (table 1..3).
    void addColumn(int table, const QString &column);
    // The current entry as {table, column}, {0, formula or parameter name}; {1, ""} when none.
    std::pair<int, QString> current(const QString &kind) const;
    QStringList columns(int table) const;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;

private:
    void fill();

    ReportLayoutEditor *m_editor;
    std::array<QStringList, 3> m_extra;
};

} // namespace orvane
