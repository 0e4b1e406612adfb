// Parsing and evaluating field formulas, and the reference rewrites of the result grids.
#include "FormulaEvaluator.h"

#include <cmath>
#include <cstdio>

namespace orvane {

namespace {

// Turns a formula such as "B1+2*B3" into postfix steps and computes it on a small stack, where B
// and a number stand for the value of that field. Parser does the syntax, ParsedFormula keeps the
// steps and the referenced fields, and FormulaEvaluator holds one entry per field and computes on
// demand, following references recursively. Results are remembered until setText resets them. A
// missing value, a division by zero or a cycle gives no value, and this spreads to every formula
// that refers to it. The two rewriting methods work on the text alone, without parsing.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isReferenceLetter(QChar c)
{
    return c == QLatin1Char('B') || c == QLatin1Char('b');
}

// Recursive descent straight into postfix steps. Each parenthesis and each unary sign is one level
// deeper; a formula nested deeper than any real one is refused like a syntax error, so that a
// stored formula of thousands of "(" or "-" cannot exhaust the stack.
constexpr int maxDepth = 100;

class Parser
{
public:
    Parser(const QString &text, std::vector<ParsedFormula::Step> &steps, QList<int> &references)
        : m_text(text), m_steps(steps), m_references(references)
    {
    }

    bool parseAll()
    {
        if (!expression())
            return false;
        skipBlanks();
        return m_pos == m_text.size();
    }

private:
    using Step = ParsedFormula::Step;

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    // Moves past blanks, so m_pos stands on the returned character and one increment consumes it.
    // At the end it returns a null QChar, which matches no operator, letter or digit, so the
    // callers need no end test of their own.
    QChar peek()
    {
        skipBlanks();
        return m_pos < m_text.size() ? m_text.at(m_pos) : QChar();
    }

    bool expression()
    {
        if (!term())
            return false;
        for (;;) {
            const QChar c = peek();
            if (c != QLatin1Char('+') && c != QLatin1Char('-'))
                return true;
            ++m_pos;
            if (!term())
                return false;
            // Pushed after both operands, which gives postfix order and groups from the left:
            // "8-3-2" becomes 8 3 - 2 - and gives 3.
            m_steps.push_back({c == QLatin1Char('+') ? Step::Add : Step::Subtract});
        }
    }

    // Being called from expression() for each operand makes * and / bind tighter: "B1+2*B3" yields
    // B1, 2, B3, multiply, add.
    bool term()
    {
        if (!unary())
            return false;
        for (;;) {
            const QChar c = peek();
            if (c != QLatin1Char('*') && c != QLatin1Char('/'))
                return true;
            ++m_pos;
            if (!unary())
                return false;
            m_steps.push_back({c == QLatin1Char('*') ? Step::Multiply : Step::Divide});
        }
    }

    // Counts one level for the call it guards.
    struct Level
    {
        explicit Level(int &depth) : m_depth(depth) { ++m_depth; }
        // The destructor runs on each way out, failed returns included, so m_depth counts the
        // levels now open and not those met so far: "(1)+(2)" stays within 1.
        ~Level() { --m_depth; }
        int &m_depth;
    };

    bool unary()
    {
        const QChar c = peek();
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            ++m_pos;
            const Level level(m_depth);
            if (m_depth > maxDepth || !unary())
                return false;
            if (c == QLatin1Char('-'))
                m_steps.push_back({Step::Negate});
            return true;
        }
        return primary();
    }

