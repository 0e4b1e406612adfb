#include "PdfText.h"

#include "ToolOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace orvane::test {

namespace {

QString pdfInfo(const QString &pdf)
{
    return toolOutput(QStringLiteral("pdfinfo"), {pdf});
}

} // namespace

QString pdfText(const QString &pdf, PdfOrder order)
{
    QStringList arguments{pdf, QStringLiteral("-")};
    if (order == PdfOrder::Layout)
        arguments.prepend(QStringLiteral("-layout"));
    return toolOutput(QStringLiteral("pdftotext"), arguments);
}

QString pdfPlainText(const QString &pdf, PdfOrder order)
{
    return pdfText(pdf, order).simplified();
}

QString pdfLines(const QString &pdf)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return pdfText(pdf).replace(blanks, QStringLiteral(" "));
}

bool pdfComplete(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8)
        return false;
    // The marker may be followed by a line end or two; 1 KiB covers any writer's trailer padding.
    file.seek(qMax<qint64>(0, file.size() - 1024));
    return file.readAll().contains("%%EOF");
}

int pdfPageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(pdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSize(const QString &pdf)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = size.match(pdfInfo(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString pdfTitle(const QString &pdf)
{
    static const QRegularExpression title(QStringLiteral("Title:\\s+\\(?([^)\\n]*)"));
    const auto m = title.match(pdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QList<QStringList> pdfBarcodes(const QString &pdf)
{
    QTemporaryDir dir;
    toolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                dir.filePath(QStringLiteral("page"))});
    QList<QStringList> codes;
    // pdftoppm pads the page numbers, so the names sort in page order.
    const QStringList pages =
        QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString &page : pages)
        codes << toolOutput(QStringLiteral("zbarimg"),
                            {QStringLiteral("--quiet"), QStringLiteral("--raw"), dir.filePath(page)})
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return codes;
}

QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html =
        toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"));
        words << PdfWord{page, text, QRectF(from, to)};
    }
    return words;
}

} // namespace orvane::test
