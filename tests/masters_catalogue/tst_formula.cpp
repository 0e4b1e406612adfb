// The formula language: evaluation over a test's fields, saved form, and reference rewrites.
#include "support/TestRunner.h"

#include "masters/FormulaEvaluator.h"

#include <QTest>

using namespace orvane;

namespace {
// "=..." is a formula cell, anything else the text typed for a field.
QList<FormulaCell> cells(const QStringList &entries)
{
    QList<FormulaCell> list;
    // The sign is cut off and the order kept, so entry 0 becomes field 1. "=B1" turns into a
    // formula cell holding "B1", and a lone "=" into a formula cell with empty text.
    for (const QString &s : entries)
        list.append(s.startsWith(QLatin1Char('=')) ? FormulaCell{true, s.mid(1)} : FormulaCell{false, s});
    return list;
}
} // namespace

// Checks the evaluator in two ways: through an instance holding a test's cells, where one field's
// formula may lead to another's, and through its static functions, which work on a single number
// or formula text. Qt Test runs each _data slot first and then calls the slot of the same name
// once per row.
class TestFormula : public QObject
{
    Q_OBJECT
private slots:
    // The field column is the 1-based number of the formula to read. An empty expected text means
    // that the formula has no value, which differs from a result of zero, saved as "0.00".
    void evaluate_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("saved");
        const auto row = [](const char *name, QStringList f, int n, const char *s) {
            QTest::newRow(name) << f << n << QString::fromLatin1(s);
        };
        // 3*4 is taken first, so 2+12 gives 14; working strictly from the left would give 20.
        row("multiplication before addition", {"2", "3", "4", "=B1+B2*B3"}, 4, "14.00");
        row("parentheses first", {"2", "3", "4", "=(B1+B2)*B3"}, 4, "20.00");
        // (8/2)/2 is 2, whereas grouping from the right would give 8/(2/2) = 8.
        row("left to right", {"8", "2", "2", "=B1/B2/B3"}, 4, "2.00");
        row("subtraction left to right", {"10", "3", "2", "=B1-B2-B3"}, 4, "5.00");
        // The sign applies to B1 alone: -2+5 is 3, not -(2+5) = -7.
        row("unary minus", {"2", "=-B1+5"}, 2, "3.00");
        row("unary minus after operator", {"2", "3", "=B1*-B2"}, 3, "-6.00");
        row("double minus", {"2", "=--B1"}, 2, "2.00");
        row("minus binds tighter than times", {"2", "3", "=-B1*B2"}, 3, "-6.00");
        row("empty field counts 0", {"", "3", "=B1+B2"}, 3, "3.00");
        row("blank field counts 0", {"  ", "3", "=B1+B2"}, 3, "3.00");
        row("division by zero", {"1", "0", "=B1/B2"}, 3, "");
        row("division by an empty field", {"1", "", "=B1/B2"}, 3, "");
        row("zero divided", {"0", "4", "=B1/B2"}, 3, "0.00");
        row("cycle of two, first", {"=B2", "=B1+1"}, 1, "");
        row("cycle of two, second", {"=B2", "=B1+1"}, 2, "");
        // Field 3 is not part of the loop between fields 1 and 2, but it depends on it and so has
        // no value either.
        row("formula on a cycle", {"=B2", "=B1", "=B1+1"}, 3, "");
        row("self reference", {"=B1+1"}, 1, "");
        row("chain backwards", {"2", "=B1*3", "=B2+1"}, 3, "7.00");
        // Field 1 needs field 2, which needs field 3: 5*2 is 10, plus 1 is 11. Results therefore
        // cannot depend on evaluating the fields in ascending order.
        row("chain forwards", {"=B2+1", "=B3*2", "5"}, 1, "11.00");
        // A reference outside the fields gives no value, unlike a reference to an existing empty
        // field, which counts as 0.
        row("reference past the last field", {"1", "=B5"}, 2, "");
        row("reference to field 0", {"1", "=B0+1"}, 2, "");
        row("trailing operator", {"1", "=B1+"}, 2, "");
        row("open parenthesis", {"1", "=(B1"}, 2, "");
        row("letter without number", {"1", "=B+1"}, 2, "");
        row("two points", {"1", "=1..2"}, 2, "");
        row("missing operator", {"1", "2", "=B1 B2"}, 3, "");
        row("exponent is no number", {"=1e3"}, 1, "");
        row("empty formula", {"="}, 1, "");
        row("text in a referenced field", {"abc", "=B1"}, 2, "");
        // The whole text has to be a number; the leading 12 is not picked out of it.
        row("unit after a referenced number", {"12 mg", "=B1"}, 2, "");
        row("signed referenced number", {"-4", "=B1*2"}, 2, "-8.00");
        row("constants with decimals", {"=.5+1.25"}, 1, "1.75");
        row("blanks between tokens", {"1", "2", "= B1 + B2 "}, 3, "3.00");
        row("lower-case reference", {"3", "=b1*2"}, 2, "6.00");
        row("two-digit reference", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "=B10*100"}, 11,
            "1000.00");
        row("halves away from zero", {"=12.345"}, 1, "12.35");
        row("negative halves away from zero", {"=-12.345"}, 1, "-12.35");
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value would
        // give 1.00. The expected 1.01 needs rounding by the decimal digits.
        row("decimal form, not binary", {"=1.005"}, 1, "1.01");
        row("a third", {"=1/3"}, 1, "0.33");
        row("two thirds", {"=2/3"}, 1, "0.67");
        row("one decimal gets two", {"4.5", "=B1"}, 2, "4.50");
        row("carry into the units", {"=999.995"}, 1, "1000.00");

        // A stored formula nested too deep gives no value rather than overflowing the stack.
        const auto nested = [](int depth) {
            // A depth of 2 gives "=((B1))+1". With B1 = 2 the value is 3.00 at whatever depth is
            // still accepted.
            return QStringLiteral("=%1B1%2+1").arg(QString(depth, u'('), QString(depth, u')'));
        };
        // This row and the next fix the limit exactly: 100 levels are evaluated, 101 are not.
        QTest::newRow("parentheses 100 deep") << QStringList{"2", nested(100)} << 2 << "3.00";
        QTest::newRow("parentheses 101 deep") << QStringList{"2", nested(101)} << 2 << "";
        QTest::newRow("50,000 nested parentheses") << QStringList{"2", nested(50000)} << 2 << "";
        QTest::newRow("a million unary minus signs")
            << QStringList{"2", u'=' + QString(1000000, u'-') + "B1"} << 2 << "";
        // Sixty signs and sixty parentheses are each below the limit, but together make 120
        // levels, so both must count towards the same depth.
        QTest::newRow("signs and parentheses 120 deep")
            << QStringList{"2", u'=' + QStringLiteral("-(").repeated(60) + "B1" + QString(60, u')')} << 2
            << "";
    }
    void evaluate()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, field);
        QFETCH(QString, saved);
        const FormulaEvaluator e(cells(fields));
        QCOMPARE(e.formulaText(field), saved);
    }

    void changedEntryIsComputedAgain()
    {
        FormulaEvaluator e(cells({"2", "3", "=B1*B2", "=B3+1"}));
        // Reading the result before any change matters: a value remembered from this call would
        // show up in the comparisons below.
        QCOMPARE(e.formulaText(4), QStringLiteral("7.00"));
        e.setText(1, QStringLiteral("10"));
        // Field 4 reaches field 1 only through field 3, so the change has to pass along the chain:
        // 10*3 is 30, plus 1 is 31.
        QCOMPARE(e.formulaText(4), QStringLiteral("31.00"));
        e.setText(2, QStringLiteral("x"));
        QCOMPARE(e.formulaText(4), QString());
    }

    void formatTwoDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12.00";
        QTest::newRow("zero") << 0.0 << "0.00";
        // A negative value that rounds to zero must lose its sign and not appear as "-0.00".
        QTest::newRow("tiny negative") << -0.004 << "0.00";
        QTest::newRow("half a cent") << 0.005 << "0.01";
        QTest::newRow("just under half") << 0.0049999 << "0.00";
        QTest::newRow("2.675") << 2.675 << "2.68";
        QTest::newRow("large") << 1e15 << "1000000000000000.00";
        // Infinity and NaN have no decimal form and give an empty text.
        QTest::newRow("infinity") << qInf() << "";
        QTest::newRow("nan") << qQNaN() << "";
    }
    void formatTwoDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormulaEvaluator::formatTwoDecimals(value), text);
    }

    // The grids of several documents: the examples their screens are built on.
    void rewriteForGrid_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("rewritten");
        // The letter B becomes C and the offset is added to the number, so with offset 4 B1
        // becomes C5. Constants stay as they are.
        QTest::newRow("sum over three") << "(B1+B2)/B3" << 4 << "(C5+C6)/C7";
        QTest::newRow("two digits and a constant") << "B12*0.5" << 4 << "C16*0.5";
        QTest::newRow("blanks dropped") << "B1 + B2" << 4 << "C5+C6";
        QTest::newRow("leading constant") << "100*B1/B2" << 4 << "100*C5/C6";
        // The digit does not directly follow the letter, so it is copied without the offset, and
        // the blank is then dropped.
        QTest::newRow("blank breaks the reference") << "B 1" << 4 << "C1";
        QTest::newRow("second document") << "B1+B2" << 5 << "C6+C7";
        QTest::newRow("base row 7, average") << "(B1+B2)/2" << 7 << "(C8+C9)/2";
        QTest::newRow("base row 7, two digits") << "B10*100" << 7 << "C17*100";
        QTest::newRow("base row 7, subtraction") << "100-B1" << 7 << "100-C8";
        // The lower-case b disappears and its 1 stays unshifted, although the evaluator itself
        // accepts b1 as a reference.
        QTest::newRow("lower case loses the letter") << "b1+B2" << 4 << "1+C6";
        // At most two digits belong to a reference: 12+4 gives 16, and the remaining 3 is copied
        // behind it.
        QTest::newRow("three digits unsupported") << "B123" << 4 << "C163";
        QTest::newRow("surrounding blanks") << "  B1  " << 2 << "C3";
    }
    void rewriteForGrid()
    {
        QFETCH(QString, formula);
        QFETCH(int, offset);
        QFETCH(QString, rewritten);
        QCOMPARE(FormulaEvaluator::rewriteForGrid(formula, offset), rewritten);
    }

    void renumberKeepsTheRestOfTheText()
    {
        // The callback receives each reference number and returns the new one. Blanks, letter case
        // and the constant 2.5 must survive, unlike in the grid rewrite, which drops blanks.
        const auto shifted = FormulaEvaluator::renumberReferences(QStringLiteral("B1 + b2*(B10)/2.5"),
                                                                  [](int n) { return n + 1; });
        QCOMPARE(shifted, QStringLiteral("B2 + b3*(B11)/2.5"));
    }
};

ORVANE_TEST(TestFormula)
#include "tst_formula.moc"
