// Paints one laid-out page with QPainter: the same code for screen, printer and PDF.
#pragma once

#include "platform/report/ReportDocument.h"

class QPainter;

namespace orvane {

class ReportPainter
{
public:
    // dotsPerPoint: device units per point (the device's resolution / 72).
    static void paint(QPainter &painter, const ReportDocument &document, int page, qreal dotsPerPoint);
};

} // namespace orvane
