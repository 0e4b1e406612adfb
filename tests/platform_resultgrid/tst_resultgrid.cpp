// The result grid over test definitions made in memory: what each field's value cell becomes,
// the formulas of one document, the red and bold marks, which changes are announced, and the keys.
#include "masters/ResultGridModel.h"
#include "masters/ui/ResultGrid.h"
#include "platform/resultgrid/ui/ResultCellDelegate.h"

#include "support/MessageRecorder.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QValidator>

using namespace orvane;
using orvane::test::MessageRecorder;
using Content = ResultGridModel::Content;

namespace {

// One field; "name=formula" makes a formula field.
clsField field(const QString &entry, qint16 style = 1, double min = 0, double max = 0)
{
    // Without a "=" the field type and formula keep whatever clsField starts with. The defaults
    // give a field of style 1 with minimum and maximum 0, which is a number field without a range.
    clsField f;
    // The first "=" splits the entry: "Ratio=B1/B2" gives the name "Ratio" and the formula
    // "B1/B2". A "=" further on would stay inside the formula.
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    f.FieldName = eq < 0 ? entry : entry.left(eq);
    f.FieldStyle = style;
    f.MinValue = min;
    f.MaxValue = max;
    if (eq >= 0) {
        f.FieldType = clsField::Formula;
        f.formula = entry.mid(eq + 1);
    }
    return f;
}

// Numbers the fields from 1 in list order, overwriting any number they came with. Formulas and
// stored values go by these numbers, while model rows count from 0: in a document that starts at
// row 0, B1 is the field in row 0 and the key 3 of a stored value belongs to row 2.
clsTest testOf(const QList<clsField> &fields)
{
    clsTest t;
    t.Testid = 9;
    t.TestName = QStringLiteral("Lipid Profile");
    t.Fields = fields;
    for (int i = 0; i < t.Fields.size(); ++i)
        t.Fields[i].Fieldno = i + 1;
    return t;
}

// The order matters. Tests address these columns by position: 0 is the field name, ValueColumn is
// the value, 2 is the normal values. A column put in front of these shifts them all.
const QList<ResultGridModel::Column> singleTestColumns{
    {Content::FieldName, QString(), 18.25},
    {Content::Value, QStringLiteral("Values"), 40.5},
    {Content::NormalValues, QStringLiteral("Normal Values"), 20.25},
    {Content::Compulsory, QString(), 0},
    {Content::MinValue, QString(), 0},
    {Content::MaxValue, QString(), 0},
    {Content::FieldType, QString(), 0}};

// Has to stay the position of Content::Value in singleTestColumns. The test of several documents
// has its own layout with the value at 2 and doesn't use this constant.
constexpr int ValueColumn = 1;

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus "_data", so the two names
// have to change together. Each test builds its own model or grid and the class has no fields, so
// no test depends on what another left behind or on the order of the slots.
class tst_ResultGrid : public QObject
{
    Q_OBJECT
private slots:
    void cellKindFromDefinition_data();
    void cellKindFromDefinition();
    void editorOfEachKind_data();
    void editorOfEachKind();
    void marking_data();
    void marking();
    void markingOnEditBeepsOnLoadNot();
    void emptyValuesUnmarkedWhenAsked_data();
    void emptyValuesUnmarkedWhenAsked();
    void formulas_data();
    void formulas();
    void formulaRowsMarkedByComputedValue();
    void storedValuesLeaveFormulasAndMissingFields();
    void documentsOfOneTestComputeApart();
    void changeNoticesForUserEditsOnly();
    void enterPassesOverFormulas_data();
    void enterPassesOverFormulas();
    void keys_data();
    void keys();
    void enterMovesDownAndHandsOnAtTheLastRow();
    void typedValueCommitsThroughTheEditor();
};

void tst_ResultGrid::cellKindFromDefinition_data()
{
    // The values streamed into a row are matched to these columns by position and type. A new
    // column therefore needs a value at the same place in each row below.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("predefined");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("ranged");
    QTest::addColumn<bool>("locked");

    // The kinds travel through the table as plain ints, so the test casts the cell's kind to int
    // before it compares.
    const int Text = int(ResultCell::Kind::Text), Number = int(ResultCell::Kind::Number),
              DropDown = int(ResultCell::Kind::DropDown), Formula = int(ResultCell::Kind::Formula);
    const QStringList none;
    const QStringList values{QStringLiteral("Positive"), QStringLiteral("Negative")};
    QTest::newRow("alphanumeric") << 0 << 0 << none << QString() << 0.0 << 0.0 << Text << 255 << false
                                  << false;
    QTest::newRow("numeric with range")
        << 1 << 0 << none << QString() << 2.0 << 10.0 << Number << 0 << true << false;
    // A maximum of 0 means that no range was given, so the minimum of 5 is dropped too and the
    // cell has neither bound.
    QTest::newRow("numeric, max 0: no range")
        << 1 << 0 << none << QString() << 5.0 << 0.0 << Number << 0 << false << false;
    // What turns the range on here is a maximum other than 0, not one above 0: -9 to -1 is kept as
    // bounds. Marking is stricter, as marking_data shows for a negative maximum.
    QTest::newRow("numeric, negative max: a range")
        << 1 << 0 << none << QString() << -9.0 << -1.0 << Number << 0 << true << false;
    QTest::newRow("other style: plain text")
        << 2 << 0 << none << QString() << 0.0 << 0.0 << Text << 0 << false << false;
    QTest::newRow("formula") << 1 << 2 << none << QStringLiteral("B1+B2") << 0.0 << 0.0 << Formula << 0
                             << false << true;
    // The field style has no say once the field is a formula: style 0 would bring a length of 255,
    // but the formula cell has 0 and is locked just like the numeric one.
    QTest::newRow("formula of a text field")
        << 0 << 2 << none << QStringLiteral("B1*2") << 0.0 << 0.0 << Formula << 0 << false << true;
    QTest::newRow("predefined") << 0 << 1 << values << QString() << 0.0 << 0.0 << DropDown << 255 << false
                                << false;
    // A list of values outranks the numeric style. The range 1 to 5 is dropped and the text length
    // of 255 applies, since any text may be typed into the drop-down.
    QTest::newRow("predefined on a numeric field")
        << 1 << 1 << values << QString() << 1.0 << 5.0 << DropDown << 255 << false << false;
    // Having predefined values is what decides, even when the type says formula. The cell stays
    // open to typing, and "B1" must not turn up as its formula.
    QTest::newRow("predefined values win over a formula")
        << 1 << 2 << values << QStringLiteral("B1") << 0.0 << 0.0 << DropDown << 255 << false << false;
}

void tst_ResultGrid::cellKindFromDefinition()
{
    QFETCH(int, style);
    QFETCH(int, type);
    QFETCH(QStringList, predefined);
    QFETCH(QString, formula);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, kind);
    QFETCH(int, maxLength);
    QFETCH(bool, ranged);
    QFETCH(bool, locked);