    bool primary()
    {
        const QChar c = peek();
        if (c == QLatin1Char('(')) {
            ++m_pos;
            const Level level(m_depth);
            if (m_depth > maxDepth || !expression() || peek() != QLatin1Char(')'))
                return false;
            ++m_pos;
            return true;
        }
        if (isReferenceLetter(c)) {
            int end = m_pos + 1;
            while (end < m_text.size() && isDigit(m_text.at(end)))
                ++end;
            const int digits = end - m_pos - 1;
            if (digits == 0)
                return false;
            // More digits than any test has fields: a reference to no field.
            const int field = digits > 6 ? 0 : m_text.mid(m_pos + 1, digits).toInt();
            m_steps.push_back({Step::Reference, 0, field});
            m_references.append(field);
            m_pos = end;
            return true;
        }
        // Accepts "5", "5.", ".5" and "5.25"; at least one digit is required, so "." fails. An
        // exponent is not part of a number.
        if (isDigit(c) || c == QLatin1Char('.')) {
            int end = m_pos;
            int digits = 0;
            while (end < m_text.size() && isDigit(m_text.at(end))) {
                ++end;
                ++digits;
            }
            if (end < m_text.size() && m_text.at(end) == QLatin1Char('.')) {
                ++end;
                while (end < m_text.size() && isDigit(m_text.at(end))) {
                    ++end;
                    ++digits;
                }
            }
            if (digits == 0)
                return false;
            m_steps.push_back({Step::Number, m_text.mid(m_pos, end - m_pos).toDouble(), 0});
            m_pos = end;
            return true;
        }
        return false;
    }

    const QString &m_text;
    std::vector<Step> &m_steps;
    QList<int> &m_references;
    int m_pos = 0;
    int m_depth = 0;
};

} // namespace

ParsedFormula ParsedFormula::parse(const QString &formula)
{
    ParsedFormula p;
    Parser parser(formula, p.m_steps, p.m_references);
    p.m_valid = parser.parseAll();
    // Clearing keeps half-read steps and references out of an invalid formula, so cycleThrough
    // finds no path leading on from it.
    if (!p.m_valid) {
        p.m_steps.clear();
        p.m_references.clear();
    }
    return p;
}

