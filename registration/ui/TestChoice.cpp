// The five check lists of orderable items and their quick searches.
#include "TestChoice.h"

#include "PanelControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Builds five tabbed check lists of orderable items and turns raw item changes into one signal per
// real tick. Each page pairs a list with a search box, and the list carries its type letter as a
// property, so letter and test id together identify an item. A tick set by the user or by code
// runs through itemChanged, which compares it with the state stored on the item before emitting
// tickTurned. setItems must fill the lists before the tick methods have anything to act on.
constexpr int TestIdRole = Qt::UserRole;
constexpr int TickedRole = Qt::UserRole + 1; // the tick the handling last saw

// The letter is part of the key because ids are matched per list: test 12 under "P" gives "P:12",
// and the same number under "X" gives "X:12".
QString keyOf(const QString &letter, qint32 testId)
{
    return letter + QLatin1Char(':') + QString::number(testId);
}

} // namespace

TestChoice::TestChoice(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("tab1"));
    // The tab bar is the one Tab stop of the tab control (the arrows turn the pages; Ctrl+Tab
    // belongs to the main window's frame, which turns its windows with it).
    setFocusPolicy(Qt::NoFocus);
    // QTabWidget hands its focus to the tab bar through a proxy, and a focus policy set on the
    // widget is passed on to that proxy. The bar therefore gets its own policy further down, after
    // this link is cut.
    setFocusProxy(nullptr);
    addTab(buildPage(QStringLiteral("P"), &lstLists, "lstLists", &txtList, "txtList"),
           QStringLiteral("Pathology"));
    addTab(buildPage(QStringLiteral("X"), &lstXrays, "lstXrays", &txtXList, "txtXList"),
           QStringLiteral("X - Ray"));
    addTab(buildPage(QStringLiteral("S"), &lstSonography, "lstSonography", &txtSList, "txtSList"),
           QStringLiteral("Sono"));
    addTab(buildPage(QStringLiteral("R"), &lstProfiles, "lstProfiles", &TxtPlist, "TxtPlist"),
           QStringLiteral("Profiles"));
    addTab(buildPage(QStringLiteral("H"), &lstHistoPathology, "lstHistoPathology", &txtHList, "txtHList"),
           QStringLiteral("Histo"));
    tabBar()->setFocusPolicy(Qt::TabFocus);
    // A page chosen with the mouse takes the typing into its search box; the arrows on the tab
    // bar keep turning pages.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Connected only after the pages are added, so adding the first page doesn't move the
        // focus. The bar takes focus by Tab and not by click, so focus on it means the keyboard is
        // turning the pages.
        if (tabBar()->hasFocus())
            return;
        if (QLineEdit *search = widget(index)->findChild<QLineEdit *>())
            search->setFocus(Qt::OtherFocusReason);
    });
}

QWidget *TestChoice::buildPage(const QString &letter, QListWidget **list, const char *listName,
                               QLineEdit **search, const char *searchName)
{
    auto *page = new QWidget;
    *search = panel::makeBox(page, searchName, 0);
    *list = new QListWidget(page);
    (*list)->setObjectName(QLatin1String(listName));
    (*list)->setProperty("typeLetter", letter);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(panel::makeLabel(QStringLiteral("Quick &Search"), *search, page));
    searchRow->addWidget(*search, 1);
    auto *column = new QVBoxLayout(page);
    column->addLayout(searchRow);
    column->addWidget(*list, 1);
    // The lambdas outlive this call, so they capture the widgets themselves and not the caller's
    // pointer-to-pointer arguments.
    QListWidget *l = *list;
    QLineEdit *s = *search;
    connect(l, &QListWidget::itemChanged, this, [this, l](QListWidgetItem *item) { itemChanged(l, item); });
    connect(s, &QLineEdit::textChanged, this, [this, s, l] { QuickSearch_Change(s, l); });
    return page;
}