    // The type and the formula are set by hand and not through "name=formula", because some rows
    // combine them in ways field() can't, such as a formula type together with predefined values.
    clsField f = field(QStringLiteral("Result"), qint16(style), min, max);
    f.FieldType = qint16(type);
    f.formula = formula;
    for (const QString &v : predefined)
        f.PredefinedValues.append({0, v});
    ResultGridModel model;
    model.setColumns(singleTestColumns);
    // The field under test goes second, behind a plain one, so the checks read row 1 and would
    // notice a model that answers for row 0 whatever it is asked.
    model.setTest(testOf({field(QStringLiteral("Other")), f}));

    const ResultCell cell = model.cellAt(1);
    QCOMPARE(int(cell.kind), kind);
    QCOMPARE(cell.maxLength, maxLength);
    // Checked before the bounds are read: dereferencing an empty optional is undefined, and a
    // failed QCOMPARE leaves the function at once.
    QCOMPARE(cell.minimum.has_value(), ranged);
    if (ranged) {
        QCOMPARE(*cell.minimum, min);
        QCOMPARE(*cell.maximum, max);
    }
    // The list and the formula are filled for their own kind and empty for the others. In the row
    // where predefined values win, the field holds "B1" but the cell's formula has to be empty.
    QCOMPARE(cell.items, kind == int(ResultCell::Kind::DropDown) ? predefined : QStringList());
    QCOMPARE(cell.formula, kind == int(ResultCell::Kind::Formula) ? formula : QString());
    QCOMPARE(model.carriesFormula(1), kind == int(ResultCell::Kind::Formula));

    // Locked cells take no typing and carry the tool-tip background.
    const QModelIndex value = model.index(1, ValueColumn);
    QCOMPARE(bool(model.flags(value) & Qt::ItemIsEditable), !locked);
    QCOMPARE(model.data(value, Qt::BackgroundRole).isValid(), locked);
    if (locked)
        QCOMPARE(model.data(value, Qt::BackgroundRole).value<QColor>(),
                 QGuiApplication::palette().color(QPalette::ToolTipBase));
    // The flags merely keep a view from opening an editor. The model itself has to turn the edit
    // down as well, and says so by returning false.
    QCOMPARE(model.editValue(1, QStringLiteral("7")), !locked);
    // The other columns are never typed into.
    QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
    QVERIFY(!(model.flags(model.index(1, 2)) & Qt::ItemIsEditable));
}

void tst_ResultGrid::editorOfEachKind_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("predefined");
    QTest::addColumn<QString>("editorClass");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("refused"); // a text the editor does not take, if any

    QTest::newRow("text") << 0 << false << QStringLiteral("QLineEdit") << 255 << QString();
    // The number cell has a length of 0, meaning no limit, so the line edit keeps Qt's own default
    // of 32767 characters.
    QTest::newRow("number") << 1 << false << QStringLiteral("QLineEdit") << 32767 << QStringLiteral("12a");
    QTest::newRow("drop-down") << 0 << true << QStringLiteral("QComboBox") << 255 << QString();
}

