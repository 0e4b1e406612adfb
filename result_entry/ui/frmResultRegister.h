// Result register field selection: for each pathology test, the fields the register prints.
#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

class frmResultRegister : public QDialog
{
    Q_OBJECT
public:
    explicit frmResultRegister(QWidget *parent = nullptr);

    enum Column { TickColumn, TestIdColumn, FieldNoColumn, FieldNameColumn, AliasColumn, ColumnCount };

    QLabel *Label1 = nullptr;
    QTreeWidget *tvwDocuments = nullptr;
    QLineEdit *txtSearch = nullptr;
    QTableWidget *grdTests = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    // The test whose fields the grid shows; 0 until one is chosen.
    qint32 ltestid = 0;

    void FillTestNodes();
    void RefreshGrid(qint32 testId);
    void cmdOK_Click();
    // A click on a node: the shown test's ticks are saved, then the node's test is shown.
    void tvwDocuments_NodeClick(QTreeWidgetItem *node);
    void txtSearch_Change();

private:
    bool SaveRegisterFields();
    QList<qint32> tickedFields() const;
    void chooseNode(QTreeWidgetItem *node, bool onlyChangedTicks);

    // The ticks as the grid was filled, to tell whether the user changed them.
    QList<qint32> m_loadedTicks;
    bool m_searching = false;
};

} // namespace orvane
