// The RTF reader: a single pass over the text with a stack of group states, gathering runs of
// equal formatting and writing them through one cursor.
#include "RtfReader.h"

#include "WindowsCodePage.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace orvane::rtf {

namespace {

enum class Destination { Text, FontTable, ColourTable, Skip };

struct GroupState
{
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;
    int halfPoints = 24;
    int colour = 0;
    int skipAfterUnicode = 1;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool groupStart = true; // no control word read yet in this group
};

// Destinations whose content is never text of the document.
const QSet<QString> &skippedDestinations()
{
    static const QSet<QString> words{QStringLiteral("pict"),
                                     QStringLiteral("stylesheet"),
                                     QStringLiteral("info"),
                                     QStringLiteral("header"),
                                     QStringLiteral("headerl"),
                                     QStringLiteral("headerr"),
                                     QStringLiteral("headerf"),
                                     QStringLiteral("footer"),
                                     QStringLiteral("footerl"),
                                     QStringLiteral("footerr"),
                                     QStringLiteral("footerf"),
                                     QStringLiteral("footnote"),
                                     QStringLiteral("object"),
                                     QStringLiteral("objdata"),
                                     QStringLiteral("fldinst"),
                                     QStringLiteral("listtable"),
                                     QStringLiteral("listoverridetable"),
                                     QStringLiteral("revtbl"),
                                     QStringLiteral("rsidtbl"),
                                     QStringLiteral("filetbl"),
                                     QStringLiteral("generator"),
                                     QStringLiteral("xmlnstbl"),
                                     QStringLiteral("themedata"),
                                     QStringLiteral("colorschememapping"),
                                     QStringLiteral("latentstyles"),
                                     QStringLiteral("datastore"),
                                     QStringLiteral("pgdsctbl"),
                                     QStringLiteral("template"),
                                     QStringLiteral("docvar"),
                                     QStringLiteral("userprops"),
                                     QStringLiteral("shp"),
                                     QStringLiteral("shpinst"),
                                     QStringLiteral("nonshppict"),
                                     QStringLiteral("pntext"),
                                     QStringLiteral("pntxta"),
                                     QStringLiteral("pntxtb"),
                                     QStringLiteral("bkmkstart"),
                                     QStringLiteral("bkmkend"),
                                     QStringLiteral("author"),
                                     QStringLiteral("operator"),
                                     QStringLiteral("title"),
                                     QStringLiteral("subject"),
                                     QStringLiteral("keywords"),
                                     QStringLiteral("comment"),
                                     QStringLiteral("doccomm"),
                                     QStringLiteral("company"),
                                     QStringLiteral("mmathPr"),
                                     QStringLiteral("annotation"),
                                     QStringLiteral("atnid"),
                                     QStringLiteral("atnauthor"),
                                     QStringLiteral("xe"),
                                     QStringLiteral("tc"),
                                     QStringLiteral("txe"),
                                     QStringLiteral("rxe"),
                                     QStringLiteral("ftnsep"),
                                     QStringLiteral("ftnsepc"),
                                     QStringLiteral("ftncn"),
                                     QStringLiteral("aftnsep"),
                                     QStringLiteral("aftnsepc"),
                                     QStringLiteral("aftncn"),
                                     QStringLiteral("private"),
                                     QStringLiteral("blipuid"),
                                     QStringLiteral("picprop")};
    return words;
}

class Parser
{
public:
    Parser(QTextDocument *document, const QString &text) : m_text(text), m_cursor(document)
    {
        m_cursor.movePosition(QTextCursor::Start);
    }

