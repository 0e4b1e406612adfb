// The company program's folder picker: a location list, a folder list, Create Folder.
#pragma once

#include <QDialog>

class DirectoryList;
class QComboBox;
class QLabel;
class QPushButton;

class frmSelect : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelect(QWidget *parent = nullptr);

    // The folder chosen with the last OK; kept from one showing to the next.
    QString DirectoryName;

    QComboBox *Drive1 = nullptr; // the mounted file systems, standing for drives
    DirectoryList *Dir1 = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdCreate = nullptr;
    QLabel *Image1 = nullptr;

public slots:
    void Drive1_Change();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdCreate_Click();

private:
    void fillDrives();
    void showError(const QString &description);
};
