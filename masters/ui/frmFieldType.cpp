// The field editor window.
#include "frmFieldType.h"

#include "frmFieldHelp.h"
#include "masters/CatalogueNumbers.h"
#include "masters/FormulaEvaluator.h"

#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace orvane {

namespace {

// Edits one field of a test: its details, its predefined values and its formula, each on a tab.
// The caller sets AddEditFlag, Lineno and, for an edit, mObjField, then calls FetchField to show
// the field. Until Done, typing stays in the controls; Done checks them, refuses a formula that
// leads back to itself, and only then has takeControls write to the test. Formulas name fields by
// place, B1 being the first in the test's list, so the order of that list matters to every
// formula.
template <typename W> W *named(W *widget, const char *name, const QString &tip = {})
{
    widget->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        widget->setToolTip(tip);
    return widget;
}

// Auto-default is switched off because such a button takes the Enter key in a dialog while it has
// the focus, and Enter is assigned to Done.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip = {})
{
    auto *b = named(new QPushButton(caption, parent), name, tip);
    b->setAutoDefault(false);
    return b;
}

// Uses two grid columns, the given one for the label and the next for the box: column 2 fills 2
// and 3. The box must already have its parent, since the label is given the same one.
void addRow(QGridLayout *grid, int row, int column, const QString &label, QWidget *box)
{
    auto *l = new QLabel(label, box->parentWidget());
    l->setBuddy(box);
    grid->addWidget(l, row, column);
    grid->addWidget(box, row, column + 1);
}

} // namespace

