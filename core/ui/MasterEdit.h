// The shared edit screen of every master: add or edit mode, fetch, save, Done and Cancel.
//
// A master's edit screen derives from MasterEdit, lays out its own boxes and says how one
// record is read, checked and written; the base keeps the key and the mode and runs Done:
//
//     class frmDoctor : public MasterEdit
//     {
//     public:
//         explicit frmDoctor(QWidget *parent = nullptr)
//             : MasterEdit(QStringLiteral("frmDoctor"), QStringLiteral("Doctor"), 1010, parent) { ... }
//         Result<> FetchDoctor(qint32 id) { return fetch(id); }
//         Result<> SaveDoctor() { return save(); }
//     protected:
//         std::optional<InputRefusal> checkInput() override;            // the blank-name test
//         Result<> loadRecord(QSqlDatabase db, qint32 key) override;      // DoctorStore::fetch -> boxes
//         Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override; // boxes -> store
//     };
#pragma once

#include "Seams.h"
#include "core/EditMode.h"
#include "platform/base/Result.h"

#include <QDialog>
#include <QSqlDatabase>

#include <optional>

class QPushButton;

namespace orvane {

class MasterEdit : public QDialog
{
    Q_OBJECT
public:
    static constexpr orvane::EditMode AddMode = orvane::EditMode::Add;
    static constexpr orvane::EditMode EditingMode = orvane::EditMode::Edit;

    // Add (set by the list before showing), Edit (set by the fetch), None when fresh; a save
    // adds only in Add.
    orvane::EditMode AddEditFlag = orvane::EditMode::None;
    qint32 recordKey() const { return m_key; }

    // Keeps the key, turns to edit mode and loads the record into the boxes; a record that
    // no longer exists leaves them as they are. A failure is shown and returned.
    Result<> fetch(qint32 key);
    // Adds the record in add mode, else updates the kept key's row. Shows nothing.
    Result<> save();

    QPushButton *cmdDone = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdDone_Click();
    void cmdCancel_Click();

signals:
    // After a save that went through, before the screen closes: the list reloads.
    void saved(qint32 key);

protected:
    MasterEdit(const QString &formName, const QString &caption, int helpTopic, QWidget *parent = nullptr);

    // The first time the screen opens: the Tab order follows the layout and the first box
    // has the focus.
    void showEvent(QShowEvent *event) override;

    // What Done refuses before saving.
    struct InputRefusal
    {
        QString text;
        MessageIcon icon = MessageIcon::Information;
        QWidget *focus = nullptr; // the box that gets the focus back, if any
    };
    virtual std::optional<InputRefusal> checkInput() { return std::nullopt; }
    // Fills the boxes from the record of `key`; a vanished record is not an error.
    virtual Result<> loadRecord(QSqlDatabase db, qint32 key) = 0;
    // Writes the boxes; returns the record's key (the new one when adding).
    virtual Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) = 0;

private:
    qint32 m_key = 0;
    bool m_tabOrderSet = false;
};

} // namespace orvane