void tst_ResultGrid::editorOfEachKind()
{
    QFETCH(int, style);
    QFETCH(bool, predefined);
    QFETCH(QString, editorClass);
    QFETCH(int, maxLength);
    QFETCH(QString, refused);

    // The range 1 to 5 is given to all three kinds but matters for the number alone, where it
    // shows that the validator doesn't enforce it.
    clsField f = field(QStringLiteral("Result"), qint16(style), 1, 5);
    if (predefined)
        f.PredefinedValues = {
            {1, QStringLiteral("Nil")}, {2, QStringLiteral("Few")}, {3, QStringLiteral("Plenty")}};
    ResultGrid grid;
    grid.setColumns(singleTestColumns);
    grid.setTest(testOf({f}));
    // Set from code, so no validator is involved: a number cell can hold "Few", and its editor has
    // to show that text as it stands.
    grid.resultModel()->setValueText(0, QStringLiteral("Few"));
    // The delegate is called directly, in the order a view would use: create the editor, fill it
    // from the model, write it back. No window or key press is needed.
    ResultCellDelegate delegate;
    QWidget parent;
    const QModelIndex value = grid.resultModel()->index(0, ValueColumn);
    QWidget *editor = delegate.createEditor(&parent, QStyleOptionViewItem(), value);
    QVERIFY(editor);
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), editorClass);
    delegate.setEditorData(editor, value);
    // The class name was compared just above, so this cast only chooses which checks to run: the
    // drop-down has its own, and the other two kinds share the line edit.
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        QVERIFY(box->isEditable());
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(2), QStringLiteral("Plenty"));
        QCOMPARE(box->currentText(), QStringLiteral("Few"));
        QCOMPARE(box->lineEdit()->maxLength(), maxLength);
        // A value not in the list may be typed too.
        box->setEditText(QStringLiteral("Occasional"));
        // Writes back a text that isn't among the three items, so the delegate has to take the
        // edit text and not the index of the chosen item.
        delegate.setModelData(editor, grid.resultModel(), value);
        QCOMPARE(grid.resultModel()->valueText(0), QStringLiteral("Occasional"));
    } else {
        auto *line = qobject_cast<QLineEdit *>(editor);
        QCOMPARE(line->maxLength(), maxLength);
        QCOMPARE(line->text(), QStringLiteral("Few"));
        if (!refused.isEmpty()) {
            QVERIFY(line->validator());
            // validate() takes its text and cursor position by non-const reference, so both have
            // to be variables.
            QString probe = refused;
            int pos = 0;
            // Invalid, not Intermediate: a line edit keeps out a key that makes its text Invalid
            // but lets an Intermediate text stand while typing goes on.
            QCOMPARE(line->validator()->validate(probe, pos), QValidator::Invalid);
            // Outside the field's range is still a number to take: the mark shows it.
            probe = QStringLiteral("-250.5");
            QCOMPARE(line->validator()->validate(probe, pos), QValidator::Acceptable);
        }
    }
}

void tst_ResultGrid::marking_data()
{
    // The rule the rows spell out: with a maximum above 0, a value is marked when its number is
    // below the minimum or above the maximum. Both bounds count as normal. With a maximum of 0 or
    // less nothing is marked.
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("marked");

    QTest::newRow("inside") << QStringLiteral("5") << 2.0 << 10.0 << false;
    QTest::newRow("equal to the minimum") << QStringLiteral("2") << 2.0 << 10.0 << false;
    QTest::newRow("equal to the maximum") << QStringLiteral("10.0") << 2.0 << 10.0 << false;
    QTest::newRow("just below the minimum") << QStringLiteral("1.99") << 2.0 << 10.0 << true;
    QTest::newRow("just above the maximum") << QStringLiteral("10.01") << 2.0 << 10.0 << true;
    QTest::newRow("max 0: never") << QStringLiteral("1000") << 5.0 << 0.0 << false;
    QTest::newRow("max 0, below min: never") << QStringLiteral("1") << 5.0 << 0.0 << false;
    // -50 lies below the minimum of -10 and still gets no mark, although
    // cellKindFromDefinition_data shows that such a field does keep its bounds.
    QTest::newRow("negative max: never") << QStringLiteral("-50") << -10.0 << -1.0 << false;
    // Text without a leading number reads as 0, so the mark depends on the minimum: 0 is below 1
    // here, while in the next row 0 is the minimum itself and passes.
    QTest::newRow("text counts as 0, min above 0") << QStringLiteral("Nil") << 1.0 << 10.0 << true;
    QTest::newRow("text counts as 0, min 0") << QStringLiteral("Nil") << 0.0 << 10.0 << false;
    QTest::newRow("empty counts as 0") << QString() << 1.0 << 10.0 << true;
    // Reading stops at the first character that doesn't belong to the number: "12.5 mg" is 12.5,
    // which is above 10.
    QTest::newRow("leading number with a unit") << QStringLiteral("12.5 mg") << 2.0 << 10.0 << true;
    QTest::newRow("blanks before the number") << QStringLiteral("   7") << 2.0 << 10.0 << false;
    QTest::newRow("negative value") << QStringLiteral("-3") << 0.0 << 10.0 << true;
    // Reading stops at the "e", which leaves 1, inside 0.5 to 10. Read as 1000 the value would be
    // marked.
    QTest::newRow("an exponent is not read") << QStringLiteral("1e3") << 0.5 << 10.0 << false;
}

