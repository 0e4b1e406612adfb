// How the value cell of one result field is set up, and when its value counts as abnormal.
#pragma once

#include "masters/clsField.h"
#include "platform/resultgrid/ResultGridRows.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

class ResultCell
{
public:
    using Kind = ResultGridRows::CellKind;
    static constexpr int MaxLength = 255;

    Kind kind = Kind::Text;
    int maxLength = 0; // 0: no limit
    // A number cell's range; it never refuses a value, the marking shows one outside it.
    std::optional<double> minimum;
    std::optional<double> maximum;
    QStringList items; // a drop-down's values, in their order
    QString formula;   // a formula cell's formula, as stored
    bool locked = false;

    // Applied in this order, a later rule winning: the style (0 text of at most 255 characters,
    // 1 number with the field's range when its maximum is not 0, anything else a plain text
    // cell), then a formula (a locked number cell), then predefined values (an editable
    // drop-down of at most 255 characters, over a formula too).
    static ResultCell forField(const clsField &field);
    bool carriesFormula() const { return kind == Kind::Formula; }

    // The number a text begins with, as the marking reads it: blanks skipped, an optional
    // sign, digits with at most one "."; 0 for a text that begins with none.
    static double leadingNumber(const QString &text);

    enum class Marking { Unchanged, Normal, Abnormal };
    // Only a maximum above 0 marks: a value below the minimum or above the maximum is
    // abnormal, the bounds themselves normal; otherwise the cell keeps the look it has.
    static Marking marking(const QString &value, double minimum, double maximum);
};

} // namespace orvane
