// The profile editor: a profile's master data and its member tests.
#pragma once

#include "core/ui/MasterEdit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace orvane {

class TestMemberLists;

class frmProfileMaster : public MasterEdit
{
    Q_OBJECT
public:
    explicit frmProfileMaster(QWidget *parent = nullptr);

    // Prepares a new profile and shows the window modally.
    void AddNew();
    // Loads a stored profile and shows the window modally; a vanished one is reported.
    void FetchProfile(qint32 profileId);

    QLineEdit *txtTestName = nullptr;
    QComboBox *cboPrintFormat = nullptr;
    QLineEdit *txtRate = nullptr;
    QLineEdit *txtReportHeading = nullptr;
    QLineEdit *txtAlias = nullptr;
    QLineEdit *txtTestCost = nullptr;
    QLineEdit *txtPercentage = nullptr;
    QLineEdit *txtLumsum = nullptr;
    QLineEdit *txtComments = nullptr;
    QCheckBox *chkActiveInactive = nullptr;
    QListWidget *lstTests = nullptr;
    QListWidget *lstAvailableList = nullptr;

protected:
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;

private:
    TestMemberLists *m_members = nullptr;
    QString m_printFormat = QStringLiteral("FORMAT01");
};

} // namespace orvane