void tst_ResultGrid::marking()
{
    QFETCH(QString, value);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(bool, marked);

    ResultGridModel model;
    model.setColumns(singleTestColumns);
    model.setTest(testOf({field(QStringLiteral("Glucose"), 1, min, max)}));
    // Stored values are keyed by field number, so 1 here is the field in row 0. The 0 in front
    // names the document, not a row.
    model.setStoredValues(0, {{1, value}});
    QCOMPARE(model.isMarked(0), marked);
    const QModelIndex cell = model.index(0, ValueColumn);
    // The comparison also works for an unmarked cell that gives no colour: the QColor taken from
    // an invalid QVariant is not equal to red.
    QCOMPARE(model.data(cell, Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0), marked);
    QCOMPARE(model.data(cell, Qt::FontRole).value<QFont>().bold(), marked);
    // Only the value cell is marked.
    QVERIFY(!model.data(model.index(0, 0), Qt::FontRole).isValid());

    // The same value typed in marks the same way, and a normal one takes the mark away again.
    ResultGridModel typed;
    typed.setColumns(singleTestColumns);
    typed.setTest(testOf({field(QStringLiteral("Glucose"), 1, min, max)}));
    // A new cell is empty, and writing the text a cell already holds changes nothing. Passing
    // through another text first makes the edit real in the row with the empty value too.
    typed.editValue(0, QStringLiteral("placeholder"));
    typed.editValue(0, value);
    QCOMPARE(typed.isMarked(0), marked);
    // The midpoint is sure to be normal when the maximum is above 0: for 2 to 10 it is 6. Rows
    // with a maximum of 0 or less never had a mark to take away.
    if (max > 0) {
        typed.editValue(0, QString::number((min + max) / 2));
        QVERIFY(!typed.isMarked(0));
    }
}

void tst_ResultGrid::emptyValuesUnmarkedWhenAsked_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("marked");
    QTest::newRow("empty") << QString() << false;
    // Blanks count as empty here, so a cell that looks empty is treated as one.
    QTest::newRow("blanks") << QStringLiteral("  ") << false;
    // The setting excuses missing values, not text: "Nil" still reads as 0, below the minimum of
    // 1.
    QTest::newRow("text still counts as 0") << QStringLiteral("Nil") << true;
    QTest::newRow("below") << QStringLiteral("0.5") << true;
}

void tst_ResultGrid::emptyValuesUnmarkedWhenAsked()
{
    QFETCH(QString, value);
    QFETCH(bool, marked);
    ResultGridModel model;
    // Switches off the default that marking() relies on, where an empty value counts as 0 and is
    // marked below a minimum of 1.
    model.setEmptyValuesMarked(false);
    model.setColumns(singleTestColumns);
    model.setTest(testOf({field(QStringLiteral("Glucose"), 1, 1, 10)}));
    model.setStoredValues(0, {{1, value}});
    QCOMPARE(model.isMarked(0), marked);
    // An abnormal value cleared loses its mark.
    model.editValue(0, QStringLiteral("50"));
    // 50 is above 10, so the cell is surely marked before the value under test replaces it. The
    // empty and blank rows then show the mark going away, the other two show it staying.
    QVERIFY(model.isMarked(0));
    model.editValue(0, value);
    QCOMPARE(model.isMarked(0), marked);
}

void tst_ResultGrid::markingOnEditBeepsOnLoadNot()
{
    ResultGridModel model;
    model.setColumns(singleTestColumns);
    model.setTest(testOf({field(QStringLiteral("Hb"), 1, 12, 16)}));
    // The spy is set up before the first value is loaded, or a signal sent while loading would go
    // unseen.
    QSignalSpy beeps(&model, &ResultGridModel::abnormalValueEntered);
    // 20 is above 16, so the row is marked, but opening a saved result must stay silent: the
    // signal belongs to values being entered.
    model.setStoredValues(0, {{1, QStringLiteral("20")}});
    QVERIFY(model.isMarked(0));
    QCOMPARE(beeps.count(), 0);
    model.editValue(0, QStringLiteral("14"));
    QCOMPARE(beeps.count(), 0);
    // 9 is below 12 and gives the single signal, whose argument is the row. The 14 before it is
    // normal and gave none.
    model.editValue(0, QStringLiteral("9"));
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(beeps.at(0).at(0).toInt(), 0);
}

