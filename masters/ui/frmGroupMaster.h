// The label-group editor: a group's name, prefix and member tests.
#pragma once

#include "core/ui/MasterEdit.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace orvane {

class TestMemberLists;

class frmGroupMaster : public MasterEdit
{
    Q_OBJECT
public:
    explicit frmGroupMaster(QWidget *parent = nullptr);

    // Prepares a new group and shows the window modally.
    void AddNew();
    // Loads a stored group and shows the window modally; a vanished one is reported.
    void FetchProfile(qint32 groupId);

    QLineEdit *txtTestName = nullptr;
    QLineEdit *TxtPrefix = nullptr;
    QCheckBox *chkActiveInactive = nullptr;
    QListWidget *lstTests = nullptr;
    QListWidget *lstAvailableList = nullptr;

protected:
    std::optional<InputRefusal> checkInput() override;
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;

private:
    TestMemberLists *m_members = nullptr;
};

} // namespace orvane
