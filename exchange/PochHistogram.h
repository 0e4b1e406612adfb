// The three histograms of a pocH-100i record drawn as curves, and the picture bytes that are stored.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

namespace orvane {

// The chart size of the link screen.
inline constexpr int HistogramWidth = 191;
inline constexpr int HistogramHeight = 153;

// Black on white: the axis from (6, 40) to (6, 150), the base line from (1, 150) to (baseEnd, 150),
// and one segment from each point to the next, 3 pixels apart from x = 6.
QImage drawHistogram(const QVector<int> &heights, int baseEnd);

// The chart as BMP bytes, as the report of FORMAT15 reads them.
QByteArray histogramBytes(const QImage &chart);

struct PochCharts
{
    QImage wbc, rbc, plt;
};

} // namespace orvane
