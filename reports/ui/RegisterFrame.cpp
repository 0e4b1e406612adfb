// The register frame: its controls, the end-date check, the tick list and the report window.
#include "RegisterFrame.h"

#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/ReportPrinting.h"
#include "core/ui/Seams.h"
#include "platform/report/ReportError.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The picker opens on Clock's current date, so a period nobody has touched starts and ends on the
// same day.
QDateEdit *makePicker(QWidget *parent, const QString &name, const QString &tip)
{
    auto *picker = new QDateEdit(Clock::today(), parent);
    picker->setObjectName(name);
    picker->setToolTip(tip);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLatin1String(ShortDateFormat));
    return picker;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in another field
    // could then click one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the window top to bottom from the declaration; the order of the addWidget and addLayout
// calls is the order on screen. The date pickers and the tick list are optional, and the methods
// that use them test m_start or m_list for null first. The list is still empty when the
// constructor ends: FillList() has to be called to load it.
RegisterFrame::RegisterFrame(const RegisterFrameDeclaration &declaration, QWidget *parent)
    : QDialog(parent), m_declaration(declaration)
{
    const RegisterFrameDeclaration &d = m_declaration;
    setObjectName(d.formName);
    setWindowTitle(d.caption);
    auto *layout = new QVBoxLayout(this);

    if (!d.heading.isEmpty()) {
        m_heading = new QLabel(d.heading, this);
        m_heading->setObjectName(d.headingName);
        setHeadingFont(m_heading, 1.4);
        m_heading->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_heading);
    }

    if (d.period) {
        auto *dates = new QGridLayout;
        m_start = makePicker(this, d.startName, d.startTip);
        m_end = makePicker(this, d.endName, d.endTip);
        auto *startLabel = new QLabel(QStringLiteral("Start Date"), this);
        auto *endLabel = new QLabel(QStringLiteral("End Date"), this);
        startLabel->setBuddy(m_start);
        endLabel->setBuddy(m_end);
        dates->addWidget(startLabel, 0, 0);
        dates->addWidget(m_start, 0, 1);
        dates->addWidget(endLabel, 1, 0);
        dates->addWidget(m_end, 1, 1);
        if (!d.fillName.isEmpty()) {
            m_fill = makeButton(this, d.fillName, d.fillCaption, d.fillTip);
            dates->addWidget(m_fill, 1, 2);
            connect(m_fill, &QPushButton::clicked, this, [this] { fillClicked(); });
        }
        dates->setColumnStretch(1, 1);
        layout->addLayout(dates);
        // Only the end picker is watched, so changing the start date alone raises no message until
        // focus next leaves the end date.
        if (d.endDateCheck)
            m_end->installEventFilter(this);
    }

    // An empty slot between the dates and the tick list; m_below is its counterpart between the
    // list and the buttons. Widgets added to either later keep that place.
    m_above = new QVBoxLayout;
    layout->addLayout(m_above);

    if (!d.listName.isEmpty()) {
        if (!d.listLabel.isEmpty()) {
            auto *label = new QLabel(d.listLabel, this);
            if (!d.listLabelName.isEmpty())
                label->setObjectName(d.listLabelName);
            layout->addWidget(label);
        }
        m_list = new QListWidget(this);
        m_list->setObjectName(d.listName);
        m_list->setToolTip(d.listTip);
        m_list->setUniformItemSizes(true);
        m_list->setMinimumSize(320, 260);
        layout->addWidget(m_list, 1);
        // Created only together with m_list, which is why SelectAll() can test m_list alone before
        // using this box.
        m_selectAll = new QCheckBox(d.selectAllCaption, this);
        m_selectAll->setObjectName(QStringLiteral("chkSelectAll"));
        m_selectAll->setToolTip(d.selectAllTip);
        // The clicked signal comes from the user's action and not from setChecked(), so setting
        // the box in code leaves the rows' ticks alone.
        connect(m_selectAll, &QCheckBox::clicked, this, &RegisterFrame::SelectAll);
        layout->addWidget(m_selectAll);
    }

    m_below = new QVBoxLayout;
    layout->addLayout(m_below);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_print = makeButton(this, d.printName, QStringLiteral("Print Previe&w"), d.printTip);
    // The button's object name picks its caption: "cmdExit" gives Exit, any other name gives
    // Cancel. Both close the dialog through reject().
    const bool exit = d.closeName == u"cmdExit";
    m_close =
        makeButton(this, d.closeName, exit ? QStringLiteral("E&xit") : QStringLiteral("&Cancel"), d.closeTip);
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, [this] { printClicked(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    setEnterAndEscapeButtons(this, nullptr, m_close);
    if (d.helpTopic > 0)
        installHelp(this, d.helpTopic);
}

// A frame without dates returns a default RegisterPeriod. Both pickers are created in the same
// branch, so testing one covers both.
RegisterPeriod RegisterFrame::period() const
{
    if (!m_start)
        return {};
    return {m_start->date(), m_end->date()};
}

// Ids come back in list order, read from the UserRole data that FillList() stores. The result is
// empty both when nothing is ticked and when the frame has no list.
QList<qint32> RegisterFrame::tickedIds() const
{
    QList<qint32> ids;
    if (!m_list)
        return ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (const QListWidgetItem *item = m_list->item(i); item->checkState() == Qt::Checked)
            ids << item->data(Qt::UserRole).toInt();
    return ids;
}

// Succeeds with no entries, which makes FillList() clear the list rather than report a failure.
Result<TickEntries> RegisterFrame::listRows(const QSqlDatabase &) const
{
    return TickEntries{};
}

// The entries are fetched before the list is touched, so a failed read shows its message and
// leaves the old rows and ticks in place. A successful one replaces every row, and all start
// unticked.
void RegisterFrame::FillList()
{
    if (!m_list)
        return;
    const Result<TickEntries> entries =
        onData<TickEntries>([this](const QSqlDatabase &db) { return listRows(db); });
    if (!entries) {
        showFailure(entries.message());
        return;
    }
    // Repainting is held back until all rows are in, so a long list is not redrawn for each one.
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (const TickEntry &entry : entries.value()) {
        auto *item = new QListWidgetItem(entry.name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, entry.id);
        m_list->addItem(item);
    }
    m_list->setUpdatesEnabled(true);
}

void RegisterFrame::SelectAll()
{
    if (!m_list)
        return;
    const Qt::CheckState state = m_selectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    m_list->setUpdatesEnabled(false);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(state);
    m_list->setUpdatesEnabled(true);
}

void RegisterFrame::inform(const QString &text, const QString &title)
{
    showMessage(text, QMessageBox::Ok, MessageIcon::Information, title, this);
}

void RegisterFrame::showFailure(const QString &message)
{
    showMessage(message, QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
}

// Tables are bound first, then parameters are set, and the preview opens last. The first step that
// fails ends the job with false, so no preview appears with part of its data.
bool RegisterFrame::showRegister(const RegisterPrint &print)
{
    ReportPrinting job(print.layout, print.kind,
                       print.companyHeader ? ReportPrinting::CompanyHeader::Bound
                                           : ReportPrinting::CompanyHeader::None);
    for (const auto &[number, rows] : print.tables)
        if (!job.bindRows(number, rows))
            return false;
    if (!job.ok())
        return false;
    for (auto it = print.parameters.begin(); it != print.parameters.end(); ++it) {
        if (const ReportError e = job.report().setParameter(it.key(), it.value()); !e.ok()) {
            showFailure(e.message());
            return false;
        }
    }
    return job.preview(this);
}

// A failed read shows its error and an empty result shows emptyMessage; both return false. With an
// empty emptyMessage, a result of no rows still goes on to the preview.
bool RegisterFrame::printRows(const Result<ReportTable> &rows, const QString &emptyMessage,
                              RegisterPrint print, int table)
{
    if (!rows) {
        showFailure(rows.message());
        return false;
    }
    if (rows.value().rowCount() == 0 && !emptyMessage.isEmpty()) {
        inform(emptyMessage);
        return false;
    }
    // print is a by-value copy, so the caller's tables stay unchanged. Prepending binds these rows
    // first: with table 0 here and table 1 already in print, the order is 0, then 1.
    print.tables.prepend({table, rows.value()});
    return showRegister(print);
}

// Kept apart from the constructor, where m_above and m_below are still empty and their widgets
// could not yet take part in the tab order.
void RegisterFrame::finishFrame()
{
    setTabOrderByLayout(this);
}

// The event is always passed on to QDialog, so the check never swallows the picker's own focus
// handling.
bool RegisterFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_end && event->type() == QEvent::FocusOut) {
        // Leaving for another window or the calendar is not leaving the picker.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            checkEndDate();
    }
    return QDialog::eventFilter(watched, event);
}

// Equal dates pass, so a one-day period is valid: 10 to 10 May is accepted, 10 to 9 May brings the
// message. Neither date is altered; focus moves to the start date for the user to correct.
void RegisterFrame::checkEndDate()
{
    if (m_start->date() <= m_end->date())
        return;
    showMessage(QStringLiteral("Start date cannot be greater than end date"), QMessageBox::Ok,
                MessageIcon::Information, QStringLiteral("Message"), this);
    m_start->setFocus(Qt::OtherFocusReason);
}

} // namespace orvane
