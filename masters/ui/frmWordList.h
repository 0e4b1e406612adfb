// The chooser of one Word template among those attached to a test.
#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;

namespace orvane {

class frmWordList : public QDialog
{
    Q_OBJECT
public:
    explicit frmWordList(QWidget *parent = nullptr);

    // Empties gWordFormat and lists the names in the order given (duplicates and empty names
    // included); does not show the window.
    void FillDoc(const QStringList &fileNames);

    QTreeWidget *lstFile = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // With a name selected: gWordFormat takes it and the window closes; else nothing happens.
    void cmdOK_Click();
    // gWordFormat emptied, window closed.
    void cmdCancel_Click();
};

} // namespace orvane
