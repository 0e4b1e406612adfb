// The RTF writer.
#include "RtfWriter.h"

#include "WindowsCodePage.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace orvane::rtf {

namespace {

// The formatting a run of text carries, in the units RTF wants. One is kept for what has been
// written so far and one is built for each fragment; switchTo writes only the difference between
// them.
struct RunFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = 0;
    // Sizes go out in half points, so 10.5 points is 21 and the default of 24 is 12 points.
    int halfPoints = 24;
    // 0 is the reader's automatic colour, the empty first entry of the colour table; colours of
    // the document start at 1.
    int colour = 0;
};

// Turns one document into RTF text. The font, colour and list tables start empty and grow while
// the body is written, so a number handed out once must stay valid: entries are appended, never
// moved or removed.
class Writer
{
public:
    // The default family is registered first and so gets index 0, which the header's \deff0 refers
    // to. A font set in pixels reports no positive point size; 24 half points stand in for it.
    explicit Writer(const QTextDocument *document) : m_document(document)
    {
        m_defaultFamily = document->defaultFont().family();
        const qreal size = document->defaultFont().pointSizeF();
        m_defaultHalfPoints = size > 0 ? int(std::lround(size * 2)) : 24;
        fontIndex(m_defaultFamily);
    }

    QString run()
    {
        // The body is written before the header, although it comes after it in the result: the
        // font and colour tables are complete only once every fragment has been through formatOf.
        QString body;
        body.reserve(m_document->characterCount() * 2 + 64);
        m_current = RunFormat();
        m_current.halfPoints = -1; // the first run always states its size
        m_current.font = -1;
        writeFrame(body, m_document->rootFrame());
        QString out;
        out.reserve(body.size() + 256);
        out += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i)
            out += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(escaped(m_fonts.at(i)));
        // The lone semicolon makes entry 0 the automatic colour, which is why colourIndex counts
        // from 1.
        out += QLatin1String("}\n{\\colortbl ;");
        for (const QColor &c : m_colours)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        out += QLatin1String("}\n\\viewkind4\\uc1");
        out += body;
        out += QLatin1Char('}');
        return out;
    }

