// Page primitives to QPainter calls; single-line text takes the fast path of drawText at a baseline.
#include "platform/report/ReportPainter.h"

#include "platform/report/ReportRichText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <optional>
#include <vector>

namespace orvane {

// Replays one page's primitives in list order, so a later one covers an earlier one where they
// overlap. Coordinates in points are multiplied by k into device units, and document.scale comes
// on top as a painter transform. Text relies on a remembered font and pen colour that must stay in
// step with the painter, so the branches that set a pen for lines and outlines clear the
// remembered colour. Rich text is handed to ReportRichText::paint. The painter's state is saved
// before the loop and restored after it.
void ReportPainter::paint(QPainter &painter, const ReportDocument &document, int page, qreal k)
{
    if (page < 0 || page >= int(document.pages.size()))
        return;
    const QString pageCount = QString::number(document.pages[std::size_t(page)].runPages);
    // Metrics are taken on the painter's device so that positions match what it draws.
    std::vector<std::optional<QFontMetricsF>> metrics(document.fonts.size());
    // No font has index -1 and the colour starts out invalid, so the first text sets both its font
    // and its pen.
    int currentFont = -1;
    QColor currentColor;
    auto scaled = [k](const QRectF &r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A layout shrunk to a narrower paper: fonts, lines and pictures shrink with it.
    if (document.scale != 1)
        painter.scale(document.scale, document.scale);
    for (const PagePrimitive &p : document.pages[std::size_t(page)].items) {
        switch (p.kind) {
        case PagePrimitive::Kind::Text: {
            if (p.font != currentFont) {
                painter.setFont(document.fonts[std::size_t(p.font)]);
                currentFont = p.font;
            }
            if (p.color != currentColor) {
                painter.setPen(p.color);
                currentColor = p.color;
            }
            const QString text =
                p.needsPageCount ? QString(p.text).replace(QStringLiteral("{pages}"), pageCount) : p.text;
            const QRectF r = scaled(p.rect);
            // The break leaves the switch, not the loop: QPainter aligns wrapped text itself and
            // needs none of the metrics below.
            if (p.wrap) {
                painter.drawText(r, p.flags | Qt::TextWordWrap, text);
                break;
            }
            // Built on the first use of a font and only after setFont above, because the metrics
            // are taken from painter.font(). Done earlier, they would describe the previous font.
            auto &m = metrics[std::size_t(p.font)];
            if (!m)
                m.emplace(painter.font(), painter.device());
            qreal x = r.left();
            if (p.flags & (Qt::AlignRight | Qt::AlignHCenter)) {
                const qreal w = m->horizontalAdvance(text);
                // With left 100, width 200 and a text 50 wide, right alignment gives x = 250 and
                // centring gives 175.
                x = (p.flags & Qt::AlignRight) ? r.right() - w : r.left() + (r.width() - w) / 2;
            }
            // drawText at a point takes the baseline, not the top. Centred in a height of 20 with
            // ascent 10 and descent 4, the baseline is (20 - 14) / 2 + 10 = 13 below the top.
            qreal y = r.top() + m->ascent();
            if (p.flags & Qt::AlignBottom)
                y = r.bottom() - m->descent();
            else if (p.flags & Qt::AlignVCenter)
                y = r.top() + (r.height() - m->ascent() - m->descent()) / 2 + m->ascent();
            painter.drawText(QPointF(x, y), text);
            break;
        }
        case PagePrimitive::Kind::Line:
            painter.setPen(QPen(p.color, p.penWidth * k));
            // The pen now has the line's colour. Without this reset, a text in the same colour as
            // the text before the line would skip setPen and print in the line's colour.
            currentColor = QColor();
            painter.drawLine(QPointF(p.rect.left() * k, p.rect.top() * k),
                             QPointF(p.rect.right() * k, p.rect.bottom() * k));
            break;
        case PagePrimitive::Kind::Box:
            // The fill goes first so that it cannot cover the outline.
            if (p.fill.isValid())
                painter.fillRect(scaled(p.rect), p.fill);
            if (p.penWidth > 0) {
                painter.setPen(QPen(p.color, p.penWidth * k));
                currentColor = QColor();
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(scaled(p.rect));
            }
            break;
        case PagePrimitive::Kind::Image:
            painter.drawImage(scaled(p.rect), p.image);
            break;
        case PagePrimitive::Kind::Bars: {
            const QRectF r = scaled(p.rect);
            // Bars hold fractions of the rectangle's width: x 0.25 and width 0.1 in a rectangle at
            // 40, 200 wide, paint from 90 to 110. The full height is used whatever the bar's own y
            // and height.
            for (const QRectF &b : *p.bars)
                painter.fillRect(
                    QRectF(r.left() + b.x() * r.width(), r.top(), b.width() * r.width(), r.height()),
                    p.color);
            break;
        }
        case PagePrimitive::Kind::RichText:
            p.richText->paint(painter, scaled(p.rect), p.richFrom, p.richTo, k);
            // It leaves the painter's font and pen as it found them.
            break;
        }
    }
    painter.restore();
}

} // namespace orvane
