// The pathology test editor window.
#include "frmTestMaster.h"

#include "frmFieldHelp.h"
#include "frmFieldType.h"
#include "masters/CatalogueNumbers.h"
#include "masters/FormulaEvaluator.h"
#include "masters/TestStore.h"

#include "core/LoginState.h"
#include "core/ui/Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace orvane {

namespace {

template <typename W> W *named(W *widget, const char *name, const QString &tip = {})
{
    widget->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        widget->setToolTip(tip);
    return widget;
}

// A push button in a dialog is auto-default unless told otherwise, and Enter in a text box could
// then press it. Switching that off keeps Enter from adding, deleting or moving a field.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = named(new QPushButton(caption, parent), name, tip);
    b->setAutoDefault(false);
    return b;
}

// The position in this list is the link to categoryLetters(): index 0 is H, index 5 (Hormones) is
// O, index 10 is Y. Both hold 11 entries, so adding or moving a name means changing the letters in
// the same place.
const QStringList Categories{QStringLiteral("Haematology"),
                             QStringLiteral("Biochemistry"),
                             QStringLiteral("Clinical Pathology"),
                             QStringLiteral("Serology"),
                             QStringLiteral("Immunology"),
                             QStringLiteral("Hormones"),
                             QStringLiteral("Tumor Markers"),
                             QStringLiteral("Hepatitis Markers"),
                             QStringLiteral("ELISA"),
                             QStringLiteral("Microbiology"),
                             QStringLiteral("Histopathology Cytology")};

} // namespace

frmTestMaster::frmTestMaster(QWidget *parent)
    : MasterEdit(QStringLiteral("frmTestMaster"), QStringLiteral("Test Master"), 1016, parent)
{
    txtTestName = named(new QLineEdit(this), "txtTestName", QStringLiteral("Enter the Name of the Test"));
    txtAlias = named(new QLineEdit(this), "txtAlias", QStringLiteral("Enter alias of Test Name"));
    txtReportHeading = named(new QLineEdit(this), "txtReportHeading",
                             QStringLiteral("eEnter the report heading of the test."));
    txtRate = named(new QLineEdit(this), "txtRate", QStringLiteral("Enter the Rate of the test."));
    txtTestCost = named(new QLineEdit(this), "txtTestCost", QStringLiteral("Enter the cost of test."));
    txtPercentage = named(new QLineEdit(this), "txtPercentage",
                          QStringLiteral("Enter the Commission of the test in percentage."));
    txtLumsum = named(new QLineEdit(this), "txtLumsum",
                      QStringLiteral("If Speacial Test enter lumsum amount for Doctor Commission."));
    txtComments =
        named(new QLineEdit(this), "txtComments", QStringLiteral("Enter the description of the Test"));
    chkActiveInactive =
        named(new QCheckBox(QStringLiteral("Active/ Inactive"), this), "chkActiveInactive",
              QStringLiteral("Select to make visible the entered test name in patient entry form."));
    cboTestType = named(new QComboBox(this), "cboTestType", QStringLiteral("Select Test Type"));
    cboTestType->addItems({QStringLiteral("Routine"), QStringLiteral("Special")});
    cboCategory = named(new QComboBox(this), "cboCategory", QStringLiteral("Select Category for test"));
    cboCategory->addItems(Categories);
    // Starts with no category chosen; takeControls then leaves TestType alone instead of storing
    // the first category unasked.
    cboCategory->setCurrentIndex(-1);
    cboPrintFormat = named(new QComboBox(this), "cboPrintFormat", QStringLiteral("Select the print format "));
    // Padding to two digits gives FORMAT01 to FORMAT99. Stored formats are looked up by this text,
    // so the spelling has to stay the same.
    for (int n = 1; n <= 99; ++n)
        cboPrintFormat->addItem(QStringLiteral("FORMAT%1").arg(n, 2, 10, QLatin1Char('0')));
    // A new test starts with the first print format.
    cboPrintFormat->setCurrentIndex(0);

    grdFields = named(new QTableWidget(0, 4, this), "grdFields",
                      QStringLiteral("Display field name and details of the selected test."));
    grdFields->setHorizontalHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Field Type"),
                                          QStringLiteral("Normal Values"), QStringLiteral("Group Name")});
    grdFields->verticalHeader()->setVisible(false);
    grdFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFields->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFields->horizontalHeader()->setStretchLastSection(true);
    grdFields->setColumnWidth(0, 200);
    grdFields->setColumnWidth(1, 80);
    grdFields->setColumnWidth(2, 180);
    grdFields->setMinimumSize(600, 240);

    cmdAddField = button(this, "cmdAddField", QStringLiteral("&Add Field"),
                         QStringLiteral("Click here to Add new test field in the test."));
    cmdEdit = button(this, "cmdEdit", QStringLiteral("&Edit Field"),
                     QStringLiteral("Click here to Edit field name for the selected  field name."));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("Delete &Field"),
                       QStringLiteral("Click here to Delete the selected field name."));
    cmdUp = button(this, "cmdUp", QStringLiteral("Up"), QStringLiteral("Move field upward"));
    cmdDown = button(this, "cmdDown", QStringLiteral("Down"), QStringLiteral("Move field downward"));
    cmdDone->setToolTip(QStringLiteral("Click here to Save the test details."));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));

    auto *form = new QGridLayout;
    // Puts a label in column c and its box in c + 1, so pairs start at columns 0 and 2. The check
    // box has its own caption and goes straight into column 3, under the right-hand boxes.
    const auto row = [this, form](int r, int c, const QString &label, QWidget *box) {
        auto *l = new QLabel(label, this);
        l->setBuddy(box);
        form->addWidget(l, r, c);
        form->addWidget(box, r, c + 1);
    };
    row(0, 0, QStringLiteral("Test Name"), txtTestName);
    row(0, 2, QStringLiteral("Alias"), txtAlias);
    row(1, 0, QStringLiteral("Report Heading"), txtReportHeading);
    row(1, 2, QStringLiteral("Print Format"), cboPrintFormat);
    row(2, 0, QStringLiteral("Rate"), txtRate);
    row(2, 2, QStringLiteral("Test Cost"), txtTestCost);
    row(3, 0, QStringLiteral("% Comm"), txtPercentage);
    row(3, 2, QStringLiteral("Lumsum Comm"), txtLumsum);
    row(4, 0, QStringLiteral("Test Category"), cboCategory);
    row(4, 2, QStringLiteral("Special/Routine"), cboTestType);
    row(5, 0, QStringLiteral("Test Comments"), txtComments);
    form->addWidget(chkActiveInactive, 5, 3);

    auto *fieldButtons = new QVBoxLayout;
    for (QPushButton *b : {cmdAddField, cmdEdit, cmdDelete, cmdUp, cmdDown})
        fieldButtons->addWidget(b);
    fieldButtons->addStretch();
    auto *fields = new QHBoxLayout;
    fields->addWidget(grdFields);
    fields->addLayout(fieldButtons);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cmdDone);
    actions->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(fields);
    layout->addLayout(actions);

    // Done saves through Submit, whose refusals carry their own icon; the base's Done is not used.
    disconnect(cmdDone, &QPushButton::clicked, this, nullptr);
    // Has to come after the disconnect above, which removes every connection from this button's
    // click to this window and would take this one with it.
    connect(cmdDone, &QPushButton::clicked, this, &frmTestMaster::cmdDone_Click);
    connect(cmdAddField, &QPushButton::clicked, this, &frmTestMaster::cmdAddField_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmTestMaster::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTestMaster::cmdDelete_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmTestMaster::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmTestMaster::cmdDown_Click);
    // The clicked row is not passed on; cmdEdit_Click reads the grid's current row, which the
    // double click has already set.
    connect(grdFields, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdEdit_Click(); });
}

