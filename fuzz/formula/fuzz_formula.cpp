// The formula evaluator on any formulas: they are typed into the test master and read from the data.
#include "fuzz/support/FuzzSupport.h"
#include "masters/FormulaEvaluator.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

using orvane::FormulaCell;
using orvane::FormulaEvaluator;
using orvane::ParsedFormula;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(orvane::fuzz::bytes(data, size));

    // The whole input as one formula, over fields that have a number or none.
    const ParsedFormula parsed = ParsedFormula::parse(text);
    const std::optional<double> value = parsed.evaluate([](int field) -> std::optional<double> {
        if (field % 3 == 0)
            return std::nullopt;
        return field * 1.5;
    });
    if (value && !std::isfinite(*value))
        std::abort(); // the evaluator promises never to give inf or nan
    (void)FormulaEvaluator::rewriteForGrid(text, size > 0 ? data[0] : 0);
    (void)FormulaEvaluator::renumberReferences(text, [](int n) { return n * 7 - 3; });

    // One field per line: "=..." a formula, anything else a typed value; cycles included.
    QList<FormulaCell> cells;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(0, 200)) {
        const bool formula = line.startsWith(QLatin1Char('='));
        cells.append(FormulaCell{formula, formula ? line.mid(1) : line});
    }
    FormulaEvaluator evaluator(cells);
    for (int n = 1; n <= evaluator.fieldCount(); ++n) {
        const std::optional<double> v = evaluator.value(n);
        if (v && !std::isfinite(*v))
            std::abort();
        (void)evaluator.formulaText(n);
    }
    return 0;
}