std::optional<double> ParsedFormula::evaluate(const std::function<std::optional<double>(int)> &valueOf) const
{
    if (!m_valid)
        return std::nullopt;
    constexpr size_t Inline = 64;
    double inlineStack[Inline];
    std::vector<double> heapStack;
    double *stack = inlineStack;
    // Each step pushes at most one value, so a stack as long as the step list cannot overflow; up
    // to 64 steps need no heap allocation.
    if (m_steps.size() > Inline) {
        heapStack.resize(m_steps.size());
        stack = heapStack.data();
    }
    size_t top = 0;
    // With B1 = 4 and B3 = 5, "B1+2*B3" takes the stack through 4, then 4 2, then 4 2 5, then 4
    // 10, and ends with 14.
    for (const Step &s : m_steps) {
        switch (s.kind) {
        case Step::Number:
            stack[top++] = s.number;
            break;
        case Step::Reference: {
            const std::optional<double> v = valueOf(s.field);
            if (!v)
                return std::nullopt;
            stack[top++] = *v;
            break;
        }
        case Step::Negate:
            stack[top - 1] = -stack[top - 1];
            break;
        case Step::Add:
            --top;
            stack[top - 1] += stack[top];
            break;
        case Step::Subtract:
            --top;
            stack[top - 1] -= stack[top];
            break;
        case Step::Multiply:
            --top;
            stack[top - 1] *= stack[top];
            break;
        case Step::Divide:
            --top;
            if (stack[top] == 0)
                return std::nullopt;
            stack[top - 1] /= stack[top];
            break;
        }
    }
    // A valid formula leaves exactly one value. It can still have overflowed to infinity, which
    // counts as no value.
    const double result = stack[0];
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

FormulaEvaluator::FormulaEvaluator(const QList<FormulaCell> &cells)
{
    m_cells.reserve(cells.size());
    for (const FormulaCell &c : cells)
        m_cells.push_back(
            {c.isFormula, c.text, c.isFormula ? ParsedFormula::parse(c.text) : ParsedFormula()});
    m_state.assign(m_cells.size(), State::Pending);
    m_result.assign(m_cells.size(), std::nullopt);
}

void FormulaEvaluator::setText(int fieldNo, const QString &text)
{
    if (fieldNo < 1 || fieldNo > fieldCount())
        return;
    Entry &e = m_cells[size_t(fieldNo - 1)];
    e.text = text;
    if (e.isFormula)
        e.parsed = ParsedFormula::parse(text);
    // Every state is reset, not just this field's, because any formula may depend on it directly
    // or through others; old m_result entries are not read while Pending.
    m_state.assign(m_cells.size(), State::Pending);
}

std::optional<double> FormulaEvaluator::value(int fieldNo) const
{
    if (fieldNo < 1 || fieldNo > fieldCount())
        return std::nullopt;
    return compute(fieldNo);
}

// Expects a number from 1 to fieldCount(), which value() and the lambda below check first. It
// fills the remembered states although it is const.
std::optional<double> FormulaEvaluator::compute(int fieldNo) const
{
    const size_t i = size_t(fieldNo - 1);
    const Entry &e = m_cells[i];
    if (!e.isFormula)
        return cellNumber(e.text);
    switch (m_state[i]) {
    case State::Done:
        return m_result[i];
    case State::Busy: // a cycle: every formula on it has no value
        return std::nullopt;
    case State::Pending:
        break;
    }
    // Set before evaluating, so that a reference leading back here meets Busy instead of recursing
    // for ever.
    m_state[i] = State::Busy;
    const std::optional<double> v =
        e.parsed.evaluate([this](int n) { return n >= 1 && n <= fieldCount() ? compute(n) : std::nullopt; });
    // A reference back into a formula still being computed gave no value, so every formula
    // on a cycle ends without one.
    m_state[i] = State::Done;
    m_result[i] = v;
    return v;
}

QList<int> FormulaEvaluator::cycleThrough(const QList<FormulaCell> &cells, int fieldNo)
{
    const int n = int(cells.size());
    if (fieldNo < 1 || fieldNo > n || !cells.at(fieldNo - 1).isFormula)
        return {};
    // Breadth first, so the cycle named is one of the shortest.
    std::vector<int> cameFrom(size_t(n) + 1, 0);
    std::vector<int> queue{fieldNo};
    for (size_t head = 0; head < queue.size(); ++head) {
        const int at = queue[head];
        // Kept in a local: the loop runs over the parsed formula's own list.
        const ParsedFormula parsed = ParsedFormula::parse(cells.at(at - 1).text);
        for (const int next : parsed.references()) {
            if (next == fieldNo) {
                QList<int> cycle{fieldNo};
                // Walks back to the start: with 1 using 2, 2 using 3 and 3 using 1, the list grows
                // from 1 through 3 1 and 2 3 1 to 1 2 3 1. A formula that uses itself gives 1 1.
                for (int f = at; f != fieldNo; f = cameFrom[size_t(f)])
                    cycle.prepend(f);
                cycle.prepend(fieldNo);
                return cycle;
            }
            // cameFrom doubles as the seen mark, with 0 for unseen, which works because field
            // numbers start at 1. Plain value cells end a path, since they refer to nothing.
            if (next < 1 || next > n || cameFrom[size_t(next)] != 0 || !cells.at(next - 1).isFormula)
                continue;
            cameFrom[size_t(next)] = at;
            queue.push_back(next);
        }
    }
    return {};
}

QString FormulaEvaluator::formulaText(int fieldNo) const
{
    const std::optional<double> v = value(fieldNo);
    return v ? formatTwoDecimals(*v) : QString();
}

// Reads the whole cell, not just its beginning: "12.5" gives 12.5, "12a" and "1e5" give nothing,
// and an empty cell counts as 0.
std::optional<double> FormulaEvaluator::cellNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    int i = 0;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isDigit(c))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return t.toDouble();
}