void tst_ResultGrid::formulas_data()
{
    // B followed by a number names the field with that number. A result is shown with two
    // decimals, and the cell stays blank when the formula can't be worked out.
    QTest::addColumn<QStringList>("values"); // of fields 1..3; field 4 is the formula
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shown");

    const QString none;
    QTest::newRow("all entered") << QStringList{"10", "20", "5"} << QStringLiteral("(B1+B2)/B3") << "6.00";
    // An empty input is not taken as 0: that would show (10+0)/5 = 2.00, a believable but wrong
    // result.
    QTest::newRow("one input empty") << QStringList{"10", "", "5"} << QStringLiteral("(B1+B2)/B3") << none;
    QTest::newRow("only blanks") << QStringList{"10", "  ", "5"} << QStringLiteral("B1+B2") << none;
    // Field 2 is empty, but the formula doesn't name it, so 10*5 is still worked out. Only inputs
    // the formula uses can blank it.
    QTest::newRow("empty field not named")
        << QStringList{"10", "", "5"} << QStringLiteral("B1*B3") << "50.00";
    QTest::newRow("all empty") << QStringList{"", "", ""} << QStringLiteral("B1+B2+B3") << none;
    QTest::newRow("constant only") << QStringList{"", "", ""} << QStringLiteral("2*3") << "6.00";
    QTest::newRow("zero entered is a value")
        << QStringList{"0", "4", ""} << QStringLiteral("B1+B2") << "4.00";
    QTest::newRow("division by zero") << QStringList{"10", "0", ""} << QStringLiteral("B1/B2") << none;
    // Formulas are stricter than marking: there a text reads as 0, here it blanks the result, so
    // 10 plus "high" doesn't come out as 10.00.
    QTest::newRow("text input") << QStringList{"10", "high", ""} << QStringLiteral("B1+B2") << none;
    QTest::newRow("field that does not exist")
        << QStringList{"10", "2", "3"} << QStringLiteral("B1+B9") << none;
    // 0.125 has an exact binary form, so this is a true tie between 0.12 and 0.13. Rounding halves
    // to even would give 0.12.
    QTest::newRow("halves away from zero")
        << QStringList{"0.125", "", ""} << QStringLiteral("B1*1") << "0.13";
    QTest::newRow("negative result") << QStringList{"3", "5", ""} << QStringLiteral("B1-B2") << "-2.00";
    // The formula is field 4 itself, so B4 asks for its own result. It has to end blank, without
    // going round in circles and without using the stored 999.00.
    QTest::newRow("refers to itself") << QStringList{"3", "5", ""} << QStringLiteral("B4+B1") << none;
    QTest::newRow("broken formula") << QStringList{"3", "5", ""} << QStringLiteral("B1+") << none;
}

void tst_ResultGrid::formulas()
{
    QFETCH(QStringList, values);
    QFETCH(QString, formula);
    QFETCH(QString, shown);

    ResultGridModel model;
    model.setColumns(singleTestColumns);
    model.setTest(testOf({field(QStringLiteral("A")), field(QStringLiteral("B")), field(QStringLiteral("C")),
                          field(QStringLiteral("D=") + formula)}));
    QMap<int, QString> stored;
    for (int i = 0; i < values.size(); ++i)
        stored.insert(i + 1, values.at(i));
    stored.insert(4, QStringLiteral("999.00")); // a stored formula value is never shown
    model.setStoredValues(0, stored);
    QCOMPARE(model.valueText(3), shown);

    // Typing the inputs one by one ends at the same value.
    ResultGridModel typed;
    typed.setColumns(singleTestColumns);
    typed.setTest(testOf({field(QStringLiteral("A")), field(QStringLiteral("B")), field(QStringLiteral("C")),
                          field(QStringLiteral("D=") + formula)}));
    // Edits go by row from 0, the stored values above by field number from 1. For the constant
    // formula only empty texts go into empty cells, so its 6.00 has to appear without any input
    // having changed.
    for (int i = 0; i < values.size(); ++i)
        typed.editValue(i, values.at(i));
    QCOMPARE(typed.valueText(3), shown);
}

void tst_ResultGrid::formulaRowsMarkedByComputedValue()
{
    ResultGridModel model;
    model.setColumns(singleTestColumns);
    // The range 1 to 5 applies to the computed ratio: 300/40 = 7.5 is marked, and after the edit
    // 160/40 = 4 is not. Going by the stored 3.00 would leave the first one unmarked.
    clsField ratio = field(QStringLiteral("Ratio=B1/B2"), 1, 1, 5);
    model.setTest(testOf({field(QStringLiteral("Total")), field(QStringLiteral("HDL")), ratio}));
    // The stored value of the formula row would be normal; what it computes is not.
    model.setStoredValues(
        0, {{1, QStringLiteral("300")}, {2, QStringLiteral("40")}, {3, QStringLiteral("3.00")}});
    QCOMPARE(model.valueText(2), QStringLiteral("7.50"));
    QVERIFY(model.isMarked(2));
    // Each recalculation marks again.
    model.editValue(0, QStringLiteral("160"));
    QCOMPARE(model.valueText(2), QStringLiteral("4.00"));
    QVERIFY(!model.isMarked(2));
}

