// The width a layout was drawn on, and the scale or refusal a narrower paper gives it.
#include "platform/report/ReportPageFit.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr qreal pointsPerMm = 72 / 25.4;
constexpr qreal slack = 0.01; // points: a layout drawn to the paper's edge fits it

// The pointers lead into the layout and hold only while it and its group list stay unchanged.
// Group bands come last, not in printing order, which is enough for callers that look for a
// maximum or minimum.
QList<const ReportBand *> bandsOf(const ReportLayout &l)
{
    QList<const ReportBand *> bands{&l.reportHeader, &l.pageHeader, &l.detail, &l.reportFooter,
                                    &l.pageFooter};
    for (const ReportGroup &g : l.groups)
        bands << &g.header << &g.footer;
    return bands;
}

QString mm(qreal points)
{
    return QString::number(qRound(points / pointsPerMm));
}

// At least the length, in whole millimetres.
QString mmUp(qreal points)
{
    // The small allowance keeps rounding noise from adding a millimetre: 210.004 gives 210, while
    // 210.3 gives 211.
    return QString::number(std::ceil(points / pointsPerMm - 0.01));
}

} // namespace

qreal ReportPageFit::paperWidth(const QPageSize &paper, QPageLayout::Orientation orientation)
{
    // Computed from the size in its defining unit, because QPageSize rounds points to whole
    // numbers: A4 is 210 mm, or 595.28 points, but would come back as 595, and a layout filling it
    // would seem too wide.
    QSizeF size = paper.definitionSize();
    switch (paper.definitionUnits()) {
    case QPageSize::Millimeter:
        size *= pointsPerMm;
        break;
    case QPageSize::Inch:
        size *= 72;
        break;
    case QPageSize::Point:
        break;
    default:
        size = paper.size(QPageSize::Point);
        break;
    }
    return orientation == QPageLayout::Landscape ? size.height() : size.width();
}

qreal ReportPageFit::layoutWidth(const ReportLayout &l)
{
    qreal right = 0;
    if (l.labels.active()) {
        // Three labels of 180 points with gaps of 9 need 3 * 180 + 2 * 9 = 558 points.
        right = l.labels.across * l.labels.width + (l.labels.across - 1) * l.labels.gapX;
    } else {
        // A line drawn from right to left has a negative width; normalized() makes right() its
        // larger edge.
        for (const ReportBand *band : bandsOf(l))
            for (const ReportItem &item : band->items)
                right = std::max(right, item.rect.normalized().right());
    }
    return l.leftMargin + right + l.rightMargin;
}

// Gives 0 when no item prints text. Fonts sized in pixels report -1 and are skipped, as are styles
// that hide their item.
qreal ReportPageFit::smallestText(const ReportLayout &l)
{
    qreal smallest = 0;
    auto take = [&smallest](const QFont &font) {
        const qreal size = font.pointSizeF();
        if (size > 0 && (smallest == 0 || size < smallest))
            smallest = size;
    };
    for (const ReportBand *band : bandsOf(l)) {
        for (const ReportItem &item : band->items) {
            const bool prints = item.kind == ReportItem::Kind::Text ||
                                item.kind == ReportItem::Kind::RichText ||
                                (item.kind == ReportItem::Kind::Barcode && item.showText);
            if (!prints)
                continue;
            take(item.font);
            for (const ReportItemStyle &style : item.styles)
                if (!style.hide)
                    take(style.font);
        }
    }
    return smallest;
}

ReportPageFit ReportPageFit::of(const ReportLayout &layout, qreal paperWidth, const QString &paperName,
                                const QString &reportName)
{
    ReportPageFit fit;
    const qreal width = layoutWidth(layout);
    // A paper width of zero or less gives no basis for a scale, so the fit is left untouched.
    if (width <= paperWidth + slack || paperWidth <= 0)
        return fit;
    const QString name = QFileInfo(reportName).fileName();
    const QString paper =
        paperName.isEmpty() ? QStringLiteral("this paper") : QStringLiteral("%1 paper").arg(paperName);
    // Labels are cut to their stock: shrunk, they would print across the edges of the labels.
    if (layout.labels.active()) {
        fit.refusal = QStringLiteral("The labels of the report %1 need a paper %2 mm wide; %3 is %4 mm wide.")
                          .arg(name, mmUp(width), paper, mm(paperWidth));
        return fit;
    }
    fit.scale = paperWidth / width;
    const qreal smallest = smallestText(layout);
    // The tolerance lets text that lands exactly on the limit pass. The paper suggested in the
    // message is the width at which the smallest text just reaches it.
    if (smallest > 0 && smallest * fit.scale < smallestReadablePoints - 0.001) {
        fit.refusal =
            QStringLiteral(
                "The report %1 is %2 mm wide and can not be printed on %3 (%4 mm wide): shrunk to "
                "its width, the report's smallest text would be %5 pt, too small to read. Choose a "
                "paper at least %6 mm wide.")
                .arg(name, mm(width), paper, mm(paperWidth), QString::number(smallest * fit.scale, 'f', 1),
                     mmUp(width * smallestReadablePoints / smallest));
        // A refused report carries no shrinking.
        fit.scale = 1;
    }
    return fit;
}

} // namespace orvane
