// The shared list screen of every master: grid, quick search, Add, Edit, Delete and Exit.
//
// A master declares its list instead of copying the mechanics; the edit screen is a
// MasterEdit (see MasterEdit.h). For example:
//
//     frmDoctorList::frmDoctorList(QWidget *parent)
//         : MasterList(declaration(), parent), grdDoctorList(grid()) {}
//     void frmDoctorList::LoadDoctorlist() { load(); }
//
//     MasterListDeclaration frmDoctorList::declaration()
//     {
//         MasterListDeclaration d;
//         d.formName = "frmDoctorList"; d.caption = "Doctor"; d.title = "List of Doctors";
//         d.gridName = "grdDoctorList";
//         d.columns = {{QString(), 0}, {"Doctor Name", 37.6}};   // column 1 the key, never seen
//         d.rows = listRows(DoctorStore::listSql());                   // the store owns the query
//         d.refusal = [](QSqlDatabase db, qint32 id) { return DoctorStore(db).deleteRefusal(id); };
//         d.remove = [](QSqlDatabase db, qint32 id) { return DoctorStore(db).remove(id); };
//         d.editor = [](QWidget *parent) { return new frmDoctor(parent); };
//         d.helpTopic = 1010;
//         d.focusGridOnActivate = true;
//         return d;
//     }
//
// Departures are fields of the declaration (search mode, no confirmation, silent without a
// row, modeless editor, when the list reloads, a Refresh button, asking before closing over
// an open editor); extra buttons go into buttonColumn().
#pragma once

#include "MasterEdit.h"
#include "Seams.h"
#include "platform/base/Result.h"

#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace orvane {

struct MasterColumn
{
    QString heading;
    double widthChars = 0; // 0: never seen (the key)
};

// The rows of the grid, key first; `filter` is the trimmed search text of a list that
// reloads as the user types (empty otherwise).
using MasterRows = std::function<Result<QList<QStringList>>(QSqlDatabase db, const QString &filter)>;
// Rows of a fixed query.
MasterRows listRows(const QString &sql);
// Rows of a query with one `?` that takes "begins with the filter" (write %1 ? ESCAPE '\'): %1
// becomes the connection's LIKE that ignores case, as SQLite's LIKE does.
MasterRows prefixRows(const QString &sql);

// A delete the master refuses, with its own message.
struct DeleteRefusal
{
    QString text;
    QString title; // empty: the program's title
    MessageIcon icon = MessageIcon::Information;
};

enum class QuickSearchMode {
    SelectFirstMatch, // select the first row that begins with the text; refuse the last character
    ReloadByPrefix,   // reload the rows that begin with the trimmed text
    None,             // no search box
};

enum class ListReload {
    AfterSave,         // when the edit screen's Done has saved
    AfterEditorCloses, // whenever the edit screen returns, Cancel too
    AtOnce,            // as soon as a modeless edit screen is shown, and after each of its saves
};

struct MasterListDeclaration
{
    QString formName;
    QString caption;
    QString title;
    QString gridName;
    QList<MasterColumn> columns;
    MasterRows rows;
    // Makes the edit screen; the list sets its mode or fetches before showing it.
    std::function<MasterEdit *(QWidget *parent)> editor;
    // A use check before the delete: a refusal, nothing to go ahead, or a failure.
    std::function<Result<std::optional<DeleteRefusal>>(QSqlDatabase db, qint32 key)> refusal;
    // The delete itself, all its rows in one transaction.
    std::function<Result<>(QSqlDatabase db, qint32 key)> remove;
    QString confirmation = QStringLiteral("Do you want to delete this record ?"); // empty: none
    QuickSearchMode search = QuickSearchMode::SelectFirstMatch;
    bool silentWithoutRow = false; // Edit and Delete without an active row say nothing
    bool modelessEditor = false;
    ListReload reload = ListReload::AfterSave;
    bool focusGridOnActivate = false;
    int helpTopic = 0; // 0: no F1 help
    QString addCaption = QStringLiteral("&Add");
    QString searchTip, addTip, editTip, deleteTip, exitTip;
    // A "&Refresh" button of this object name above Exit (empty: none). It lists every row
    // again whatever the search box holds; the box keeps its text.
    QString refreshName;
    QString refreshTip;
    // Closing the list while an editor it opened is still open asks first; Yes closes both.
    bool askBeforeClosingEditors = false;
};

class MasterList : public QWidget
{
    Q_OBJECT
public:
    explicit MasterList(MasterListDeclaration declaration, QWidget *parent = nullptr);
    ~MasterList() override;

    // Refills the grid (the load method); false after a shown failure.
    bool load();
    // Refills the grid with every row, as if the search box were empty.
    bool refresh();

    QTableWidget *grid() const { return m_grid; }
    // The active row (0-based), -1 when there is none.
    int activeRow() const;
    qint32 keyAt(int row) const;
    // Selects a whole row as a block and makes it the active one.
    void selectRowBlock(int row);
    const MasterListDeclaration &declaration() const { return m_declaration; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtQs = nullptr; // null when the list has no search
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdExit = nullptr;
    // The declared Refresh button; null when the list has none.
    QPushButton *refreshButton() const { return m_refresh; }

    // The question asked when the list closes over an open editor.
    static QString openEditorQuestion();

    void cmdAdd_Click();
    virtual void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdExit_Click();
    void txtQs_Change();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Where a master adds its own buttons (above Exit).
    QVBoxLayout *buttonColumn() const { return m_buttons; }
    // Shows a prepared edit screen as the declaration says and reloads as it says.
    void showEditor(MasterEdit *editor);

private:
    void noRecordSelected();
    bool loadFiltered(const QString &filter);
    // The modeless editors still shown and the modal one running.
    QList<MasterEdit *> openEditors() const;

    MasterListDeclaration m_declaration;
    QTableWidget *m_grid = nullptr;
    QVBoxLayout *m_buttons = nullptr;
    QPushButton *m_refresh = nullptr;
    QList<QPointer<MasterEdit>> m_modeless;
    QPointer<MasterEdit> m_modal;
    bool m_closeWhenEditorReturns = false;
    bool m_tabOrderSet = false;
};

// Odd rows (the first, third ...) on the tooltip colour, even rows white, all text black.
void paintAlternateRows(QTableWidget *grid);

} // namespace orvane