// Keeps the two pointers without owning them: test and groups must outlive the window, and Done
// writes to both. Neither may be null; the assertion checks this in debug builds only, and the
// group list is read further down in any build.
frmFieldType::frmFieldType(clsTest *test, QStringList *groups, QWidget *parent)
    : QDialog(parent), m_test(test), m_groups(groups)
{
    Q_ASSERT(test && groups);
    setObjectName(QStringLiteral("frmFieldType"));
    setWindowTitle(QStringLiteral("Fields"));

    lblTitle = named(new QLabel(QStringLiteral("Add Field"), this), "lblTitle");
    setHeadingFont(lblTitle, 1.3);
    tlbField = named(new QTabWidget(this), "tlbField");

    // Field details.
    auto *details = new QWidget;
    txtFieldName = named(new QLineEdit(details), "txtFieldName",
                         QStringLiteral("Enter Parameter Name or Field Name for the test"));
    cboFieldType = named(new QComboBox(details), "cboFieldType", QStringLiteral("Select Field Tye"));
    // The position is stored as FieldType and compared with clsField::Predefined and
    // clsField::Formula, and it also decides which tab is enabled. The order is therefore fixed.
    cboFieldType->addItems({QStringLiteral("Always Typed In"),
                            QStringLiteral("Choose From Predefined Values"),
                            QStringLiteral("Formula Field!")});
    // The first entry is selected on filling; clearing it makes the user choose, because Done
    // refuses a position of -1.
    cboFieldType->setCurrentIndex(-1);
    txtDescription =
        named(new QLineEdit(details), "txtDescription", QStringLiteral("Enter field description."));
    txtNormalValues = named(new QLineEdit(details), "txtNormalValues", QStringLiteral("Enter Normal Values"));
    cboGroupName = named(new QComboBox(details), "cboGroupName", QStringLiteral("Select group."));
    // A group can be typed as well as picked. NoInsert keeps Enter from adding the typed text to
    // the list; a new group joins m_groups only when Done adds a field.
    cboGroupName->setEditable(true);
    cboGroupName->setInsertPolicy(QComboBox::NoInsert);
    txtGroupNo = named(new QLineEdit(details), "txtGroupNo", QStringLiteral("Enter group number."));
    chkCompulsory = named(new QCheckBox(QStringLiteral("Compulsory"), details), "chkCompulsory");
    cboFieldStyle = named(new QComboBox(details), "cboFieldStyle", QStringLiteral("Select field style."));
    // The position is stored as FieldStyle: Alphanumeric 0, Numeric 1.
    cboFieldStyle->addItems({QStringLiteral("Alphanumeric"), QStringLiteral("Numeric")});
    cboFieldStyle->setCurrentIndex(-1);
    txtMaximum = named(new QLineEdit(details), "txtMaximum", QStringLiteral("Enter maximum value."));
    txtMinimum = named(new QLineEdit(details), "txtMinimum", QStringLiteral("Enter minimum value."));
    txtDefaultValue =
        named(new QLineEdit(details), "txtDefaultValue", QStringLiteral("Enter default value."));
    txtUnit = named(new QLineEdit(details), "txtUnit", QStringLiteral("Enter unit"));
    txtAlias = named(new QLineEdit(details), "txtAlias",
                     QStringLiteral("Enter aliasname of Field Name for the test"));
    CmdBrowse =
        button(details, "CmdBrowse", QStringLiteral("..."), QStringLiteral("Open the test field name form."));
    for (QLineEdit *box : {txtGroupNo, txtMaximum, txtMinimum})
        installNumericKeyFilter(box);

    auto *grid = new QGridLayout(details);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(txtFieldName);
    nameRow->addWidget(CmdBrowse);
    auto *nameLabel = new QLabel(QStringLiteral("Field Name"), details);
    nameLabel->setBuddy(txtFieldName);
    grid->addWidget(nameLabel, 0, 0);
    grid->addLayout(nameRow, 0, 1, 1, 3);
    addRow(grid, 1, 0, QStringLiteral("Field Type"), cboFieldType);
    addRow(grid, 1, 2, QStringLiteral("Field Style"), cboFieldStyle);
    addRow(grid, 2, 0, QStringLiteral("Field Description"), txtDescription);
    addRow(grid, 2, 2, QStringLiteral("Normal Values"), txtNormalValues);
    addRow(grid, 3, 0, QStringLiteral("Group Name"), cboGroupName);
    addRow(grid, 3, 2, QStringLiteral("Group No"), txtGroupNo);
    addRow(grid, 4, 0, QStringLiteral("Maximum Value"), txtMaximum);
    addRow(grid, 4, 2, QStringLiteral("Minimum Value"), txtMinimum);
    addRow(grid, 5, 0, QStringLiteral("Default Value"), txtDefaultValue);
    addRow(grid, 5, 2, QStringLiteral("Unit"), txtUnit);
    addRow(grid, 6, 0, QStringLiteral("Alias"), txtAlias);
    grid->addWidget(chkCompulsory, 6, 3);
    grid->setRowStretch(7, 1);
    tlbField->addTab(details, QStringLiteral("Field Details"));

    // Predefined values.
    auto *values = new QWidget;
    grdValues = named(new QTableWidget(0, 1, values), "grdValues");
    grdValues->setHorizontalHeaderLabels({QStringLiteral("Value")});
    grdValues->horizontalHeader()->setStretchLastSection(true);
    cmdAdd = button(values, "cmdAdd", QStringLiteral("&Add New Value"),
                    QStringLiteral("Add predefined value for the selected or entered field name."));
    cmdDelete = button(values, "cmdDelete", QStringLiteral("&Remove Value"),
                       QStringLiteral("Remove predefined value for the selected or entered field name."));
    auto *valuesLayout = new QGridLayout(values);
    valuesLayout->addWidget(grdValues, 0, 0, 3, 1);
    valuesLayout->addWidget(cmdAdd, 0, 1);
    valuesLayout->addWidget(cmdDelete, 1, 1);
    tlbField->addTab(values, QStringLiteral("Predefined Values"));

    // Formula.
    auto *formula = new QWidget;
    txtFormula = named(new QLineEdit(formula), "txtFormula");
    cboFields = named(new QComboBox(formula), "cboFields");
    cmdAddField = button(formula, "cmdAddField", QStringLiteral("&Add"));
    cboOperator = named(new QComboBox(formula), "cboOperator");
    cboOperator->addItems({QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("*"),
                           QStringLiteral("("), QStringLiteral(")")});
    cboOperator->setCurrentIndex(-1);
    cmdAddOperator = button(formula, "cmdAddOperator", QStringLiteral("&Add"));
    auto *formulaLayout = new QGridLayout(formula);
    addRow(formulaLayout, 0, 0, QStringLiteral("Formula"), txtFormula);
    formulaLayout->addWidget(new QLabel(QStringLiteral("Fields"), formula), 1, 0);
    formulaLayout->addWidget(cboFields, 1, 1);
    formulaLayout->addWidget(cmdAddField, 1, 2);
    formulaLayout->addWidget(new QLabel(QStringLiteral("Operator"), formula), 2, 0);
    formulaLayout->addWidget(cboOperator, 2, 1);
    formulaLayout->addWidget(cmdAddOperator, 2, 2);
    formulaLayout->setRowStretch(3, 1);
    tlbField->addTab(formula, QStringLiteral("Formula"));

    cmdDone = button(this, "cmdDone", QStringLiteral("&Done"),
                     QStringLiteral("Click here to Save the field name."));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Click here to Cancel."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(tlbField);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // Loading: tab 0 and the test's groups.
    tlbField->setCurrentIndex(0);
    // Filling the list selects its first group, so both the choice and the edit text are cleared;
    // otherwise a new field would start in that group.
    cboGroupName->addItems(*m_groups);
    cboGroupName->setCurrentIndex(-1);
    cboGroupName->setEditText(QString());
    // No type is chosen yet, so neither extra tab applies. This is set by hand because the type
    // box is connected only below, and its earlier changes reached no slot.
    tlbField->setTabEnabled(1, false);
    tlbField->setTabEnabled(2, false);

    connect(cboFieldType, &QComboBox::currentIndexChanged, this, &frmFieldType::cboFieldType_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmFieldType::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmFieldType::cmdDelete_Click);
    connect(cmdAddField, &QPushButton::clicked, this, &frmFieldType::cmdAddField_Click);
    connect(cmdAddOperator, &QPushButton::clicked, this, &frmFieldType::cmdAddOperator_Click);
    connect(CmdBrowse, &QPushButton::clicked, this, &frmFieldType::CmdBrowse_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmFieldType::cmdDone_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setEnterAndEscapeButtons(this, cmdDone, cmdCancel);
    setTabOrderByLayout(this);
    installHelp(this, 1016);
}

// Makes the type's effects happen even when the position stays the same. The combo box signals
// only a change, so in that case the slot is called directly; otherwise the tabs and the field
// list could still reflect an earlier state.
void frmFieldType::setFieldType(int position)
{
    if (cboFieldType->currentIndex() == position)
        cboFieldType_Click();
    else
        cboFieldType->setCurrentIndex(position);
}

void frmFieldType::cboFieldType_Click()
{
    const int position = cboFieldType->currentIndex();
    // A disabled tab keeps what it holds.
    tlbField->setTabEnabled(1, position == 1);
    tlbField->setTabEnabled(2, position == 2);
    if (position == 2) {
        // The list is rebuilt on each call from the current Lineno: 3 gives B1, B2 and B3, and 0
        // leaves it empty. Clearing it first avoids doubled entries.
        cboFields->clear();
        for (int n = 1; n <= Lineno; ++n)
            cboFields->addItem(QStringLiteral("B%1").arg(n));
        cboFields->setCurrentIndex(-1);
    }
}

// Shows the field to be edited. Without one, as when adding, the controls keep their starting
// state.
void frmFieldType::FetchField()
{
    if (mObjField)
        showField(*mObjField);
}

// Copies a field into the controls and changes nothing in the test. It serves both the field being
// edited and one picked in the help window, so it must not touch mObjField.
void frmFieldType::showField(const clsField &field)
{
    txtFieldName->setText(field.FieldName);
    txtDescription->setText(field.FieldDescription);
    txtNormalValues->setText(field.NormalValues);
    cboGroupName->setEditText(field.GroupName);
    txtGroupNo->setText(QString::number(field.GroupNo));
    chkCompulsory->setChecked(field.Compulsory);
    // A type outside 0 to 2 becomes no choice, which Done refuses until the user picks one. This
    // must come before the tests of currentIndex() below, which decide what else is filled.
    setFieldType(field.FieldType >= 0 && field.FieldType <= 2 ? field.FieldType : -1);
    cboFieldStyle->setCurrentIndex(field.FieldStyle >= 0 && field.FieldStyle <= 1 ? field.FieldStyle : -1);
    txtMaximum->setText(CatalogueNumbers::generalText(field.MaxValue));
    txtMinimum->setText(CatalogueNumbers::generalText(field.MinValue));
    txtDefaultValue->setText(field.DefaultValue);
    // The rows must exist before setItem is called, as an item set outside the row count is not
    // shown.
    grdValues->setRowCount(int(field.PredefinedValues.size()));
    txtAlias->setText(field.Alias);
    txtUnit->setText(field.Unit);
    if (cboFieldType->currentIndex() == 1) {
        for (int k = 0; k < field.PredefinedValues.size(); ++k)
            grdValues->setItem(k, 0, new QTableWidgetItem(field.PredefinedValues.at(k).Value));
    } else if (cboFieldType->currentIndex() == 2) {
        txtFormula->setText(field.formula);
    }
}

// The new row has no item until something is typed in it; takeControls reads such a row as an
// empty value.
void frmFieldType::cmdAdd_Click()
{
    grdValues->setRowCount(grdValues->rowCount() + 1);
}

void frmFieldType::cmdDelete_Click()
{
    if (grdValues->rowCount() == 0)
        return;
    const int row = grdValues->currentRow();
    // Removes the current row, or the last one when none is current: with 3 rows and no current
    // row, that is row 2.
    grdValues->removeRow(row >= 0 ? row : grdValues->rowCount() - 1);
}

void frmFieldType::cmdAddField_Click()
{
    // The name goes in at the cursor of the formula box and replaces any selected text, so a
    // formula can be put together from the middle as well.
    if (cboFields->currentIndex() >= 0)
        txtFormula->insert(cboFields->currentText());
}

void frmFieldType::cmdAddOperator_Click()
{
    if (cboOperator->currentIndex() >= 0)
        txtFormula->insert(cboOperator->currentText());
}

// Lets the user copy a field from the help window. A failed read is reported and the window is not
// opened. The help window lives until the end of this function, so its choice can still be read
// after it closes; after Cancel there is none and the controls stay as they are.
void frmFieldType::CmdBrowse_Click()
{
    auto help = std::make_unique<frmFieldHelp>(this);
    if (const Result<> o = help->Fetch(); !o) {
        showMessage(o.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    showModal(help.get());
    // The choice fills the controls only; the field this window adds or changes stays its own.
    if (help->chosenField())
        showField(*help->chosenField());
}

// Writes all controls into the field, for a new field as for an existing one. It makes no checks
// of its own, so cmdDone_Click must have refused a missing type or style first; their -1 would be
// stored as it is.
void frmFieldType::takeControls(clsField &field) const
{
    field.FieldName = txtFieldName->text();
    field.FieldDescription = txtDescription->text();
    field.NormalValues = txtNormalValues->text();
    field.FieldType = qint16(cboFieldType->currentIndex());
    field.GroupName = cboGroupName->currentText().trimmed();
    field.GroupNo = CatalogueNumbers::wholeNumber(txtGroupNo->text());
    field.Compulsory = chkCompulsory->isChecked();
    field.FieldStyle = qint16(cboFieldStyle->currentIndex());
    field.MaxValue = CatalogueNumbers::numericValue(txtMaximum->text());
    field.MinValue = CatalogueNumbers::numericValue(txtMinimum->text());
    field.DefaultValue = txtDefaultValue->text().trimmed();
    field.Alias = txtAlias->text();
    field.Unit = txtUnit->text();
    // The formula text is taken for every type, so it is kept when the type is changed away from
    // formula.
    field.formula = txtFormula->text();
    // The values are rebuilt from the grid, so clearing them first keeps an edit from doubling
    // them. For any other type the list stays empty, which drops the values of a field that used
    // to be predefined.
    field.PredefinedValues.clear();
    if (field.FieldType == clsField::Predefined)
        for (int i = 0; i < grdValues->rowCount(); ++i) {
            // A row that was added but never typed in has no item. Rows 0 and 1 are numbered 2 and
            // 3.
            const QTableWidgetItem *cell = grdValues->item(i, 0);
            // Numbered from 2, as stored values have always been.
            field.PredefinedValues.append({i + 2, cell ? cell->text() : QString()});
        }
}

// Reports a formula that can not give a value, but does not stop Done. A text that can not be
// parsed is reported alone, since it has no references to check.
void frmFieldType::warnAboutFormula() const
{
    const QString text = txtFormula->text();
    const ParsedFormula parsed = ParsedFormula::parse(text);
    if (!parsed.valid()) {
        showMessage(QStringLiteral("The formula \"%1\" can not be computed: write fields as B and the field "
                                   "number, numbers, + - * / and parentheses. It will give no value.")
                        .arg(text),
                    QMessageBox::Ok, MessageIcon::Exclamation, {}, const_cast<frmFieldType *>(this));
        return;
    }
    // A field being added is not in the test yet but will be its last, so it counts too: with 4
    // fields, adding allows B1 to B5 and reports B6.
    const int fieldCount = int(m_test->Fields.size()) + (AddEditFlag == EditMode::Add ? 1 : 0);
    QStringList missing;
    // Each missing field is named once, however often the formula uses it.
    for (const int n : parsed.references())
        if ((n < 1 || n > fieldCount) && !missing.contains(QStringLiteral("B%1").arg(n)))
            missing.append(QStringLiteral("B%1").arg(n));
    if (!missing.isEmpty())
        showMessage(
            QStringLiteral("The formula names a field this test does not have: %1. It will give no value.")
                .arg(missing.join(QStringLiteral(", "))),
            QMessageBox::Ok, MessageIcon::Exclamation, {}, const_cast<frmFieldType *>(this));
}

// Returns the chain of fields through which this formula comes back to itself, or an empty text
// when there is none. It works on a copy of the test's formulas with the typed one put in place,
// so nothing is changed if Done is refused. Places count from 1, as in B1.
QString frmFieldType::formulaCycle() const
{
    // The test's fields with this one as Done would leave it.
    QList<FormulaCell> cells;
    int own = -1;
    for (qsizetype i = 0; i < m_test->Fields.size(); ++i) {
        const clsField &f = m_test->Fields.at(i);
        // The edited field is found by address, not by name, since two fields may share a name.
        // This works only while mObjField points into m_test->Fields.
        if (AddEditFlag != EditMode::Add && &f == mObjField)
            own = int(i) + 1;
        cells.append(FormulaCell{f.FieldType == clsField::Formula, f.formula});
    }
    if (AddEditFlag == EditMode::Add) {
        // The new field gets a cell at the end, where Done will append it: with 2 fields in the
        // test, it becomes B3.
        cells.append(FormulaCell{});
        own = int(cells.size());
    } else if (own < 0) {
        // When the address is not found, Lineno serves as the place counted from 0, so 3 means B4.
        own = Lineno + 1;
    }
    // Without a valid place there is no cell to replace, and the result is the same as for no
    // cycle.
    if (own < 1 || own > cells.size())
        return {};
    cells[own - 1] = FormulaCell{true, txtFormula->text()};
    const QList<int> cycle = FormulaEvaluator::cycleThrough(cells, own);
    QStringList names;
    for (const int n : cycle) {
        // The own name comes from the box, as it may just have been changed. When adding it must,
        // because the field is not in the test yet: with 2 fields, own is 3 and at(2) would be
        // past the end.
        const QString name = n == own ? txtFieldName->text().trimmed() : m_test->Fields.at(n - 1).FieldName;
        names << QStringLiteral("B%1 %2").arg(n).arg(name).trimmed();
    }
    return names.join(QStringLiteral(" \u2192 "));
}

// Runs all checks before the first write, so a refusal leaves the test as it was and the window
// open. The cheap checks for blanks come first, then the cycle, which refuses, then the formula
// warning, which does not.
void frmFieldType::cmdDone_Click()
{
    const auto refuse = [this](const QString &text) {
        showMessage(text, QMessageBox::Ok, MessageIcon::Information, {}, this);
    };
    if (txtFieldName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Field name can not be left blank"));
    if (cboFieldType->currentIndex() < 0)
        return refuse(QStringLiteral("Field type can not be left blank"));
    if (cboFieldStyle->currentIndex() < 0)
        return refuse(QStringLiteral("Field style can not be left blank"));
    if (cboFieldType->currentIndex() == clsField::Formula) {
        // A formula that needs its own result never gets one: result entry would leave it empty.
        if (const QString cycle = formulaCycle(); !cycle.isEmpty()) {
            // The user may be on another tab, so the formula page is brought forward before its
            // box gets the focus.
            tlbField->setCurrentIndex(2);
            txtFormula->setFocus();
            return refuse(QStringLiteral("The formula depends on its own result: %1. Change one of these "
                                         "formulas.")
                              .arg(cycle));
        }
        // A warning only: stored formulas of every kind must stay loadable.
        warnAboutFormula();
    }

    if (AddEditFlag == EditMode::Add) {
        clsField field;
        takeControls(field);
        if (!m_groups->contains(field.GroupName))
            m_groups->append(cboGroupName->currentText());
        // The new field goes to the end, which is the place that formulaCycle and warnAboutFormula
        // have assumed for it; inserting it elsewhere would also shift the B numbers of the fields
        // after it.
        m_test->Fields.append(field);
    } else if (mObjField) {
        // Changes the field in place, so it keeps its position and the formulas that refer to it
        // still do.
        takeControls(*mObjField);
    }
    accept();
    QApplication::beep();
}

} // namespace orvane
