// The histograms of a pocH-100i record.
#include "PochHistogram.h"

#include <QBuffer>
#include <QPainter>

namespace orvane {

QImage drawHistogram(const QVector<int> &heights, int baseEnd)
{
    QImage chart(HistogramWidth, HistogramHeight, QImage::Format_RGB32);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setPen(Qt::black);
    painter.drawLine(6, 40, 6, 150);
    painter.drawLine(1, 150, baseEnd, 150);
    for (int i = 0; i + 1 < heights.size(); ++i)
        painter.drawLine(6 + 3 * i, heights[i], 9 + 3 * i, heights[i + 1]);
    return chart;
}

QByteArray histogramBytes(const QImage &chart)
{
    QByteArray bytes;
    // The whole picture's room at once: written a line at a time, the buffer would otherwise grow
    // and move some dozens of times per chart.
    bytes.reserve(qsizetype(chart.sizeInBytes()) + 1024);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, "BMP");
    return bytes;
}

} // namespace orvane
