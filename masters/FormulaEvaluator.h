// Formula fields of a test: parsing, evaluation over the test's fields, and reference rewrites.
//
// A formula names other fields of its test as "B" and a field number ("B1", "b12"), with
// numbers ("12", "0.5", ".5"), + - * /, parentheses and unary minus or plus; blanks between
// tokens are skipped; parentheses and unary signs nest at most 100 deep. Evaluation gives no
// value (never inf or nan) for a syntax error, deeper nesting, a reference to no field, a
// referenced text that is not a number, division by zero or a cycle.
// An empty referenced field counts as 0; a referenced formula field is computed first.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// One formula, parsed once and evaluated as often as its inputs change.
class ParsedFormula
{
public:
    static ParsedFormula parse(const QString &formula);

    bool valid() const { return m_valid; }
    // The field numbers it names, in the order written (repeats kept).
    const QList<int> &references() const { return m_references; }
    // `valueOf(n)` gives field n's number, or nothing when it has none.
    std::optional<double> evaluate(const std::function<std::optional<double>(int)> &valueOf) const;

    struct Step
    {
        enum Kind : unsigned char { Number, Reference, Negate, Add, Subtract, Multiply, Divide };
        Kind kind;
        double number = 0;
        int field = 0;
    };

private:
    bool m_valid = false;
    std::vector<Step> m_steps; // postfix order
    QList<int> m_references;
};

// The entry of one field as evaluation sees it: a formula, or the text typed for it.
struct FormulaCell
{
    bool isFormula = false;
    QString text;
};

// Evaluates every formula field of one test (field n is cells[n-1]).
class FormulaEvaluator
{
public:
    explicit FormulaEvaluator(const QList<FormulaCell> &cells);

    int fieldCount() const { return int(m_cells.size()); }
    // Changes the typed text of a field; formula results are computed again on demand.
    void setText(int fieldNo, const QString &text);
    // The number of field n: a formula's result, a typed number (empty = 0), or nothing.
    std::optional<double> value(int fieldNo) const;
    // What a formula field shows and saves: the result with two decimals, or empty.
    QString formulaText(int fieldNo) const;

    // A result as saved: two decimals, halves away from zero on the value's decimal form
    // (12.345 -> "12.35"); empty for inf or nan.
    static QString formatTwoDecimals(double value);
    // A typed value as a number: blanks around, an optional sign, digits with at most one
    // "."; nothing for any other text. An empty text is 0.
    static std::optional<double> cellNumber(const QString &text);

    // The formula of a field rewritten for a grid that holds several documents, where the
    // value column is C and field n lies on row rowOffset + n: "B" becomes "C", a one- or
    // two-digit number right after "B" becomes that number plus the offset, operators, "."
    // and other digits are copied, everything else (blanks, other letters) is dropped.
    static QString rewriteForGrid(const QString &formula, int rowOffset);

    // The references of a formula given new numbers (`newNumber(old)`); the rest of the text
    // stays as written. Used when the fields of a test move.
    static QString renumberReferences(const QString &formula, const std::function<int(int)> &newNumber);

    // A shortest way by which field n's formula leads back to n through the formulas of the
    // cells: n, the fields in between, n again ({3, 2, 3}); empty when it depends on none of
    // itself. Such a formula never gets a value.
    static QList<int> cycleThrough(const QList<FormulaCell> &cells, int fieldNo);

private:
    struct Entry
    {
        bool isFormula = false;
        QString text;
        ParsedFormula parsed;
    };
    enum class State : unsigned char { Pending, Busy, Done };
    std::optional<double> compute(int fieldNo) const;

    std::vector<Entry> m_cells;
    mutable std::vector<State> m_state;
    mutable std::vector<std::optional<double>> m_result;
};

} // namespace orvane
