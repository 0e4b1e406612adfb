// Encodes a value as Code 39 or Code 128 bars through zint.
#pragma once

#include "platform/report/ReportLayout.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace orvane {

class BarcodeSymbol
{
public:
    // Bars as rectangles of a unit square (x and width across, full height), quiet zones included;
    // null with a message when zint refuses the value.
    static std::shared_ptr<const std::vector<QRectF>> encode(ReportItem::Symbology symbology,
                                                             const QString &value, QString *error);
};

} // namespace orvane