void tst_ResultGrid::storedValuesLeaveFormulasAndMissingFields()
{
    clsField withDefault = field(QStringLiteral("Method"), 0);
    // Has to be set before testOf(), which takes its own copy of the fields.
    withDefault.DefaultValue = QStringLiteral("Enzymatic");
    ResultGridModel model;
    model.setColumns(singleTestColumns);
    model.setTest(testOf({field(QStringLiteral("A")), withDefault, field(QStringLiteral("Sum=B1*2"))}));
    // The default is in place as soon as the test is set, before any stored value arrives.
    QCOMPARE(model.valueText(1), QStringLiteral("Enzymatic"));
    // Field 2 has no stored row (the test gained it later), field 7 is gone from the test.
    model.setStoredValues(0,
                          {{1, QStringLiteral("4")}, {3, QStringLiteral("1.00")}, {7, QStringLiteral("x")}});
    // Field 1 takes its stored 4. Field 2, missing from the map, keeps its default and isn't
    // blanked. The stored 1.00 gives way to 4*2 = 8.00, and number 7 is passed over as no row has
    // it.
    QCOMPARE(model.valueText(0), QStringLiteral("4"));
    QCOMPARE(model.valueText(1), QStringLiteral("Enzymatic"));
    QCOMPARE(model.valueText(2), QStringLiteral("8.00"));
    // Writing into a formula row from code keeps its formula.
    model.setValueText(2, QStringLiteral("55"));
    QCOMPARE(model.valueText(2), QStringLiteral("8.00"));
}

void tst_ResultGrid::documentsOfOneTestComputeApart()
{
    // The layout of a grid of several documents: an empty first row, one empty row between.
    const clsTest test =
        testOf({field(QStringLiteral("A")), field(QStringLiteral("B")), field(QStringLiteral("Sum=B1+B2"))});
    // The rows come out as 0 blank, 1 to 3 the first document, 4 blank, 5 to 7 the second. Field n
    // of the second document is therefore row 4+n.
    ResultGridModel model;
    model.setColumns({{Content::TestName, QStringLiteral("Test Name"), 20},
                      {Content::FieldName, QStringLiteral("Field Name"), 20},
                      {Content::Value, QStringLiteral("Values"), 20},
                      {Content::DocumentId, QString(), 0},
                      {Content::FieldNo, QString(), 0}});
    model.appendBlankRow();
    // The returned number stands for the document in setStoredValues(), rowsOf() and rowOfField().
    // It is neither a row nor the id 101 passed in.
    const int first = model.appendDocument(ResultGridModel::Document::of(test, 101));
    model.appendBlankRow();
    const int second = model.appendDocument(ResultGridModel::Document::of(test, 102));
    QCOMPARE(model.rowCount(), 8);
    QCOMPARE(model.rowsOf(second), (QList<int>{5, 6, 7}));
    QVERIFY(!model.isFieldRow(4));
    // Looked up from the columns just set, where the test name in front moves the value from 1 to
    // 2.
    QCOMPARE(model.valueColumn(), 2);
    model.setStoredValues(first, {{1, QStringLiteral("1")}, {2, QStringLiteral("2")}});
    // Both documents use the field numbers 1 and 2, so B1 has to be looked up within the formula's
    // own document: 1+2 gives 3.00 in row 3, 10+20 gives 30.00 in row 7.
    model.setStoredValues(second, {{1, QStringLiteral("10")}, {2, QStringLiteral("20")}});
    QCOMPARE(model.valueText(3), QStringLiteral("3.00"));
    QCOMPARE(model.valueText(7), QStringLiteral("30.00"));
    // Row 5 is field 1 of the second document, so its sum becomes 100+20 = 120.00 while the first
    // document's sum stays as it was.
    model.editValue(5, QStringLiteral("100"));
    QCOMPARE(model.valueText(3), QStringLiteral("3.00"));
    QCOMPARE(model.valueText(7), QStringLiteral("120.00"));
    QCOMPARE(model.data(model.index(6, 3)).toString(), QStringLiteral("102"));
    QCOMPARE(model.data(model.index(6, 4)).toString(), QStringLiteral("2"));
    QCOMPARE(model.data(model.index(6, 0)).toString(), QStringLiteral("Lipid Profile"));
    QCOMPARE(model.rowOfField(second, 3), 7);
}

void tst_ResultGrid::changeNoticesForUserEditsOnly()
{
    ResultGridModel model;
    model.setColumns(singleTestColumns);
    model.setTest(testOf({field(QStringLiteral("A")), field(QStringLiteral("Twice=B1*2"))}));
    QSignalSpy edits(&model, &ResultGridModel::valueEdited);
    model.setStoredValues(0, {{1, QStringLiteral("4")}});
    // Neither loading nor setting from code is announced, so a listener that treats notices as
    // unsaved changes isn't misled by a program filling the grid.
    model.setValueText(0, QStringLiteral("5"));
    QCOMPARE(edits.count(), 0);
    // The way a view's editor writes back. It returns true because the text changes from 5 to 6,
    // and the formula has already followed when it returns.
    QVERIFY(model.setData(model.index(0, ValueColumn), QStringLiteral("6")));
    QCOMPARE(model.valueText(1), QStringLiteral("12.00"));
    // One notice, for the typed row; the formula row's new value is no edit.
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).toInt(), 0);
    // The same text again, another column, or a locked row: nothing changes and nothing is told.
    QVERIFY(!model.setData(model.index(0, ValueColumn), QStringLiteral("6")));
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("Renamed")));
    QVERIFY(!model.setData(model.index(1, ValueColumn), QStringLiteral("1")));
    QCOMPARE(edits.count(), 1);
    // Clearing counts as an edit by the user, so it brings a second notice, and the formula goes
    // blank because its input is now empty.
    QVERIFY(model.clearValue(0));
    QCOMPARE(edits.count(), 2);
    QCOMPARE(model.valueText(1), QString());
}

