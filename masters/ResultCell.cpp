// The value cell of a result field and the abnormal-value rule.
#include "ResultCell.h"

#include "CatalogueNumbers.h"

namespace orvane {

// Turns a field definition into the setup of its value cell, and separately judges an entered
// value against a range. The two share no state, so marking takes its bounds as arguments.
ResultCell ResultCell::forField(const clsField &field)
{
    ResultCell cell;
    if (field.FieldStyle == 0) {
        cell.kind = Kind::Text;
        cell.maxLength = MaxLength;
    } else if (field.FieldStyle == 1) {
        cell.kind = Kind::Number;
        if (field.MaxValue != 0) {
            cell.minimum = field.MinValue;
            cell.maximum = field.MaxValue;
        }
    }
    if (field.FieldType == clsField::Formula) {
        cell.kind = Kind::Formula;
        cell.formula = field.formula;
        cell.locked = true;
        cell.maxLength = 0;
    }
    if (!field.PredefinedValues.isEmpty()) {
        // Starting afresh drops the formula, lock and range set above, which would otherwise stay
        // on the drop-down.
        cell = ResultCell{};
        cell.kind = Kind::DropDown;
        cell.maxLength = MaxLength;
        for (const clsPredefinedValues &v : field.PredefinedValues)
            cell.items.append(v.Value);
    }
    return cell;
}

double ResultCell::leadingNumber(const QString &text)
{
    return CatalogueNumbers::numericValue(text);
}

ResultCell::Marking ResultCell::marking(const QString &value, double minimum, double maximum)
{
    // Written as a negation so that NaN also leaves the marking unchanged. With bounds 4 and 11,
    // "11" is normal and "12" abnormal.
    if (!(maximum > 0))
        return Marking::Unchanged;
    const double v = leadingNumber(value);
    return v < minimum || v > maximum ? Marking::Abnormal : Marking::Normal;
}

} // namespace orvane
