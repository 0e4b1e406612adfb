// The shape every register screen shares: period pickers, a tick list with Select All, the
// print and close buttons, F1 help, and the report window at the end of a print.
//
// A register declares its frame and keeps only what is its own, for example:
//
//     frmDailyRegister::frmDailyRegister(QWidget *parent) : RegisterFrame(declaration(), parent) {}
//     RegisterFrameDeclaration d; d.formName = "frmDailyRegister"; d.caption = "Daily Register";
//     d.startName = "dtStartDate"; ...; d.helpTopic = 1051;
//     void frmDailyRegister::printClicked() { rows = onData(...); showRegister({...}); }
#pragma once

#include "reports/RegisterLists.h"
#include "reports/RegisterPeriod.h"

#include "core/Connections.h"
#include "core/ReportPrintingRules.h"
#include "platform/base/Result.h"
#include "platform/report/ReportTable.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <utility>

class QBoxLayout;
class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

namespace orvane {

struct RegisterFrameDeclaration
{
    QString formName;
    QString caption;
    QString heading; // a title over the screen (empty: none)
    QString headingName = QStringLiteral("Label1");

    bool period = true;
    QString startName = QStringLiteral("dtpstartdate");
    QString endName = QStringLiteral("dtpenddate");
    QString startTip, endTip;
    // Leaving the end-date picker with a start after the end says so; nothing is refused.
    bool endDateCheck = false;

    QString fillName; // empty: no fill button
    QString fillCaption;
    QString fillTip;

    QString listName; // empty: no tick list
    QString listLabel;
    QString listLabelName;
    QString listTip;
    QString selectAllCaption = QStringLiteral("Select All");
    QString selectAllTip;

    QString printName = QStringLiteral("cmdOK");
    QString printTip;
    QString closeName = QStringLiteral("cmdCancel"); // "cmdCancel" (&Cancel) or "cmdExit" (E&xit)
    QString closeTip;
    int helpTopic = 0; // 0: no help
};

// What a print hands to the report window.
struct RegisterPrint
{
    QString layout;
    ReportKind kind = ReportKind::Register;
    bool companyHeader = false; // the logged-in company as table 2
    QList<std::pair<int, ReportTable>> tables;
    QMap<int, QString> parameters; // by position, 1 the first
};

class RegisterFrame : public QDialog
{
    Q_OBJECT
public:
    RegisterFrame(const RegisterFrameDeclaration &declaration, QWidget *parent = nullptr);

    QLabel *headingLabel() const { return m_heading; }
    QDateEdit *startPicker() const { return m_start; }
    QDateEdit *endPicker() const { return m_end; }
    QPushButton *fillButton() const { return m_fill; }
    QListWidget *tickList() const { return m_list; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *closeButton() const { return m_close; }

    RegisterPeriod period() const;
    // The ids of the ticked entries, in list order.
    QList<qint32> tickedIds() const;

    // Refills the tick list from listRows(); the ticks go. A failure is shown and the list stays.
    void FillList();
    // Ticks or clears every entry, as the Select All box stands.
    void SelectAll();

protected:
    virtual Result<TickEntries> listRows(const QSqlDatabase &db) const;
    virtual void fillClicked() { FillList(); }
    virtual void printClicked() = 0;

    // Room for a screen's own controls above and below the tick list.
    QBoxLayout *aboveList() const { return m_above; }
    QBoxLayout *belowList() const { return m_below; }

    // An information box with the program's title (or the one given).
    void inform(const QString &text, const QString &title = {});
    // The failure's cause, shown; the screen keeps its dates, list and ticks.
    void showFailure(const QString &message);

    // Runs `read` on the data connection, closed again afterwards.
    template <typename T, typename Read> Result<T> onData(Read &&read) const
    {
        return withData([&](QSqlDatabase db) { return Result<T>(read(db)); });
    }

    // The report window, modal; false when something failed (already shown).
    bool showRegister(const RegisterPrint &print);
    // The rows as table `table` of the print: a failure is shown; no rows show `emptyMessage`
    // (an empty one prints the empty register).
    bool printRows(const Result<ReportTable> &rows, const QString &emptyMessage, RegisterPrint print,
                   int table = 1);
    // Tab order by the layout, once a screen has added its own controls.
    void finishFrame();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkEndDate();

    RegisterFrameDeclaration m_declaration;
    QLabel *m_heading = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QPushButton *m_fill = nullptr;
    QListWidget *m_list = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
    QBoxLayout *m_above = nullptr;
    QBoxLayout *m_below = nullptr;
};

} // namespace orvane