void tst_ResultGrid::enterPassesOverFormulas_data()
{
    QTest::addColumn<QStringList>("fields"); // "name=formula" for a formula field
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("one formula between values") << QStringList{"TC", "LDL=B1-B3", "TG"} << 0 << 2;
    // GLB in row 1 and AG in row 2 are both passed over, so one key press goes from row 0 to row
    // 3.
    QTest::newRow("two formulas between values")
        << QStringList{"TP", "GLB=B1-B4", "AG=B4/B2", "ALB"} << 0 << 3;
    QTest::newRow("a value straight after") << QStringList{"TC", "HDL", "LDL=B1-B2"} << 0 << 1;
    // With no value left below, the cursor moves just one row down, onto the formula, and doesn't
    // stay put or leave the grid.
    QTest::newRow("only formulas follow") << QStringList{"TP", "GLB=B1*2", "AG=B1/2"} << 0 << 1;
    QTest::newRow("from a formula to the next value") << QStringList{"TC", "LDL=B1-B3", "TG"} << 1 << 2;
}

void tst_ResultGrid::enterPassesOverFormulas()
{
    QFETCH(QStringList, fields);
    QFETCH(int, from);
    QFETCH(int, to);

    QList<clsField> list;
    for (const QString &f : fields)
        list.append(field(f));
    ResultGrid grid;
    grid.setColumns(singleTestColumns);
    grid.setTest(testOf(list));
    // The grid has to be on screen before keys are sent: focus and the opening of editors depend
    // on a visible widget.
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy handedOn(&grid, &ResultGrid::lastRowEntered);
    grid.setFocus();
    grid.setActiveCell(from, ValueColumn);
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(grid.currentIndex().row(), to);
    QCOMPARE(grid.currentIndex().column(), ValueColumn);
    // Holds for the row with only formulas below as well: there are still rows to move to, so the
    // grid isn't left yet.
    QCOMPARE(handedOn.count(), 0);
    // What is typed next lands in the value it was meant for.
    if (!grid.resultModel()->carriesFormula(to)) {
        QTest::keyClick(&grid, Qt::Key_7);
        QWidget *editor = grid.indexWidget(grid.currentIndex());
        QVERIFY(editor);
        // Sent to the editor and not to the grid, because the open editor is the one that has to
        // commit the 7.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(grid.resultModel()->valueText(to), QStringLiteral("7"));
    }
}

void tst_ResultGrid::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");   // shown, or empty for none
    QTest::addColumn<QStringList>("after"); // the values of the three rows afterwards

    // The third value is the formula B1*2, so 12.5 gives 25.00.
    const QStringList untouched{"12.5", "Positive", "25.00"};
    QTest::newRow("F12 on a value") << int(Qt::Key_F12) << 0 << ValueColumn << "12.5" << untouched;
    QTest::newRow("F12 on a formula value") << int(Qt::Key_F12) << 2 << ValueColumn << "25.00" << untouched;
    QTest::newRow("F12 on the name") << int(Qt::Key_F12) << 0 << 0 << QString() << untouched;
    // Clearing the input also blanks the formula in the third row, which is why two of the three
    // values change.
    QTest::newRow("F11 on a value") << int(Qt::Key_F11) << 0 << ValueColumn << QString()
                                    << QStringList{"", "Positive", ""};
    // The formula doesn't use the second field, so 25.00 stays. That the list itself survives is
    // checked at the end of keys().
    QTest::newRow("F11 on a drop-down keeps its list")
        << int(Qt::Key_F11) << 1 << ValueColumn << QString() << QStringList{"12.5", "", "25.00"};
    // The computed value can't be cleared: the row is locked and its input is still there.
    QTest::newRow("F11 on a formula") << int(Qt::Key_F11) << 2 << ValueColumn << QString() << untouched;
    QTest::newRow("F11 on the normal values") << int(Qt::Key_F11) << 0 << 2 << QString() << untouched;
}

