// The field help window.
#include "frmFieldHelp.h"

#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

// Shows the fields that clsTest finds for help and lets the user pick one. Fetch loads them into
// objTest and fillGrid writes them out so that grid row r is Fields[r]; the quick search and Done
// both rely on that match, so the grid must not be sorted or filtered by itself. Done copies the
// picked field and closes the window, after which the caller reads chosenField(). writeFieldRow is
// open to other grids with the same four columns.
void writeFieldRow(QTableWidget *grid, int row, const clsField &field)
{
    const QStringList texts{field.FieldName, QString::number(field.FieldType), field.NormalValues,
                            field.GroupName};
    for (int c = 0; c < texts.size(); ++c) {
        // A row just added has no items yet, so item() returns null and a new one is made, which
        // the grid then owns. An existing item only gets new text, so a row can be rewritten in
        // place.
        if (QTableWidgetItem *cell = grid->item(row, c))
            cell->setText(texts.at(c));
        else
            grid->setItem(row, c, new QTableWidgetItem(texts.at(c)));
    }
}

// Only builds the window; the grid stays empty until Fetch is called, which lets the caller deal
// with a failed read before showing anything.
frmFieldHelp::frmFieldHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFieldHelp"));
    setWindowTitle(QStringLiteral("Help"));

    grdFields = new QTableWidget(0, 4, this);
    grdFields->setObjectName(QStringLiteral("grdFields"));
    grdFields->setHorizontalHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Field Type"),
                                          QStringLiteral("Normal Values"), QStringLiteral("Group Name")});
    grdFields->verticalHeader()->setVisible(false);
    // The cells are copies of the fields in objTest, so text typed into them would never reach the
    // chosen field.
    grdFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFields->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFields->horizontalHeader()->setStretchLastSection(true);
    grdFields->setColumnWidth(0, 220);
    grdFields->setColumnWidth(2, 200);
    grdFields->setMinimumSize(640, 320);

    auto *label = new QLabel(QStringLiteral("Quick &Search"), this);
    txtQs = new QLineEdit(this);
    txtQs->setObjectName(QStringLiteral("txtQs"));
    txtQs->setToolTip(QStringLiteral("Search entered field name from the displayed list."));
    label->setBuddy(txtQs);

    // Kept as the window has them; the list always holds the laboratory's own fields.
    optOrvaneData = new QRadioButton(QStringLiteral("Orvane Data"), this);
    optOrvaneData->setObjectName(QStringLiteral("optOrvaneData"));
    optOrvaneData->setChecked(true);
    optOtherData = new QRadioButton(QStringLiteral("Other Data"), this);
    optOtherData->setObjectName(QStringLiteral("optOtherData"));

    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdDone->setToolTip(QStringLiteral("Click here to Select details of the selected test field  name."));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    // In a dialog an auto-default button takes the Enter key while it has the focus; switching
    // this off leaves Enter and Escape to the two buttons named below.
    for (QPushButton *b : {cmdDone, cmdCancel, cmdRefresh})
        b->setAutoDefault(false);

    // The list with its search row, and the buttons beside them.
    auto *layout = new QGridLayout(this);
    auto *options = new QHBoxLayout;
    options->addWidget(optOrvaneData);
    options->addWidget(optOtherData);
    options->addStretch();
    layout->addLayout(options, 0, 0);
    auto *list = new QGridLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(grdFields, 0, 0, 1, 2);
    list->addWidget(label, 1, 0);
    list->addWidget(txtQs, 1, 1);
    layout->addLayout(list, 1, 0);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdRefresh);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 1, 1);

    connect(cmdDone, &QPushButton::clicked, this, &frmFieldHelp::cmdDone_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmFieldHelp::cmdRefresh_Click);
    // The first press of a double click already makes that row current, so Done picks the row
    // under the mouse.
    connect(grdFields, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdDone_Click(); });
    connect(txtQs, &QLineEdit::textChanged, this, &frmFieldHelp::txtQs_Change);
    setEnterAndEscapeButtons(this, cmdDone, cmdCancel);
    setTabOrderByLayout(this);
    // A list to pick from: the search box first, as in the list screens.
    txtQs->setFocus();
    installHelp(this, 1016);
}

// Starts from an empty clsTest so that nothing of an earlier read remains. The grid is filled even
// when the read fails, because it must match whatever objTest.Fields now holds.
Result<> frmFieldHelp::Fetch()
{
    objTest = clsTest();
    const Result<> o = objTest.FetchHelp();
    fillGrid();
    return o;
}

void frmFieldHelp::fillGrid()
{
    grdFields->setUpdatesEnabled(false);
    // Going through 0 rows drops the old items and the current row, so a refresh can not leave a
    // selection that points at a different field.
    grdFields->setRowCount(0);
    grdFields->setRowCount(int(objTest.Fields.size()));
    for (int r = 0; r < objTest.Fields.size(); ++r)
        writeFieldRow(grdFields, r, objTest.Fields.at(r));
    grdFields->setUpdatesEnabled(true);
}

// Closes the window in any case. Without a current row currentRow() is -1, m_chosen stays empty,
// and the caller sees the same as after Cancel.
void frmFieldHelp::cmdDone_Click()
{
    const int row = grdFields->currentRow();
    if (row >= 0 && row < objTest.Fields.size())
        m_chosen = objTest.Fields.at(row);
    accept();
}

// Fetch only returns its error, so it is shown here; the window stays open and the read can be
// tried again.
void frmFieldHelp::cmdRefresh_Click()
{
    if (const Result<> o = Fetch(); !o)
        showMessage(o.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

// The names are listed in the order of the rows, so the position that the search returns is the
// grid row. A negative result leaves the current row as it was.
void frmFieldHelp::txtQs_Change()
{
    QStringList names;
    names.reserve(grdFields->rowCount());
    for (const clsField &f : std::as_const(objTest.Fields))
        names.append(f.FieldName);
    if (const int row = quickSearchBox(txtQs, names); row >= 0) {
        // This moves the current row, which is what Done reads.
        grdFields->setCurrentCell(row, 0);
        grdFields->selectRow(row);
    }
}

} // namespace orvane
