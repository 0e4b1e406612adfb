// The rate-list screen: choose a centre, edit its rates, save, delete, copy, print.
#include "frmCollectionCenterRateList.h"

#include "TwoDecimalCellDelegate.h"
#include "frmRateList.h"
#include "frmSelectCenter.h"
#include "masters/CenterStore.h"
#include "masters/PartyValues.h"
#include "masters/RateListStore.h"

#include "core/Connections.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// Edits the test rates of one centre in a grid. Choosing a centre reads its saved count and its
// rows together and refills the grid; saving walks the grid back into entries, using the test id
// kept in a hidden column, and hands the whole list to the store. Until then edits live only in
// the grid, so choosing a centre again replaces them. Save, Delete and Save As take their centre
// from the combo through chosenCenter, where 0 stands for none. Database work in this dialog goes
// through withData, and a failure is shown as a message.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them while the user is working in the grid.
    b->setAutoDefault(false);
    b->setToolTip(tip);
    return b;
}

// Leaving out Qt::ItemIsEditable keeps the key, type and name from being typed over, while the
// cell can still be selected.
QTableWidgetItem *readOnlyCell(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

// A missing value gives an empty cell, so it stays distinct from a rate or fee of zero.
QTableWidgetItem *numberCell(const std::optional<double> &value)
{
    auto *cell = new QTableWidgetItem(value ? TwoDecimalCellDelegate::cellText(*value) : QString());
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

} // namespace

frmCollectionCenterRateList::frmCollectionCenterRateList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCollectionCenterRateList"));
    setWindowTitle(QStringLiteral("Rate List"));
    Label1 = new QLabel(QStringLiteral("Rate List"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.4);
    Label2 = new QLabel(QStringLiteral("Collection Center"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cboCollectionCenter = new QComboBox(this);
    cboCollectionCenter->setObjectName(QStringLiteral("cboCollectionCenter"));
    cboCollectionCenter->setToolTip(QStringLiteral("Select a Collection Centre from List"));
    cboCollectionCenter->setMinimumContentsLength(30);
    Label2->setBuddy(cboCollectionCenter);

    grdTestList = new QTableWidget(0, 5, this);
    grdTestList->setObjectName(QStringLiteral("grdTestList"));
    grdTestList->verticalHeader()->setVisible(false);
    grdTestList->setHorizontalHeaderLabels({QString(), QStringLiteral("Test Type"),
                                            QStringLiteral("Test Name"), QStringLiteral("Rate"),
                                            QStringLiteral("Referal Fee %")});
    // Hidden from the user only: the items remain in the column, and cmdSave_Click reads the test
    // id of each row from them.
    grdTestList->setColumnHidden(KeyColumn, true);
    const int charWidth = grdTestList->fontMetrics().averageCharWidth();
    const QList<QPair<int, double>> widths{
        {TypeColumn, 8.5}, {NameColumn, 22}, {RateColumn, 9.37}, {FeeColumn, 10.25}};
    int gridWidth = 0;
    for (const auto &[column, chars] : widths) {
        // Characters of the grid's design, a little wider for Qt's cell padding.
        int width = int(chars * charWidth * 1.4 + 0.5);
        // The longest type caption is shown whole.
        if (column == TypeColumn)
            width = std::max(
                width, grdTestList->fontMetrics().horizontalAdvance(QStringLiteral("HistoPathology")) + 12);
        grdTestList->setColumnWidth(column, width);
        gridWidth += width;
    }
    grdTestList->horizontalHeader()->setStretchLastSection(true);
    grdTestList->setMinimumSize(gridWidth + 28, 360);
    grdTestList->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A view does not take ownership of its delegates, so the grid is passed as their parent to
    // have them deleted with it. Rates may go below zero here, fees run from 0 to 99.99.
    grdTestList->setItemDelegateForColumn(RateColumn,
                                          new TwoDecimalCellDelegate(-9999999.99, 9999999.99, grdTestList));
    grdTestList->setItemDelegateForColumn(FeeColumn, new TwoDecimalCellDelegate(0, 99.99, grdTestList));

    cmdSave =
        makeButton(this, "cmdSave", QStringLiteral("&Save"),
                   QStringLiteral("Click here to Save the rate of test of selected collection center."));
    cmdSaveAs = makeButton(
        this, "cmdSaveAs", QStringLiteral("Save &As"),
        QStringLiteral(
            "Click here to Copied the rate list of selected rate list to another collection center."));
    cmdDelete = makeButton(this, "cmdDelete", QStringLiteral("&Delete"),
                           QStringLiteral("Click here to Delete rate list of selected collection center."));
    CmdPrint = makeButton(this, "CmdPrint", QStringLiteral("&Print"),
                          QStringLiteral("Click here to Print rate list of selected collection center."));
    cmdCancel =
        makeButton(this, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Click here to Cancel."));

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    auto *centerRow = new QHBoxLayout;
    centerRow->addWidget(Label2);
    centerRow->addWidget(cboCollectionCenter, 1);
    layout->addLayout(centerRow, 1, 0, 1, 2);
    layout->addWidget(grdTestList, 2, 0);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdSave, cmdSaveAs, cmdDelete, CmdPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 2, 1);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // clearing the selection in code does not start a load. It also comes when the same entry is
    // chosen again, which reloads the grid.
    connect(cboCollectionCenter, &QComboBox::activated, this,
            &frmCollectionCenterRateList::cboCollectionCenter_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmCollectionCenterRateList::cmdSave_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmCollectionCenterRateList::cmdSaveAs_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCollectionCenterRateList::cmdDelete_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &frmCollectionCenterRateList::CmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCollectionCenterRateList::cmdCancel_Click);
    setEnterAndEscapeButtons(this, nullptr, cmdCancel);
    setTabOrderByLayout(this);
    installHelp(this, 1015);

    // Comes last because it needs the combo and may show a message with this dialog as parent.
    fillCenters();
}

// Clears the combo first, so after a failed read it is left empty and no centre can be chosen.
void frmCollectionCenterRateList::fillCenters()
{
    cboCollectionCenter->clear();
    Result<QList<CenterEntry>> centers = withData([&](QSqlDatabase db) { return CenterStore(db).list(); });
    if (!centers) {
        showMessage(centers.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The centre's key travels as the entry's user data; chosenCenter and the click handler read
    // it from there, not from the name.
    for (const CenterEntry &c : centers.value())
        cboCollectionCenter->addItem(c.CENTER_Name, c.CENTER_id);
    // Adding the first entry to an empty combo selects it automatically. Resetting to -1 makes the
    // user choose, and chosenCenter gives 0 until then.
    cboCollectionCenter->setCurrentIndex(-1);
}

qint32 frmCollectionCenterRateList::chosenCenter() const
{
    // Callers take 0 as no choice, so this relies on no centre having 0 as its key.
    return cboCollectionCenter->currentIndex() < 0 ? 0 : cboCollectionCenter->currentData().toInt();
}

void frmCollectionCenterRateList::cboCollectionCenter_Click(int index)
{
    if (index < 0)
        return;
    // For a user's choice this changes nothing. When the method is called directly with an index,
    // it keeps the combo, and so chosenCenter, in step with the grid being filled.
    cboCollectionCenter->setCurrentIndex(index);
    const qint32 center = cboCollectionCenter->itemData(index).toInt();
    // Starts as a successful empty list because withData hands back only one result: the lambda
    // returns the count and fills the rows by reference. If the count fails, the rows are not read
    // and the count's message is the one shown below.
    Result<QList<RateListRow>> rows = QList<RateListRow>();
    const Result<int> saved = withData([&](QSqlDatabase db) {
        Result<int> count = RateListStore(db).count(center);
        if (count)
            rows = RateListStore(db).rows(center);
        return count;
    });
    if (!saved || !rows) {
        showMessage(saved ? rows.message() : saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The count decides only whether this notice appears. The rows were already read by the same
    // call in both cases, so the grid is filled the same way after it.
    if (saved.value() == 0)
        showMessage(QStringLiteral("No ratelist found for this location, Filling data from testmaster"),
                    QMessageBox::Ok, MessageIcon::Information, {}, this);

    // Holds back repainting while the cells are replaced. Any return added before updates are
    // turned on again would leave the grid frozen.
    grdTestList->setUpdatesEnabled(false);
    grdTestList->clearContents();
    grdTestList->setRowCount(int(rows.value().size()));
    for (int r = 0; r < rows.value().size(); ++r) {
        const RateListRow &row = rows.value().at(r);
        // The table takes ownership of each item, and clearContents has already deleted the old
        // ones.
        grdTestList->setItem(r, KeyColumn, readOnlyCell(QString::number(row.testId)));
        grdTestList->setItem(r, TypeColumn, readOnlyCell(RateListStore::typeCaption(row.type)));
        grdTestList->setItem(r, NameColumn, readOnlyCell(row.name));
        grdTestList->setItem(r, RateColumn, numberCell(row.rate));
        grdTestList->setItem(r, FeeColumn, numberCell(row.discount));
    }
    grdTestList->setUpdatesEnabled(true);
}

// Sends every row of the grid, changed or not, so the store receives the full list for the centre.
void frmCollectionCenterRateList::cmdSave_Click()
{
    const qint32 center = chosenCenter();
    if (center == 0) {
        showMessage(QStringLiteral("Please Select Collection Center"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Orvane"), this);
        return;
    }
    QList<RateEntry> entries;
    entries.reserve(grdTestList->rowCount());
    for (int r = 0; r < grdTestList->rowCount(); ++r) {
        // A position without an item reads as empty text instead of dereferencing a null pointer.
        auto text = [&](int column) {
            const QTableWidgetItem *cell = grdTestList->item(r, column);
            return cell ? cell->text() : QString();
        };
        entries.append(
            {text(KeyColumn).toInt(), leadingNumber(text(RateColumn)), leadingNumber(text(FeeColumn))});
    }
    Result<> saved = withData([&](QSqlDatabase db) { return RateListStore(db).save(center, entries); });
    // All rows or none: a failure leaves the saved list as it was.
    if (!saved) {
        showMessage(QStringLiteral("The rate list was not saved: %1").arg(saved.message()), QMessageBox::Ok,
                    MessageIcon::None, {}, this);
        return;
    }
    showMessage(QStringLiteral("Rate List Saved Successfully"), QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmCollectionCenterRateList::cmdDelete_Click()
{
    const qint32 center = chosenCenter();
    // Without a chosen centre this ends silently, whereas Save and Save As ask for one.
    if (center == 0)
        return;
    // Anything but Yes, closing the question included, leaves the list in place.
    if (showMessage(QStringLiteral("This action will delete Ratelist for ") +
                        cboCollectionCenter->currentText() + QStringLiteral("\n Do you want to proceed "),
                    QMessageBox::Yes | QMessageBox::No, MessageIcon::Question, {}, this) != QMessageBox::Yes)
        return;
    Result<> removed = withData([&](QSqlDatabase db) { return RateListStore(db).remove(center); });
    if (!removed) {
        showMessage(removed.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Done only after a successful removal. Emptying the grid and the choice together means a
    // following Save asks for a centre instead of storing an empty list for the one just deleted.
    grdTestList->setRowCount(0);
    cboCollectionCenter->setCurrentIndex(-1);
}

void frmCollectionCenterRateList::cmdSaveAs_Click()
{
    const qint32 center = chosenCenter();
    if (center == 0) {
        showMessage(QStringLiteral("Please Select Collection Center"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Orvane"), this);
        return;
    }
    // The dialog lives only until this method ends, so FillCollectionCenters must finish its work
    // before returning. It is given the key of the source centre, not the rows in the grid.
    frmSelectCenter copy(this);
    copy.FillCollectionCenters(center);
}

void frmCollectionCenterRateList::CmdPrint_Click()
{
    // Opens without a check of the combo and is not passed the chosen centre.
    frmRateList report(this);
    showModal(&report);
}

void frmCollectionCenterRateList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the user starts at the choice of centre.
    cboCollectionCenter->setFocus();
}

} // namespace orvane