// Focus is set after the base handler has run, so typing starts in the test name whatever the base
// did with the focus.
void frmTestMaster::showEvent(QShowEvent *event)
{
    MasterEdit::showEvent(event);
    txtTestName->setFocus();
}

Result<> frmTestMaster::loadRecord(QSqlDatabase db, qint32 key)
{
    // Starting from an empty clsTest keeps values and fields of an earlier test out of this one.
    // If the fetch fails, the widgets are still untouched, but objTest no longer holds what it had
    // before.
    objTest = clsTest();
    if (const Result<> o = TestStore(db).fetch(key, objTest); !o)
        return o;
    // The window keeps its own group list, which the field editors receive by pointer and share
    // from one opening to the next.
    Groups = objTest.Groups;
    txtTestName->setText(objTest.TestName);
    txtAlias->setText(objTest.TestAlias);
    txtReportHeading->setText(objTest.ReportHeading);
    txtRate->setText(FormulaEvaluator::formatTwoDecimals(objTest.TestRate));
    txtTestCost->setText(FormulaEvaluator::formatTwoDecimals(objTest.TestCost));
    txtPercentage->setText(FormulaEvaluator::formatTwoDecimals(objTest.TestPercentage));
    txtLumsum->setText(FormulaEvaluator::formatTwoDecimals(objTest.Lumsum));
    txtComments->setText(objTest.Comments);
    // The stored value is the first letter of the type. "S" selects Special at index 1 and
    // anything else selects Routine; takeControls writes back "S" or "R".
    cboTestType->setCurrentIndex(objTest.SpecialTest == QLatin1String("S") ? 1 : 0);
    // The length test matters because indexOf finds an empty string at 0, and "HB" there too,
    // which would show Haematology for both. A single "O" gives 5, Hormones; an unknown letter
    // gives -1, no selection.
    const int category = objTest.TestType.size() == 1 ? int(categoryLetters().indexOf(objTest.TestType)) : -1;
    cboCategory->setCurrentIndex(category);
    chkActiveInactive->setChecked(objTest.Active);
    // findText returns -1 for a format outside the list. The box then shows nothing, and
    // takeControls reads that as "keep the stored format".
    cboPrintFormat->setCurrentIndex(
        objTest.PrintFormat.isEmpty() ? -1 : cboPrintFormat->findText(objTest.PrintFormat));
    refillFields();
    return {};
}