private:
    // Walks a frame in document order. Tables go to writeTable; any other child frame is
    // flattened, its blocks written as ordinary paragraphs.
    void writeFrame(QString &body, QTextFrame *frame)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                if (auto *table = qobject_cast<QTextTable *>(child))
                    writeTable(body, table);
                else
                    writeFrame(body, child);
            } else if (it.currentBlock().isValid()) {
                writeBlock(body, it.currentBlock(), false, QLatin1String("\\par\n"));
            }
        }
    }

    // A table as a word processor writes one: a row definition with the cells' right edges, then
    // the cells' paragraphs, each cell's last one ended by \cell.
    void writeTable(QString &body, QTextTable *table)
    {
        const QTextTableFormat format = table->format();
        const QList<QTextLength> widths = format.columnWidthConstraints();
        const int columns = table->columns();
        QList<double> shares;
        double total = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextLength w = widths.value(c);
            // A column without a fixed or percentage width counts as one share. The lower bound of
            // 0.01 keeps the total above zero for the division below.
            shares << (w.type() == QTextLength::VariableLength ? 1.0 : qMax(0.01, w.rawValue()));
            total += shares.last();
        }
        QString row = QStringLiteral("\\trowd\\trgaph108");
        double edge = 0;
        const bool borders = format.border() > 0;
        for (int c = 0; c < columns; ++c) {
            // \cellx takes the right edge measured from the row's start, not a width, so the
            // shares are summed up. Columns of 25 and 75 percent give 2340 and 9360; three
            // variable ones give 3120, 6240 and 9360.
            edge += shares.at(c) / total * TableTwips;
            if (borders)
                row += QLatin1String("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brd"
                                     "rw10\\clbrdrr\\brdrs\\brdrw10");
            row += QStringLiteral("\\cellx%1").arg(std::lround(edge));
        }
        for (int r = 0; r < table->rows(); ++r) {
            // The definition is repeated for each row, since RTF has no table as a whole, only
            // rows.
            body += row;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QList<QTextBlock> blocks;
                // A cell that another spans over is written empty.
                if (cell.row() == r && cell.column() == c)
                    for (auto it = cell.begin(); !it.atEnd(); ++it)
                        if (!it.currentFrame() && it.currentBlock().isValid())
                            blocks << it.currentBlock();
                if (blocks.isEmpty()) {
                    // An empty or covered cell still needs its \cell: a row must have as many of
                    // them as \cellx edges, or later cells would move to the left.
                    body += QLatin1String("\\pard\\intbl\\cell");
                    continue;
                }
                for (qsizetype b = 0; b < blocks.size(); ++b)
                    writeBlock(body, blocks.at(b), true,
                               b + 1 < blocks.size() ? QLatin1String("\\par\n") : QLatin1String("\\cell"));
            }
            body += QLatin1String("\\row\n");
        }
    }

    void writeBlock(QString &body, const QTextBlock &block, bool inTable, QLatin1String end)
    {
        // \pard clears the alignment, indents and table membership of the paragraph before, so
        // left alignment needs no word below. It leaves character formatting alone, which is why
        // m_current carries over from block to block.
        body += QLatin1String("\\pard");
        if (inTable)
            body += QLatin1String("\\intbl");
        // Without the absolute flag an editor's right-aligned paragraph would match no case.
        switch (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
        case Qt::AlignHCenter:
            body += QLatin1String("\\qc");
            break;
        case Qt::AlignRight:
            body += QLatin1String("\\qr");
            break;
        case Qt::AlignJustify:
            body += QLatin1String("\\qj");
            break;
        default:
            break;
        }
        bool wordOpen = true; // a control word that the next text must be parted from
        if (QTextList *list = block.textList()) {
            // The mark goes before the text as a word processor writes it, and tells a reader
            // what kind of list this is.
            const int indent = qMax(1, list->format().indent());
            // A list at indent 2 gets \ilvl1 and \li1440: levels count from 0, and each indent is
            // 720 twips. The negative first-line indent hangs the mark to the left of the text.
            body += QStringLiteral("\\ls%1\\ilvl%2\\fi-360\\li%3")
                        .arg(listNumber(list))
                        .arg(indent - 1)
                        .arg(indent * 720);
            QString mark = list->itemText(block);
            // A list item without a text mark gets a bullet, which appendText writes as \'95.
            if (mark.isEmpty())
                mark = QString(QChar(0x2022));
            body += QLatin1String("{\\listtext");
            bool open = true;
            appendText(body, mark, open);
            body += QLatin1String("\\tab}");
            wordOpen = false; // the group's end parts the text from the words before it
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const RunFormat f = formatOf(fragment.charFormat());
            // switchTo stands first because it must run for each fragment; the other way round, an
            // open word would short-circuit it and the formatting would be lost.
            wordOpen = switchTo(body, m_current, f) || wordOpen;
            appendText(body, fragment.text(), wordOpen);
        }
        body += end;
    }

    // Lists are told apart by pointer and numbered from 1 in the order they are met, so items of
    // one list share a number even with other paragraphs between them.
    int listNumber(const QTextList *list)
    {
        const int i = int(m_lists.indexOf(list));
        if (i >= 0)
            return i + 1;
        m_lists.append(list);
        return int(m_lists.size());
    }

    int fontIndex(const QString &family)
    {
        const int i = int(m_fonts.indexOf(family));
        if (i >= 0)
            return i;
        m_fonts.append(family);
        return int(m_fonts.size() - 1);
    }

    // Compares red, green and blue only, so colours differing just in opacity share an entry. The
    // result is one more than the position in m_colours.
    int colourIndex(const QColor &colour)
    {
        const QColor c = colour.toRgb();
        for (int i = 0; i < m_colours.size(); ++i)
            if (m_colours.at(i).rgb() == c.rgb())
                return i + 1;
        m_colours.append(c);
        return int(m_colours.size());
    }

    RunFormat formatOf(const QTextCharFormat &cf)
    {
        RunFormat f;
        // Medium still counts as regular; DemiBold and heavier become bold, as RTF knows only on
        // and off.
        f.bold = cf.fontWeight() > QFont::Medium;
        f.italic = cf.fontItalic();
        f.underline = cf.fontUnderline();
        f.strike = cf.fontStrikeOut();
        const QStringList families = cf.fontFamilies().toStringList();
        QString family = families.isEmpty() ? QString() : families.first();
        // A fragment that names no family or size takes the document's default, so that its look
        // doesn't depend on the reader's.
        if (family.isEmpty())
            family = m_defaultFamily;
        f.font = fontIndex(family);
        const qreal size = cf.fontPointSize();
        f.halfPoints = size > 0 ? int(std::lround(size * 2)) : m_defaultHalfPoints;
        if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
            f.colour = colourIndex(cf.foreground().color());
        return f;
    }

    // Writes the control words from one run's formatting to the next; true when it wrote any.
    static bool switchTo(QString &out, RunFormat &current, const RunFormat &next)
    {
        const qsizetype before = out.size();
        if (next.font != current.font)
            out += QStringLiteral("\\f%1").arg(next.font);
        if (next.halfPoints != current.halfPoints)
            out += QStringLiteral("\\fs%1").arg(next.halfPoints);
        if (next.colour != current.colour)
            out += QStringLiteral("\\cf%1").arg(next.colour);
        if (next.bold != current.bold)
            out += next.bold ? QLatin1String("\\b") : QLatin1String("\\b0");
        if (next.italic != current.italic)
            out += next.italic ? QLatin1String("\\i") : QLatin1String("\\i0");
        if (next.underline != current.underline)
            out += next.underline ? QLatin1String("\\ul") : QLatin1String("\\ulnone");
        if (next.strike != current.strike)
            out += next.strike ? QLatin1String("\\strike") : QLatin1String("\\strike0");
        // From here on current describes what a reader has in force after the words just written.
        current = next;
        return out.size() != before;
    }

    // Writes text with RTF's escapes. wordOpen is true while the output ends in a control word; it
    // is passed in and handed back, so the state survives from one call to the next.
    static void appendText(QString &out, const QString &text, bool &wordOpen)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == '\t' || u == QChar::LineSeparator || u == 0xA0) {
                out += u == '\t'   ? QLatin1String("\\tab")
                       : u == 0xA0 ? QLatin1String("\\~")
                                   : QLatin1String("\\line");
                // \tab and \line are words and need parting from the text after them; \~ is a
                // control symbol, which ends by itself.
                wordOpen = u != 0xA0;
                continue;
            }
            // Images leave only a placeholder character in the text, and paragraph ends are
            // written by writeBlock, so these are dropped; wordOpen stays as it was.
            if (u == QChar::ObjectReplacementCharacter || u == QChar::ParagraphSeparator || u == '\r' ||
                u == '\n')
                continue;
            // A reader swallows one space after a control word. Without this one, \b before "old"
            // would read as the word \bold, and a text starting with a space would lose it.
            if (wordOpen) {
                out += QLatin1Char(' ');
                wordOpen = false;
            }
            if (u == '\\' || u == '{' || u == '}') {
                out += QLatin1Char('\\');
                out += c;
            } else if (u >= 0x20 && u < 0x80) {
                out += c;
            } else if (const std::optional<unsigned char> byte = WindowsCodePage::fromUnicode(c)) {
                // Two hex digits: é becomes \'e9 and the euro sign \'80.
                out += QStringLiteral("\\'%1").arg(int(*byte), 2, 16, QLatin1Char('0'));
            } else {
                out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
            }
        }
    }

    // A font name goes through the same escapes as text, so a brace or backslash in it can't break
    // the font table's groups.
    static QString escaped(const QString &name)
    {
        QString out;
        bool open = false;
        appendText(out, name, open);
        return out;
    }

    const QTextDocument *m_document;
    QString m_defaultFamily;
    int m_defaultHalfPoints = 24;
    QList<QString> m_fonts;
    QList<QColor> m_colours;
    QList<const QTextList *> m_lists;
    RunFormat m_current;
    // The width a table is written at: the cells keep their proportions of it.
    static constexpr double TableTwips = 9360;
};

} // namespace

QString RtfWriter::write(const QTextDocument *document)
{
    return Writer(document).run();
}

// Copies the selection into a temporary document and writes that. The default font is carried over
// first, because fragments without a family or size of their own fall back on it in formatOf.
QString RtfWriter::writeSelection(const QTextCursor &cursor)
{
    QTextDocument part;
    if (cursor.document())
        part.setDefaultFont(cursor.document()->defaultFont());
    QTextCursor into(&part);
    into.insertFragment(cursor.selection());
    return write(&part);
}

} // namespace orvane::rtf