QString FormulaEvaluator::formatTwoDecimals(double value)
{
    if (!std::isfinite(value))
        return QString();
    // The value's decimal form with 15 significant digits, as the system's "0.00" picture
    // reads it: d.dddddddddddddde+XX.
    char buffer[40];
    // Rounding starts from these 15 digits, not from the binary value: 1.005 is held slightly
    // lower but prints as 1.00500000000000e+00, so it gives 1.01.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    QByteArray digits;
    int exponent = 0;
    {
        const QByteArray text(buffer);
        const int e = text.indexOf('e');
        digits = text.left(e);
        digits.remove(1, 1); // the point
        exponent = text.mid(e + 1).toInt();
    }
    // Digits of the value times 100 before its decimal point.
    const int whole = exponent + 1 + 2;
    QByteArray hundredths;
    // For 12.5 the exponent is 1 and whole is 4, so the first four digits, 1250, are the
    // hundredths. At whole 0 the first digit decides alone: 0.005 becomes 0.01 and 0.004 becomes
    // 0.00.
    if (whole <= 0) {
        hundredths = (whole == 0 && digits.at(0) >= '5') ? "1" : "0";
    } else if (whole >= digits.size()) {
        hundredths = digits + QByteArray(whole - int(digits.size()), '0');
    } else {
        hundredths = digits.left(whole);
        if (digits.at(whole) >= '5') {
            int k = int(hundredths.size()) - 1;
            // Carries past nines: 9.995 gives the digits 999 and then a 5, the nines turn to 000,
            // and the 1 put in front makes 10.00.
            while (k >= 0 && hundredths.at(k) == '9')
                hundredths[k--] = '0';
            if (k < 0)
                hundredths.prepend('1');
            else
                hundredths[k] = char(hundredths.at(k) + 1);
        }
    }
    while (hundredths.size() > 1 && hundredths.at(0) == '0')
        hundredths.remove(0, 1);
    const bool zero = hundredths == "0";
    while (hundredths.size() < 3)
        hundredths.prepend('0');
    hundredths.insert(hundredths.size() - 2, '.');
    if (value < 0 && !zero)
        hundredths.prepend('-');
    return QString::fromLatin1(hundredths);
}

// Works on characters, turning field references into cell references of column C: with rowOffset
// 3, "B2 + B12" becomes "C5+C15".
QString FormulaEvaluator::rewriteForGrid(const QString &formula, int rowOffset)
{
    const QString f = formula.trimmed();
    QString out;
    out.reserve(f.size() + 8);
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('B')) {
            out.append(QLatin1Char('C'));
        } else if (QStringLiteral("+-/*().").contains(c)) {
            out.append(c);
        } else if (isDigit(c)) {
            if (i > 0 && f.at(i - 1) == QLatin1Char('B')) {
                int number = c.digitValue();
                if (i + 1 < f.size() && isDigit(f.at(i + 1))) {
                    number = number * 10 + f.at(i + 1).digitValue();
                    ++i;
                }
                out.append(QString::number(number + rowOffset));
            } else {
                out.append(c);
            }
        }
        // Anything else (blanks, other letters, other signs) is dropped.
    }
    return out;
}

// Replaces numbers in one pass over the old text, so a new number is not renumbered again:
// swapping 1 and 2 turns "B1-B2" into "B2-B1". Blanks and the letter's case stay as written.
QString FormulaEvaluator::renumberReferences(const QString &formula, const std::function<int(int)> &newNumber)
{
    QString out;
    out.reserve(formula.size() + 4);
    int i = 0;
    while (i < formula.size()) {
        const QChar c = formula.at(i);
        if (isReferenceLetter(c)) {
            int end = i + 1;
            while (end < formula.size() && isDigit(formula.at(end)))
                ++end;
            // The same limit of six digits as in Parser, where a longer reference means no field;
            // such text is copied unchanged.
            if (end > i + 1 && end - i - 1 <= 6) {
                out.append(c);
                out.append(QString::number(newNumber(formula.mid(i + 1, end - i - 1).toInt())));
                i = end;
                continue;
            }
        }
        out.append(c);
        ++i;
    }
    return out;
}

} // namespace orvane