Result<qint32> frmTestMaster::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    // Runs first because it also sets AddEditFlag from the window's own mode; the next lines then
    // replace that with the mode the caller asked for.
    takeControls();
    objTest.AddEditFlag = adding ? clsTest::AddMode : EditMode::Edit;
    objTest.Testid = adding ? 0 : key;
    const Result<> o = TestStore(db).submit(objTest, loginState().gCompanyId);
    if (!o.ok())
        return Result<qint32>::failed(o.message());
    // The key is read from objTest after the submit, not taken from the argument, which an add
    // does not use.
    return objTest.Testid;
}

// Rebuilds the whole grid from objTest.Fields, with repainting held back until the rows are
// complete. Dropping to zero rows also loses the current row, so a caller that wants a row
// selected must call selectField afterwards.
void frmTestMaster::refillFields()
{
    grdFields->setUpdatesEnabled(false);
    grdFields->setRowCount(0);
    grdFields->setRowCount(int(objTest.Fields.size()));
    for (int r = 0; r < objTest.Fields.size(); ++r)
        writeFieldRow(grdFields, r, objTest.Fields.at(r));
    grdFields->setUpdatesEnabled(true);
}

void frmTestMaster::selectField(int row)
{
    if (row < 0 || row >= grdFields->rowCount())
        return;
    // The handlers work from currentRow(), so the current cell has to move as well as the
    // highlight.
    grdFields->setCurrentCell(row, 0);
    grdFields->selectRow(row);
}

void frmTestMaster::cmdAddField_Click()
{
    // The editor works on objTest and Groups through pointers, so there is nothing to copy back
    // when it closes. The grid is rebuilt however it was closed.
    auto editor = std::make_unique<frmFieldType>(&objTest, &Groups, this);
    editor->AddEditFlag = EditMode::Add;
    // Rows count from 0, so the row count is the position after the last field: with three fields
    // in rows 0 to 2, the new one gets 3.
    editor->Lineno = qint16(grdFields->rowCount());
    editor->setFieldType(0);
    showModal(editor.get());
    refillFields();
}

void frmTestMaster::cmdEdit_Click()
{
    const int row = grdFields->currentRow();
    // currentRow() is -1 when nothing is current, and that must not be used as an index.
    if (row < 0 || row >= objTest.Fields.size())
        return;
    auto editor = std::make_unique<frmFieldType>(&objTest, &Groups, this);
    editor->AddEditFlag = EditMode::Edit;
    editor->Lineno = qint16(row);
    // Points into the list itself. Adding, removing or moving fields while this editor is open
    // could leave the pointer on the wrong element or on none.
    editor->mObjField = &objTest.Fields[row];
    editor->FetchField();
    showModal(editor.get());
    // The order has not changed, so one row is rewritten and the selection stays where it was.
    writeFieldRow(grdFields, row, objTest.Fields.at(row));
}

