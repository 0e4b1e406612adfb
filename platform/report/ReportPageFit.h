// How a layout meets a paper narrower than it was drawn for: shrunk whole to the paper's width, or
// refused where its texts would come out too small to read.
#pragma once

#include "platform/report/ReportLayout.h"

#include <QSizeF>
#include <QString>

namespace orvane {

struct ReportPageFit
{
    qreal scale = 1; // points of the paper per point of the layout, 1 where the layout fits
    QString refusal; // why the paper cannot take the layout; empty when it can

    // The smallest text a shrunk layout may print, in points.
    static constexpr qreal smallestReadablePoints = 4.5;

    // The paper's width in points as oriented; `reportName` names the layout in a refusal.
    static ReportPageFit of(const ReportLayout &layout, qreal paperWidth, const QString &paperName,
                            const QString &reportName);
    // The paper's exact width in points as the orientation turns it (a page layout rounds to whole points).
    static qreal paperWidth(const QPageSize &paper, QPageLayout::Orientation orientation);
    // Left margin, the widest band (or the labels across) and right margin: the width it was drawn on.
    static qreal layoutWidth(const ReportLayout &layout);
    // The smallest text size the layout prints, in points (0 when it prints no text).
    static qreal smallestText(const ReportLayout &layout);
};

} // namespace orvane
