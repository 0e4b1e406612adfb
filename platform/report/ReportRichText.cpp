// Rich texts of a report: read through the RTF codec, laid out in points with the fonts' design
// metrics, so that every output (PDF, printer, preview) breaks the lines alike.
#include "platform/report/ReportRichText.h"

#include "platform/rtf/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace orvane {

namespace {

constexpr qreal pointsPerInch = 72;
// The layout's units to the point: fine enough that a table's one-unit rules print as half-point
// lines, which a layout in points would round away.
constexpr qreal unitsPerPoint = 2;

} // namespace

ReportRichText::ReportRichText(const QString &value, const QFont &font, qreal width)
    : m_device(1, 1, QImage::Format_RGB32), m_document(std::make_unique<QTextDocument>())
{
    m_device.setDotsPerMeterX(qRound(pointsPerInch * unitsPerPoint / 0.0254));
    m_device.setDotsPerMeterY(qRound(pointsPerInch * unitsPerPoint / 0.0254));
    QTextDocument &d = *m_document;
    d.documentLayout()->setPaintDevice(&m_device);
    d.setUseDesignMetrics(true);
    d.setDocumentMargin(0);
    d.setDefaultFont(font);
    rtf::RtfReader::setText(&d, value);
    d.setTextWidth(std::max<qreal>(1, width) * unitsPerPoint);
    m_empty = d.toPlainText().trimmed().isEmpty() && d.rootFrame()->childFrames().isEmpty();
    m_height = m_empty ? 0 : d.size().height() / unitsPerPoint;
    QAbstractTextDocumentLayout *layout = d.documentLayout();
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *lines = b.layout();
        if (!lines)
            continue;
        // Blocks of table cells too: the rectangle is in the document's own coordinates.
        const qreal top = layout->blockBoundingRect(b).top() - lines->boundingRect().top();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QRectF r = lines->lineAt(i).rect();
            m_lines.emplace_back((top + r.top()) / unitsPerPoint, (top + r.bottom()) / unitsPerPoint);
        }
    }
    std::sort(m_lines.begin(), m_lines.end());
}

ReportRichText::~ReportRichText() = default;

qreal ReportRichText::breakBefore(qreal from, qreal limit) const
{
    if (limit >= m_height)
        return m_height;
    // A place cuts no line when every line above it ends there or higher.
    qreal best = from;
    qreal reach = 0; // the lowest bottom of the lines that begin above the place looked at
    for (const auto &[top, bottom] : m_lines) {
        if (top > limit + 0.01)
            break;
        if (top > from + 0.01 && reach <= top + 0.01)
            best = std::max(best, top);
        reach = std::max(reach, bottom);
    }
    if (reach <= limit + 0.01 && reach > from + 0.01)
        best = std::max(best, std::min(reach, limit));
    return best;
}

qreal ReportRichText::lastLinesTop(int lines) const
{
    std::vector<qreal> tops;
    for (const auto &line : m_lines)
        if (tops.empty() || line.first > tops.back() + 0.01)
            tops.push_back(line.first);
    return lines > 0 && std::size_t(lines) < tops.size() ? tops[tops.size() - std::size_t(lines)] : 0;
}

void ReportRichText::paint(QPainter &painter, const QRectF &target, qreal from, qreal to, qreal k) const
{
    if (m_empty || to <= from)
        return;
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(k / unitsPerPoint, k / unitsPerPoint);
    painter.translate(0, -from * unitsPerPoint);
    QAbstractTextDocumentLayout::PaintContext context;
    // Lines that only touch the slice belong to the part before or after it; the layout draws
    // every line its clip meets, and a PDF would carry such a line twice, hidden on one page.
    context.clip = QRectF(0, (from + 0.5) * unitsPerPoint, m_document->textWidth(),
                          std::max<qreal>(0, to - from - 1) * unitsPerPoint);
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace orvane