    void run()
    {
        m_states.append(GroupState{});
        const int n = int(m_text.size());
        int depth = 0;
        m_pos = 0;
        while (m_pos < n) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('{')) {
                ++m_pos;
                GroupState inner = m_states.last();
                inner.groupStart = true;
                m_states.append(inner);
                ++depth;
                m_pendingSkip = 0;
            } else if (c == QLatin1Char('}')) {
                ++m_pos;
                if (depth == 1)
                    m_lastAlignment = state().alignment;
                closeGroup();
                if (--depth <= 0) {
                    m_closed = true;
                    break; // the document's own group is done; anything after it is not read
                }
            } else if (c == QLatin1Char('\\')) {
                ++m_pos;
                controlWord();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++m_pos;
            } else {
                ++m_pos;
                character(c);
            }
        }
        flush();
        // A last paragraph mark ends the last paragraph; it opens none of its own.
        if (m_afterParagraph) {
            QTextCursor last(m_cursor.document());
            last.movePosition(QTextCursor::End);
            last.deletePreviousChar();
        } else {
            m_alignments.append(m_closed ? m_lastAlignment : state().alignment);
        }
        applyAlignment();
    }

private:
    GroupState &state() { return m_states.last(); }

    void closeGroup()
    {
        if (m_states.size() <= 1)
            return;
        const GroupState leaving = m_states.takeLast();
        if (leaving.destination == Destination::FontTable && state().destination == Destination::FontTable)
            endFontName();
        else if (leaving.destination == Destination::Text)
            flush(); // the text gathered under the leaving group's formatting
        m_pendingSkip = 0;
    }

    void character(QChar c)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        state().groupStart = false;
        switch (state().destination) {
        case Destination::Text:
            appendText(c);
            break;
        case Destination::FontTable:
            if (c == QLatin1Char(';'))
                endFontName();
            else
                m_fontName.append(c);
            break;
        case Destination::ColourTable:
            if (c == QLatin1Char(';')) {
                m_colours.append(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colourSet = false;
            }
            break;
        case Destination::Skip:
            break;
        }
    }

    void endFontName()
    {
        const QString name = m_fontName.trimmed();
        if (m_fontNumber >= 0 && !name.isEmpty() && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, name);
        m_fontName.clear();
    }

    void controlWord()
    {
        const int n = int(m_text.size());
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        if (!c.isLetter() || c.unicode() > 0x7f) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const int start = m_pos;
        while (m_pos < n && m_text.at(m_pos).unicode() < 0x80 && m_text.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_text.mid(start, m_pos - start);
        bool hasParameter = false;
        int parameter = 0;
        if (m_pos < n && (m_text.at(m_pos) == QLatin1Char('-') || m_text.at(m_pos).isDigit())) {
            const int numberStart = m_pos;
            if (m_text.at(m_pos) == QLatin1Char('-'))
                ++m_pos;
            while (m_pos < n && m_text.at(m_pos).isDigit() && m_pos - numberStart < 11)
                ++m_pos;
            bool ok = false;
            parameter = m_text.mid(numberStart, m_pos - numberStart).toInt(&ok);
            hasParameter = ok;
        }
        if (m_pos < n && m_text.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
        apply(word, hasParameter, parameter);
    }

    void controlSymbol(QChar c)
    {
        switch (c.unicode()) {
        case '\\':
        case '{':
        case '}':
            character(c);
            break;
        case '~':
            character(QChar(0xA0));
            break;
        case '_':
            character(QChar(0x2011));
            break;
        case '-':
            break; // optional hyphen
        case '*':
            state().destination = Destination::Skip;
            break;
        case '\'': {
            const int n = int(m_text.size());
            if (m_pos + 2 <= n) {
                bool ok = false;
                const int byte = m_text.mid(m_pos, 2).toInt(&ok, 16);
                m_pos += 2;
                if (ok)
                    character(WindowsCodePage::toUnicode(static_cast<unsigned char>(byte)));
            } else {
                m_pos = n;
            }
            break;
        }
        case '\r':
        case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    void apply(const QString &word, bool hasParameter, int parameter)
    {
        GroupState &s = state();
        const bool atGroupStart = s.groupStart;
        s.groupStart = false;
        if (word == QLatin1String("u")) {
            int code = parameter;
            if (code < 0)
                code += 65536;
            if (hasParameter && code > 0 && code < 65536)
                characterAfterSkip(QChar(char16_t(code)));
            m_pendingSkip = s.skipAfterUnicode;
            return;
        }
        m_pendingSkip = 0;
        if (word == QLatin1String("bin")) {
            // Binary data: skipped by its length, so that its bytes are never read as braces. The
            // length comes from the file: compared with what is left, never added to the position.
            const int left = int(m_text.size()) - m_pos;
            m_pos += parameter <= 0 ? 0 : qMin(parameter, left);
            return;
        }
        if (s.destination == Destination::Skip)
            return;
        if (atGroupStart && skippedDestinations().contains(word)) {
            s.destination = Destination::Skip;
            return;
        }
        if (word == QLatin1String("fonttbl")) {
            s.destination = Destination::FontTable;
            return;
        }
        if (word == QLatin1String("colortbl")) {
            s.destination = Destination::ColourTable;
            m_colours.clear();
            return;
        }
        if (s.destination == Destination::FontTable) {
            if (word == QLatin1String("f")) {
                endFontName();
                m_fontNumber = parameter;
            }
            return;
        }
        if (s.destination == Destination::ColourTable) {
            m_colourSet = true;
            const int v = qBound(0, parameter, 255);
            if (word == QLatin1String("red"))
                m_red = v;
            else if (word == QLatin1String("green"))
                m_green = v;
            else if (word == QLatin1String("blue"))
                m_blue = v;
            return;
        }
        const bool on = !hasParameter || parameter != 0;
        if (word == QLatin1String("b")) {
            setFormat(s.bold, on);
        } else if (word == QLatin1String("i")) {
            setFormat(s.italic, on);
        } else if (word == QLatin1String("ul") || word == QLatin1String("uld") ||
                   word == QLatin1String("uldb") || word == QLatin1String("ulw") ||
                   word == QLatin1String("uldash") || word == QLatin1String("ulth") ||
                   word == QLatin1String("ulwave")) {
            setFormat(s.underline, on);
        } else if (word == QLatin1String("ulnone")) {
            setFormat(s.underline, false);
        } else if (word == QLatin1String("strike") || word == QLatin1String("striked")) {
            setFormat(s.strike, on);
        } else if (word == QLatin1String("fs")) {
            // Sizes beyond what a word processor offers (1638 points) are taken as its largest.
            if (hasParameter && parameter > 0)
                setValue(s.halfPoints, qMin(parameter, 3276));
        } else if (word == QLatin1String("f")) {
            if (hasParameter)
                setValue(s.font, parameter);
        } else if (word == QLatin1String("cf")) {
            if (hasParameter)
                setValue(s.colour, parameter);
        } else if (word == QLatin1String("plain")) {
            flush();
            s.bold = s.italic = s.underline = s.strike = false;
            s.font = m_defaultFont;
            s.halfPoints = 24;
            s.colour = 0;
        } else if (word == QLatin1String("deff")) {
            m_defaultFont = parameter;
            s.font = parameter;
        } else if (word == QLatin1String("uc")) {
            s.skipAfterUnicode = qMax(0, parameter);
        } else if (word == QLatin1String("pard")) {
            s.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("ql")) {
            s.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("qc")) {
            s.alignment = Qt::AlignHCenter;
        } else if (word == QLatin1String("qr")) {
            s.alignment = Qt::AlignRight;
        } else if (word == QLatin1String("qj")) {
            s.alignment = Qt::AlignJustify;
        } else if (word == QLatin1String("par") || word == QLatin1String("sect") ||
                   word == QLatin1String("page") || word == QLatin1String("row")) {
            paragraph();
        } else if (word == QLatin1String("line")) {
            character(QChar::LineSeparator);
        } else if (word == QLatin1String("tab") || word == QLatin1String("cell")) {
            character(QLatin1Char('\t'));
        } else if (word == QLatin1String("emdash")) {
            character(QChar(0x2014));
        } else if (word == QLatin1String("endash")) {
            character(QChar(0x2013));
        } else if (word == QLatin1String("bullet")) {
            character(QChar(0x2022));
        } else if (word == QLatin1String("lquote")) {
            character(QChar(0x2018));
        } else if (word == QLatin1String("rquote")) {
            character(QChar(0x2019));
        } else if (word == QLatin1String("ldblquote")) {
            character(QChar(0x201C));
        } else if (word == QLatin1String("rdblquote")) {
            character(QChar(0x201D));
        }
    }

    void characterAfterSkip(QChar c)
    {
        m_pendingSkip = 0;
        character(c);
    }

    void setFormat(bool &attribute, bool on)
    {
        if (attribute != on) {
            flush();
            attribute = on;
        }
    }

    void setValue(int &attribute, int value)
    {
        if (attribute != value) {
            flush();
            attribute = value;
        }
    }

    void appendText(QChar c)
    {
        if (m_run.isEmpty())
            m_runState = state();
        m_run.append(c);
        m_afterParagraph = false;
    }

    QTextCharFormat formatOf(const GroupState &s) const
    {
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        f.setFontPointSize(s.halfPoints / 2.0);
        const auto font = m_fonts.constFind(s.font);
        if (font != m_fonts.constEnd())
            f.setFontFamilies({*font});
        if (s.colour > 0 && s.colour < m_colours.size() && m_colours.at(s.colour).isValid())
            f.setForeground(m_colours.at(s.colour));
        return f;
    }

    void flush()
    {
        if (m_run.isEmpty())
            return;
        m_cursor.insertText(m_run, formatOf(m_runState));
        m_run.clear();
    }

    void paragraph()
    {
        if (state().destination != Destination::Text)
            return;
        flush();
        m_alignments.append(state().alignment);
        // The new paragraph starts with the formatting in force, so that an empty one keeps it.
        m_cursor.insertBlock(QTextBlockFormat(), formatOf(state()));
        m_afterParagraph = true;
    }

    // Paragraph properties stand before their text and hold for the paragraph they end in.
    void applyAlignment()
    {
        QTextBlock block = m_cursor.document()->begin();
        QTextCursor c(m_cursor.document());
        for (int i = 0; block.isValid() && i < m_alignments.size(); ++i, block = block.next()) {
            if (m_alignments.at(i) == Qt::AlignLeft)
                continue;
            c.setPosition(block.position());
            QTextBlockFormat f = block.blockFormat();
            f.setAlignment(m_alignments.at(i));
            c.setBlockFormat(f);
        }
    }

    const QString &m_text;
    QTextCursor m_cursor;
    int m_pos = 0;
    QList<GroupState> m_states;
    QHash<int, QString> m_fonts;
    int m_fontNumber = -1;
    int m_defaultFont = -1;
    QString m_fontName;
    QList<QColor> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
    int m_pendingSkip = 0;
    QString m_run;
    GroupState m_runState;
    bool m_closed = false;
    bool m_afterParagraph = false;
    Qt::Alignment m_lastAlignment = Qt::AlignLeft;
    QList<Qt::Alignment> m_alignments;
};

} // namespace

bool RtfReader::isRtf(QStringView text)
{
    return text.startsWith(u"{\\rtf");
}

void RtfReader::setText(QTextDocument *document, const QString &text)
{
    if (!isRtf(text)) {
        document->setPlainText(text);
        return;
    }
    document->clear();
    Parser(document, text).run();
}

void RtfReader::insert(QTextCursor &cursor, const QString &text)
{
    if (!isRtf(text)) {
        cursor.insertText(text);
        return;
    }
    QTextDocument read;
    read.setDefaultFont(cursor.document()->defaultFont());
    Parser(&read, text).run();
    cursor.insertFragment(QTextDocumentFragment(&read));
}

} // namespace orvane::rtf