void tst_ResultGrid::keys()
{
    QFETCH(int, key);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, message);
    QFETCH(QStringList, after);

    clsField list = field(QStringLiteral("Culture"), 0);
    list.PredefinedValues = {{1, QStringLiteral("Positive")}, {2, QStringLiteral("Negative")}};
    ResultGrid grid;
    grid.setColumns(singleTestColumns);
    grid.setTest(
        testOf({field(QStringLiteral("Hb"), 1, 12, 16), list, field(QStringLiteral("Double=B1*2"))}));
    grid.resultModel()->setStoredValues(0, {{1, QStringLiteral("12.5")}, {2, QStringLiteral("Positive")}});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setActiveCell(row, column);
    // Set up before the key press so that it catches the message the key brings up.
    MessageRecorder messages;
    QTest::keyClick(&grid, Qt::Key(key));
    if (message.isEmpty()) {
        QCOMPARE(messages.shown.size(), 0);
    } else {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, message);
        QCOMPARE(int(messages.shown.at(0).icon), int(MessageIcon::Information));
    }
    for (int r = 0; r < after.size(); ++r)
        QCOMPARE(grid.resultModel()->valueText(r), after.at(r));
    // Checked after every key, but aimed at F11 on the drop-down: the text goes, while the cell
    // stays a drop-down with both items.
    QCOMPARE(int(grid.resultModel()->cellAt(1).kind), int(ResultCell::Kind::DropDown));
    QCOMPARE(grid.resultModel()->cellAt(1).items.size(), 2);
}

void tst_ResultGrid::enterMovesDownAndHandsOnAtTheLastRow()
{
    // The grid, the button and the layout are children of this widget and are deleted with it, so
    // nothing is deleted by hand.
    QWidget screen;
    auto *grid = new ResultGrid(&screen);
    auto *save = new QPushButton(QStringLiteral("Save"), &screen);
    auto *layout = new QVBoxLayout(&screen);
    layout->addWidget(grid);
    layout->addWidget(save);
    // The grid only reports that its last row was entered. Where the focus goes next is up to the
    // screen, here the Save button.
    QObject::connect(grid, &ResultGrid::lastRowEntered, save, [save] { save->setFocus(); });
    grid->setColumns(singleTestColumns);
    grid->setTest(
        testOf({field(QStringLiteral("A")), field(QStringLiteral("B")), field(QStringLiteral("C"))}));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QSignalSpy handedOn(grid, &ResultGrid::lastRowEntered);
    grid->setFocus();
    grid->activateFirstValue();
    QCOMPARE(grid->currentIndex().row(), 0);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(grid->currentIndex().column(), ValueColumn);
    QCOMPARE(handedOn.count(), 0);
    QVERIFY(grid->hasFocus());
    // Key_Enter is the one on the keypad. It has to move down just as Key_Return does.
    QTest::keyClick(grid, Qt::Key_Enter);
    QCOMPARE(grid->currentIndex().row(), 2);
    // Pressed on row 2, the last one: there is no row to go to, so the signal is sent once and the
    // connection above moves the focus.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(handedOn.count(), 1);
    QVERIFY(save->hasFocus());
    // Nothing was typed, so nothing was changed.
    QCOMPARE(grid->resultModel()->valueText(2), QString());
}

void tst_ResultGrid::typedValueCommitsThroughTheEditor()
{
    ResultGrid grid;
    grid.setColumns(singleTestColumns);
    grid.setTest(testOf({field(QStringLiteral("Hb"), 1, 12, 16), field(QStringLiteral("Double=B1*2"))}));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Listens to the grid's own signal, not the model's, so it also shows that the grid passes the
    // notice on.
    QSignalSpy edits(&grid, &ResultGrid::valueEdited);
    grid.setFocus();
    grid.activateFirstValue();
    // Typing on the active cell opens its editor, Enter commits and goes on.
    QTest::keyClick(&grid, Qt::Key_1);
    // The key went to the grid, which opened an editor on the active cell. The remaining keys have
    // to go to that editor.
    QWidget *editor = grid.indexWidget(grid.currentIndex());
    QVERIFY(qobject_cast<QLineEdit *>(editor));
    // The editor already holds "1". The validator keeps out the "x", so what remains is 18.5:
    // above 16 and therefore marked, and doubled to 37.00 in the formula row.
    QTest::keyClicks(editor, QStringLiteral("8x.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on a queued call
    QCOMPARE(grid.resultModel()->valueText(0), QStringLiteral("18.5"));
    QVERIFY(grid.resultModel()->isMarked(0));
    QCOMPARE(grid.resultModel()->valueText(1), QStringLiteral("37.00"));
    // One notice for the whole text and not one for each key, because the model is written when
    // the editor commits.
    QCOMPARE(edits.count(), 1);
    // The row below is a formula and no value follows it, so Enter steps onto it, as in the "only
    // formulas follow" case.
    QCOMPARE(grid.currentIndex().row(), 1);
    // F12 while an editor is open reads what is typed so far.
    grid.setActiveCell(0, ValueColumn);
    // Typing replaces the old text and doesn't add to it: the editor now holds "3", not "18.53".
    QTest::keyClick(&grid, Qt::Key_3);
    MessageRecorder messages;
    // The focus is in the open editor, so that is where a real key press would arrive. F12 has to
    // work from there too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).text, QStringLiteral("3"));
    // F12 also commits what was typed: the model holds 3 afterwards, not the earlier 18.5.
    QCOMPARE(grid.resultModel()->valueText(0), QStringLiteral("3"));
}

// The moc file included below is needed because the Q_OBJECT class is declared in a .cpp file.
// Without it the meta-object code that lists the slots would be missing and the test wouldn't
// link.
ORVANE_TEST(tst_ResultGrid)
#include "tst_resultgrid.moc"
