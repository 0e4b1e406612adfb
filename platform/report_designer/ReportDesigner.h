// The designer: a tool bar of item kinds and edits, the design page, the field list and the property table.
#pragma once

#include "platform/report/ReportLayoutEditor.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QToolBar;

namespace orvane {

class ReportDesignView;
class ReportFieldList;
class ReportPropertyTable;

class ReportDesigner : public QWidget
{
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget *parent = nullptr);

    ReportLayoutEditor *editor() { return &m_editor; }
    ReportDesignView *view() const { return m_view; }
    ReportFieldList *fields() const { return m_fields; }
    ReportPropertyTable *properties() const { return m_properties; }
    // By object name: "actText" ... "actBarcode", "actAlignLeft", "actDelete", "actUndo", "actAddGroup" ...
    QAction *action(const QString &name) const { return m_actions.value(name); }
    // The picture file for a new picture (a file dialog); empty places none.
    void setImageChooser(std::function<QString()> chooser);

signals:
    // An edit the layout does not take, with the reason.
    void refused(const QString &message);

private:
    QAction *addAction(QToolBar *bar, const QString &name, const QString &text, const QString &tip);
    void showSelection();
    void addGroup();
    void removeGroup();

    ReportLayoutEditor m_editor;
    ReportDesignView *m_view = nullptr;
    ReportFieldList *m_fields = nullptr;
    ReportPropertyTable *m_properties = nullptr;
    QLineEdit *m_newColumn = nullptr;
    QHash<QString, QAction *> m_actions;
};

} // namespace orvane
