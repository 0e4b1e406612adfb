// The attributes of what is selected in the design (an item, a band, a group, the report and its page),
// as the file spells them, edited in place.
#pragma once

#include "platform/report/ReportLayoutEditor.h"

#include <QTableWidget>

namespace orvane {

class ReportPropertyTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit ReportPropertyTable(ReportLayoutEditor *editor, QWidget *parent = nullptr);

    // Several targets show one after another (a group's band and the group).
    void setTargets(const QList<ReportPropertyTarget> &targets);
    const QList<ReportPropertyTarget> &targets() const { return m_targets; }
    // The row of a property, -1 when it is not shown.
    int rowOf(const QString &section, const QString &name) const;
    // As if typed into the value cell; false (and `refused`) when the layout does not take it.
    bool edit(const QString &section, const QString &name, const QString &value);

signals:
    void refused(const QString &message);

private:
    void fill();
    void cellEdited(QTableWidgetItem *item);

    ReportLayoutEditor *m_editor;
    QList<ReportPropertyTarget> m_targets;
    bool m_filling = false;
    bool m_editing = false;
};

} // namespace orvane
