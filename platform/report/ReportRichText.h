// A rich text of a report (RTF or plain) laid out once at its width: its height, where a page may
// end inside it, and the drawing of any slice of it.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QRectF;
class QTextDocument;

namespace orvane {

class ReportRichText
{
public:
    // Lengths are points. The font is what text without a font of its own prints in.
    ReportRichText(const QString &value, const QFont &font, qreal width);
    ~ReportRichText();
    ReportRichText(const ReportRichText &) = delete;
    ReportRichText &operator=(const ReportRichText &) = delete;

    qreal height() const { return m_height; }
    bool isEmpty() const { return m_empty; }
    // The lowest place at or above `limit` where a page may end without cutting a line, below
    // `from`; `from` itself when no line that begins there ends by `limit`.
    qreal breakBefore(qreal from, qreal limit) const;
    // The top of the last `lines` lines (lines side by side count once); 0 when it has no more.
    qreal lastLinesTop(int lines) const;
    // Draws the part [from, to) of the text with its top at `target`'s top (device units, `k`
    // of them to the point), clipped to `target`.
    void paint(QPainter &painter, const QRectF &target, qreal from, qreal to, qreal k) const;

private:
    QImage m_device; // the layout's resolution
    std::unique_ptr<QTextDocument> m_document;
    std::vector<std::pair<qreal, qreal>> m_lines; // top and bottom of every line, by top
    qreal m_height = 0;
    bool m_empty = true;
};

} // namespace orvane
