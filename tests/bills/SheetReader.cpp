// Reading a workbook back, as a person would see it and as the file holds it.
#include "SheetReader.h"

#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace orvane::test {

namespace {

// Reads a workbook back in two passes so tests can check both its shown text and its formatting.
// The constructor first has LibreOffice convert the file to CSV, which parseCsv() turns into rows,
// and only if that worked reads styles and cells from the XML inside the workbook. The first
// failure is kept as the message and ends the reading, so callers check ok() before trusting
// text() or format(). In the CSV parser a doubled quote inside quotes becomes one, and commas and
// line breaks there belong to the cell.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            cell += c;
        }
    }
    // Keeps a last line that has no line break at its end.
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

// "C7" -> (7, 3)
std::pair<int, int> position(const QString &cell)
{
    static const QRegularExpression re(QStringLiteral("^([A-Z]+)(\\d+)$"));
    const auto m = re.match(cell);
    int column = 0;
    // Letters count in base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28, so (12, 28). A text that
    // does not match gives (0, 0), which text() answers with an empty string.
    for (QChar c : m.captured(1))
        column = column * 26 + (c.unicode() - u'A' + 1);
    return {m.captured(2).toInt(), column};
}

} // namespace

SheetReader::SheetReader(const QString &xlsx)
{
    if (!QFileInfo::exists(xlsx)) {
        m_error = QStringLiteral("no workbook ") + xlsx;
        return;
    }
    readCsv(xlsx);
    if (ok())
        readXml(xlsx);
}

void SheetReader::readCsv(const QString &xlsx)
{
    QTemporaryDir work;
    // The profile lies in the temporary folder, apart from the user's own, and is passed as a file
    // URL as this option requires.
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    QProcess soffice;
    // The export options must keep agreeing with parseCsv(), which expects commas and double
    // quotes, and with the UTF-8 decoding below.
    soffice.start(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=") + profile,
                                              QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                              QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                                              QStringLiteral("--outdir"), work.path(), xlsx});
    // Also true when soffice could not be started, not just after the ten minutes or a failing
    // exit code.
    if (!soffice.waitForFinished(600000) || soffice.exitCode() != 0) { // as ORVANE_OFFICE_TIMEOUT
        soffice.kill();
        m_error = QStringLiteral("soffice did not convert the workbook: ") +
                  QString::fromLocal8Bit(soffice.readAllStandardError());
        return;
    }
    // The output takes the workbook's name with only the last suffix replaced: "a.b.xlsx" becomes
    // "a.b.csv". It must be read before this method returns, as the temporary folder is then
    // removed.
    QFile csv(QDir(work.path()).filePath(QFileInfo(xlsx).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        m_error =
            QStringLiteral("no CSV from soffice: ") + QString::fromLocal8Bit(soffice.readAllStandardOutput());
        return;
    }
    m_rows = parseCsv(QString::fromUtf8(csv.readAll()));
}

QString SheetReader::text(const QString &cell) const
{
    const auto [row, column] = position(cell);
    if (row < 1 || row > m_rows.size())
        return {};
    // Cell names count from 1 and the lists from 0, so "B3" reads m_rows[2].value(1). A column
    // past the end of a short row gives an empty string.
    return m_rows[row - 1].value(column - 1);
}

CellFormat SheetReader::format(const QString &cell) const
{
    return m_formats.value(cell);
}

// A cell's format is found by following indexes: its s attribute picks an entry of cellXfs, whose
// fontId and borderId pick a font and a border by position and whose numFmtId names a number
// format.
void SheetReader::readXml(const QString &xlsx)
{
    const Result<QByteArray> styles = zip::readEntry(xlsx, QStringLiteral("xl/styles.xml"));
    const Result<QByteArray> sheet = zip::readEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (!styles || !sheet) {
        m_error = styles ? sheet.message() : styles.message();
        return;
    }
    // styles.xml: number formats by id, fonts (bold), borders (all four edges thin), cell formats.
    QHash<int, QString> numberFormats{{0, QString()}, {14, QStringLiteral("m/d/yyyy")}};
    QList<bool> boldFonts;
    QList<bool> framedBorders;
    QList<CellFormat> cellFormats;
    QXmlStreamReader s(styles.value());
    // The name of the list being read. It keeps xf entries of cellStyleXfs, and fonts outside the
    // fonts list, from being counted and shifting the positions.
    QString section;
    int edges = 0;
    while (!s.atEnd()) {
        s.readNext();
        if (s.isStartElement()) {
            const QString name = s.name().toString();
            if (name == u"fonts" || name == u"borders" || name == u"cellXfs" || name == u"cellStyleXfs")
                section = name;
            else if (name == u"numFmt")
                numberFormats.insert(s.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     s.attributes().value(QLatin1String("formatCode")).toString());
            else if (section == u"fonts" && name == u"font")
                boldFonts << false;
            else if (section == u"fonts" && name == u"b")
                boldFonts.last() = true;
            else if (section == u"borders" && name == u"border")
                edges = 0;
            else if (section == u"borders" &&
                     (name == u"left" || name == u"right" || name == u"top" || name == u"bottom") &&
                     s.attributes().value(QLatin1String("style")) == u"thin")
                ++edges;
            else if (section == u"cellXfs" && name == u"xf") {
                // One pass is enough because number formats, fonts and borders stand before
                // cellXfs in the file.
                CellFormat f;
                f.bold = boldFonts.value(s.attributes().value(QLatin1String("fontId")).toInt());
                f.border = framedBorders.value(s.attributes().value(QLatin1String("borderId")).toInt());
                f.numberFormat = numberFormats.value(s.attributes().value(QLatin1String("numFmtId")).toInt());
                cellFormats << f;
            }
        } else if (s.isEndElement()) {
            // Added for each border, framed or not, so that positions match borderId.
            if (section == u"borders" && s.name() == u"border")
                framedBorders << (edges == 4);
            if (s.name() == section)
                section.clear();
        }
    }
    QXmlStreamReader w(sheet.value());
    while (!w.atEnd()) {
        w.readNext();
        if (!w.isStartElement())
            continue;
        if (w.name() == u"col") {
            const int first = w.attributes().value(QLatin1String("min")).toInt();
            const int last = w.attributes().value(QLatin1String("max")).toInt();
            // One col element can cover several columns: min 2 and max 4 fill B, C and D.
            for (int c = first; c <= last; ++c) {
                const QString letter = SpreadsheetWriter::columnName(c);
                widths.insert(letter, w.attributes().value(QLatin1String("width")).toDouble());
                if (w.attributes().hasAttribute(QLatin1String("style")))
                    columnFormats.insert(
                        letter,
                        cellFormats.value(w.attributes().value(QLatin1String("style")).toInt()).numberFormat);
            }
        } else if (w.name() == u"c") {
            // A cell without an s attribute reads as 0 and gets the first cell format, which is
            // the default.
            m_formats.insert(w.attributes().value(QLatin1String("r")).toString(),
                             cellFormats.value(w.attributes().value(QLatin1String("s")).toInt()));
        }
    }
}

} // namespace orvane::test