void frmTestMaster::cmdDelete_Click()
{
    const int row = grdFields->currentRow();
    if (row < 0 || row >= objTest.Fields.size())
        return;
    // The name and the formulas using the field are collected before removal; afterwards this
    // index belongs to the next field. Formulas number fields from 1, so row 2 is looked up as 3,
    // written B3.
    const QString name = objTest.Fields.at(row).FieldName;
    const QStringList naming = objTest.formulasNaming(row + 1);
    objTest.removeField(row);
    // Removing the same row from the grid keeps its rows matched to objTest.Fields without a full
    // refill.
    grdFields->removeRow(row);
    // A warning only, as the field editor warns of a formula it cannot compute.
    if (!naming.isEmpty())
        showMessage(
            QStringLiteral("The field \"%1\" is used by the formulas of %2. They now name B0 and will "
                           "give no value.")
                .arg(name, naming.join(QStringLiteral(", "))),
            QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
}

void frmTestMaster::warnAboutMissingFields()
{
    // Builds one entry for each formula reported, with its missing numbers in brackets, such as
    // "Ratio (B7, B9)", and shows them together in one message. With no entries, no message
    // appears.
    QStringList entries;
    for (const clsTest::MissingReferences &m : objTest.formulasNamingMissingFields()) {
        QStringList numbers;
        for (const int n : m.numbers)
            numbers.append(QStringLiteral("B%1").arg(n));
        entries.append(QStringLiteral("%1 (%2)").arg(m.fieldName, numbers.join(QStringLiteral(", "))));
    }
    if (!entries.isEmpty())
        showMessage(
            QStringLiteral("These formulas name a field this test does not have: %1. They will give no "
                           "value.")
                .arg(entries.join(QStringLiteral(", "))),
            QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
}

void frmTestMaster::cmdUp_Click()
{
    const int row = grdFields->currentRow();
    // Stops both the top row, which has nothing above it, and -1 for no current row.
    if (row < 1 || row >= objTest.Fields.size())
        return;
    objTest.moveField(row, row - 1);
    refillFields();
    // The refill lost the current row. Selecting the field at its new place lets repeated presses
    // carry the same field further up.
    selectField(row - 1);
}

void frmTestMaster::cmdDown_Click()
{
    const int row = grdFields->currentRow();
    // Both tests are needed: with no current row, row + 1 is 0 and would pass the second one. With
    // four fields, row 3 is the last and stays.
    if (row < 0 || row + 1 >= objTest.Fields.size())
        return;
    objTest.moveField(row, row + 1);
    refillFields();
    selectField(row + 1);
}

// Copies the boxes into objTest. Fields is left out because the field handlers have already
// changed it. Texts are converted to numbers without any complaint here, so cmdDone_Click checks
// the entries beforehand.
void frmTestMaster::takeControls()
{
    objTest.AddEditFlag = AddEditFlag;
    objTest.TestName = txtTestName->text().trimmed();
    // A stored format the list does not offer is kept rather than blanked.
    if (cboPrintFormat->currentIndex() >= 0)
        objTest.PrintFormat = cboPrintFormat->currentText();
    objTest.TestRate = CatalogueNumbers::numericValue(txtRate->text());
    objTest.ReportHeading = txtReportHeading->text().trimmed();
    objTest.TestAlias = txtAlias->text().trimmed();
    objTest.TestCost = CatalogueNumbers::numericValue(txtTestCost->text());
    objTest.TestPercentage = CatalogueNumbers::numericValue(txtPercentage->text());
    objTest.Lumsum = CatalogueNumbers::numericValue(txtLumsum->text());
    objTest.Active = chkActiveInactive->isChecked();
    objTest.Comments = txtComments->text();
    objTest.SpecialTest = cboTestType->currentText().left(1);
    // With no category selected, the stored letter survives, including one the list does not know.
    if (cboCategory->currentIndex() >= 0)
        objTest.TestType = categoryLetters().at(cboCategory->currentIndex());
}

// The checks come before takeControls, so a refused entry leaves objTest as it was. They stop at
// the first bad box: if both Rate and Lumsum Comm are wrong, Rate is reported first and Lumsum
// Comm on the next attempt.
void frmTestMaster::cmdDone_Click()
{
    // Blanks are no name: refused like an empty box.
    if (txtTestName->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral(" Please Enter a Valid Test Name"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Enter Test Name"), this);
        txtTestName->setFocus();
        return;
    }
    // A price read as 0 from a text without a number would be saved without a word.
    for (const auto &[box, name] : {std::pair{txtRate, "Rate"}, std::pair{txtTestCost, "Test Cost"},
                                    std::pair{txtPercentage, "% Comm"}, std::pair{txtLumsum, "Lumsum Comm"}})
        if (!CatalogueNumbers::isNumberEntry(box->text())) {
            showMessage(QStringLiteral("Please enter the %1 as a number.").arg(QLatin1String(name)),
                        QMessageBox::Ok, MessageIcon::Information,
                        QStringLiteral("Enter %1").arg(QLatin1String(name)), this);
            box->setFocus();
            box->selectAll();
            return;
        }
    takeControls();
    // Runs after takeControls and before the save; it returns nothing, so it cannot hold the save
    // back.
    warnAboutMissingFields();
    const Result<> o = objTest.Submit();
    if (!o.ok()) {
        // The window stays open with everything typed.
        showMessage(o.message(), QMessageBox::Ok,
                    o.isRefused() ? MessageIcon::Information : MessageIcon::None, {}, this);
        return;
    }
    // Sent before accept(), so receivers run while the window is still open, and with the Testid
    // held after the submit.
    emit saved(objTest.Testid);
    accept();
}

} // namespace orvane
