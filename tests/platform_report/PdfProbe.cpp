// poppler-utils and zbar-tools driven as child processes.
#include "PdfProbe.h"

#include "support/ToolOutput.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

using orvane::test::toolOutput;

// pdfinfo prints one "Pages:" line for a document, and its digits become the count: "Pages:  3"
// gives 3. Output without such a line gives -1, which no real count equals.
int PdfProbe::pageCount() const
{
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {m_pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF PdfProbe::pageSize(int page) const
{
    const QString info =
        toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                               QStringLiteral("-l"), QString::number(page), m_pdf});
    // With -f and -l pdfinfo numbers its size lines, so the page number goes into the pattern:
    // page 2 matches "Page    2 size: 300 x 200 pts". Without a match the result is an invalid
    // QSizeF.
    const auto m =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+) pts").arg(page))
            .match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString PdfProbe::text(int page) const
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // The final "-" makes pdftotext write to standard output, where toolOutput picks the text up,
    // instead of to a file.
    args << m_pdf << QStringLiteral("-");
    return toolOutput(QStringLiteral("pdftotext"), args);
}

QList<PdfWord> PdfProbe::words(int page) const
{
    const QString html = toolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), m_pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // pdftotext gives corners, not sizes: xMin 20 and xMax 50 make a box 30 points wide. Group
        // 5 is the word itself.
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// Compares whole words exactly and returns the first match in pdftotext's order, so a caller that
// measures a place needs a word that occurs once on the page.
QRectF PdfProbe::wordBox(int page, const QString &text) const
{
    for (const PdfWord &w : words(page))
        if (w.text == text)
            return w.box;
    return {};
}

QList<PdfProbe::Run> PdfProbe::runs(int page) const
{
    const QString xml = toolOutput(QStringLiteral("pdftohtml"),
                                   {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-i"),
                                    QStringLiteral("-q"), QStringLiteral("-f"), QString::number(page),
                                    QStringLiteral("-l"), QString::number(page), m_pdf});
    static const QRegularExpression fontspec(
        QStringLiteral("<fontspec id=\"(\\d+)\"[^>]*color=\"(#[0-9a-fA-F]{6})\""));
    static const QRegularExpression text(QStringLiteral("<text [^>]*font=\"(\\d+)\"[^>]*>(.*)</text>"));
    // A run names its font by id, so the fontspec colours are gathered first and looked up per
    // run. Lower case lets tests compare with "#b00000"; an id without a fontspec gives an empty
    // colour.
    QHash<QString, QString> colors;
    for (auto it = fontspec.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        colors.insert(m.captured(1), m.captured(2).toLower());
    }
    QList<Run> out;
    for (auto it = text.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        QString content = m.captured(2);
        // pdftohtml marks a run in a bold font with <b>.
        const bool bold = content.contains(QLatin1String("<b>"));
        // The tags go after the weight has been read from them; in the other order a bold run
        // would count as regular.
        content.remove(QRegularExpression(QStringLiteral("</?[bi]>")));
        content.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""));
        out.append({content, bold, colors.value(m.captured(1))});
    }
    return out;
}

QStringList PdfProbe::barcodes(int page, const QString &workFolder) const
{
    // The prefix carries no extension: with -singlefile pdftoppm adds ".png" and no page number,
    // so a later call in the same folder overwrites page.png.
    const QString prefix = QDir(workFolder).filePath(QStringLiteral("page"));
    toolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                QStringLiteral("-l"), QString::number(page), m_pdf, prefix});
    const QString out =
        toolOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), prefix + QStringLiteral(".png")});
    QStringList codes = out.split(u'\n', Qt::SkipEmptyParts);
    // zbarimg prints a "SYMBOL:value" line per code; sorting frees callers from the order in which
    // it finds them.
    codes.sort();
    return codes;
}