QListWidget *TestChoice::listOf(const QString &letter) const
{
    if (letter == QLatin1String("P"))
        return lstLists;
    if (letter == QLatin1String("X"))
        return lstXrays;
    if (letter == QLatin1String("S"))
        return lstSonography;
    if (letter == QLatin1String("R"))
        return lstProfiles;
    if (letter == QLatin1String("H"))
        return lstHistoPathology;
    return nullptr;
}

QList<QListWidget *> TestChoice::lists() const
{
    return {lstLists, lstXrays, lstSonography, lstProfiles, lstHistoPathology};
}

QList<QWidget *> TestChoice::tabStops() const
{
    return {txtList,       lstLists, txtXList,    lstXrays, txtSList,
            lstSonography, TxtPlist, lstProfiles, txtHList, lstHistoPathology};
}

qint32 TestChoice::testIdOf(const QListWidgetItem *item)
{
    return item->data(TestIdRole).toInt();
}

QString TestChoice::letterOf(const QListWidget *list)
{
    return list->property("typeLetter").toString();
}

void TestChoice::setTicked(QListWidgetItem *item, bool ticked)
{
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Replaces the content of all five lists; an item whose type letter has no list is skipped. Both
// item roles start out as unticked, so the first real tick is seen as a turn.
void TestChoice::setItems(const QList<OrderableItem> &items)
{
    for (QListWidget *list : lists()) {
        // Blocks the list's own signals only; its model is a separate object and still updates the
        // view.
        const QSignalBlocker quiet(list);
        list->clear();
    }
    for (const OrderableItem &item : items) {
        QListWidget *list = listOf(item.type);
        if (!list)
            continue;
        const QSignalBlocker quiet(list);
        auto *entry = new QListWidgetItem(item.name);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setData(TestIdRole, item.testId);
        entry->setCheckState(Qt::Unchecked);
        entry->setData(TickedRole, false);
        list->addItem(entry);
    }
}

// Signals stay on here, so each item whose tick really turns emits tickTurned, while one already
// in the wanted state emits nothing. An empty set unticks everything.
void TestChoice::tickOnly(const QSet<QString> &keys)
{
    for (QListWidget *list : lists()) {
        const QString letter = letterOf(list);
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            setTicked(item, keys.contains(keyOf(letter, testIdOf(item))));
        }
    }
}

void TestChoice::untickAll()
{
    for (QListWidget *list : lists())
        for (int i = 0; i < list->count(); ++i)
            setTicked(list->item(i), false);
}

// True means the item was found, even if it was already unticked; tickTurned follows only when the
// tick turns.
bool TestChoice::untick(const QString &letter, qint32 testId)
{
    QListWidget *list = listOf(letter);
    if (!list)
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (testIdOf(list->item(i)) == testId) {
            setTicked(list->item(i), false);
            return true;
        }
    return false;
}

void TestChoice::itemChanged(QListWidget *list, QListWidgetItem *item)
{
    const bool ticked = item->checkState() == Qt::Checked;
    if (item->data(TickedRole).toBool() == ticked)
        return;                        // a change of the item other than its tick
    // Stored before the signal goes out, so a receiver may turn the tick back. If it unticks a
    // just ticked item, the nested call finds true stored against an unticked box and reports that
    // turn as well.
    item->setData(TickedRole, ticked); // raises itemChanged again, which the line above ends
    emit tickTurned(list, item, ticked);
}

// Selects the first item, in list order, that begins with the typed text, ignoring case; it moves
// the selection and leaves the ticks alone. With "Glucose" listed, "glx" matches nothing, is cut
// to "gl", and the nested search selects "Glucose". The cutting ends at a match or at the empty
// text, which clears the current row.
void TestChoice::QuickSearch_Change(QLineEdit *box, QListWidget *list)
{
    const QString text = box->text();
    if (text.isEmpty()) {
        list->setCurrentRow(-1);
        return;
    }
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(i));
            return;
        }
    // A character that matches nothing is dropped; the shorter text searches again.
    box->setText(text.left(text.size() - 1));
    // By now the nested search has finished, so the length is that of the text finally kept.
    box->setCursorPosition(int(box->text().size()));
}

} // namespace orvane
