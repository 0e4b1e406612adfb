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
#include <QTextList>
#include <QTextTable>

namespace orvane::rtf {

namespace {

// Turns RTF into the content of a QTextDocument, and takes text that does not start as RTF as
// plain text. Parser.run splits the input into braces, control words and characters; apply changes
// the state on top of the group stack, and character sends text to where that state's destination
// says. Document text gathers in m_run until flush writes it, which has to happen before the
// formatting changes or the cursor moves. The end of a paragraph or cell then sets alignment and
// list on the finished block, and tables grow as their cells receive text.
enum class Destination { Text, FontTable, ColourTable, ListText, Skip };

// What a group inherits and gives back. An opening brace copies the current state and a closing
// brace drops the copy, so formatting or a destination set inside a group ends with it.
struct GroupState
{
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;
    // In half points, as \fs counts: 24 is 12 points.
    int halfPoints = 24;
    int colour = 0;
    int skipAfterUnicode = 1;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool inTable = false;   // the paragraph belongs to a table cell (\intbl)
    int listId = 0;         // \ls: the list a paragraph with a list mark belongs to
    int listLevel = 0;      // \ilvl
    // A character clears it too. Words that turn a whole group into skipped content or a list mark
    // count only while it is set.
    bool groupStart = true; // no control word read yet in this group
};

// Destinations whose content is never text of the document.
const QSet<QString> &skippedDestinations()
{
    // Looked up for the first word of a group only. Groups nested inside a skipped one copy its
    // Skip state, so their words need no entry here.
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

// Reads one text into one document and is used once, since the state left after run is not reset.
// The cursor starts at the beginning and removes nothing, so the document is expected to be empty.
class Parser
{
public:
    Parser(QTextDocument *document, const QString &text) : m_text(text), m_cursor(document)
    {
        m_cursor.movePosition(QTextCursor::Start);
    }

    void run()
    {
        // A base state under the document's own group. closeGroup never removes it, so state() has
        // an element to return even after the last closing brace.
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
                // Kept before the group is popped: the last paragraph may end without \par, and by
                // the time endBlock runs for it the state on top is the base one, which is left
                // aligned.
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
            // With "a\par b\par}" the second \par has opened an empty third block. Deleting the
            // separator before it leaves two paragraphs.
            QTextCursor last(m_cursor.document());
            last.movePosition(QTextCursor::End);
            last.deletePreviousChar();
        } else {
            endBlock(m_closed ? m_lastAlignment : state().alignment);
        }
    }

private:
    GroupState &state() { return m_states.last(); }

    void closeGroup()
    {
        if (m_states.size() <= 1)
            return;
        // The state is popped before flush, which does no harm: the run is written with
        // m_runState, the formatting copied when it began.
        const GroupState leaving = m_states.takeLast();
        // A font entry in a group of its own ends with that group, even where the closing
        // semicolon is absent. If the semicolon came, the name is already empty and nothing more
        // is stored.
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
        case Destination::ListText:
            m_listMark.append(c);
            break;
        case Destination::ColourTable:
            if (c == QLatin1Char(';')) {
                // An entry without components becomes an invalid colour but still takes its index.
                // In "{\colortbl;\red255\green0\blue0;}" the first semicolon stores entry 0 as
                // invalid and the second stores red as entry 1, the one \cf1 refers to.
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
        // The first name given for a number stays. A name without a number, or an empty one, is
        // dropped, so calling this twice for one entry is harmless.
        if (m_fontNumber >= 0 && !name.isEmpty() && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, name);
        m_fontName.clear();
    }

    // Starts with m_pos just after the backslash. A backslash at the very end of the text is
    // ignored.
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
            // Eleven characters hold the longest int, -2147483648 with its sign. A number that
            // does not fit an int fails in toInt, and the word is then applied as if it had no
            // parameter.
            while (m_pos < n && m_text.at(m_pos).isDigit() && m_pos - numberStart < 11)
                ++m_pos;
            bool ok = false;
            parameter = m_text.mid(numberStart, m_pos - numberStart).toInt(&ok);
            hasParameter = ok;
        }
        // One space belongs to the control word as its delimiter. A second one is text.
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
            // The whole group is skipped, whatever word follows, until its closing brace brings
            // back the outer state.
            state().destination = Destination::Skip;
            break;
        case '\'': {
            const int n = int(m_text.size());
            if (m_pos + 2 <= n) {
                bool ok = false;
                // Two hex digits give one byte of the Windows code page: \'41 is 0x41, the letter
                // A. If they are not hex, both characters are still consumed and nothing is added.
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
            // A backslash before a line break means \par. With a carriage return and line feed,
            // the line feed is left to run, which ignores it, so one paragraph results and not
            // two.
            paragraph();
            break;
        default:
            break;
        }
    }

    void apply(const QString &word, bool hasParameter, int parameter)
    {
        // This reference points into m_states, so nothing called from here may push or pop a group
        // while it is in use.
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
        // Tested after \bin on purpose: binary data usually stands in skipped groups such as
        // pictures, and its bytes have to be stepped over there too.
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
        // The mark a word processor writes before a list paragraph ("1.", a bullet) says what
        // kind of list it is.
        if (atGroupStart && (word == QLatin1String("listtext") || word == QLatin1String("pntext"))) {
            s.destination = Destination::ListText;
            m_listMark = QStringLiteral("");
            return;
        }
        // Control words inside the mark are ignored, so its font or tab changes nothing.
        // Characters, escaped ones included, still reach m_listMark through character.
        if (s.destination == Destination::ListText)
            return;
        if (word == QLatin1String("colortbl")) {
            s.destination = Destination::ColourTable;
            m_colours.clear();
            return;
        }
        if (s.destination == Destination::FontTable) {
            if (word == QLatin1String("f")) {
                // Closes the name before it, so a table that lists its fonts one after another
                // without inner groups is read too. Other words of an entry, such as \fcharset,
                // are ignored.
                endFontName();
                m_fontNumber = parameter;
            }
            return;
        }
        if (s.destination == Destination::ColourTable) {
            m_colourSet = true;
            // QColor takes components from 0 to 255 and would be invalid beyond them.
            const int v = qBound(0, parameter, 255);
            if (word == QLatin1String("red"))
                m_red = v;
            else if (word == QLatin1String("green"))
                m_green = v;
            else if (word == QLatin1String("blue"))
                m_blue = v;
            return;
        }
        // \b and \b1 switch on, \b0 switches off.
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
            // Character formatting goes back to its defaults here, while paragraph properties
            // stay, the reverse of \pard.
            flush();
            s.bold = s.italic = s.underline = s.strike = false;
            s.font = m_defaultFont;
            s.halfPoints = 24;
            s.colour = 0;
        } else if (word == QLatin1String("deff")) {
            m_defaultFont = parameter;
            // The document's group has already copied the base state by now, so its font is set as
            // well. Groups opened later inherit it.
            s.font = parameter;
        } else if (word == QLatin1String("uc")) {
            s.skipAfterUnicode = qMax(0, parameter);
        } else if (word == QLatin1String("pard")) {
            // No flush is needed, because endBlock reads these when the paragraph ends. Clearing
            // inTable does not leave the table yet: placeForText does that when text comes, so
            // "\pard\intbl" between two cells stays in the same table.
            s.alignment = Qt::AlignLeft;
            s.inTable = false;
            s.listId = 0;
            s.listLevel = 0;
        } else if (word == QLatin1String("intbl")) {
            s.inTable = true;
        } else if (word == QLatin1String("ls")) {
            s.listId = parameter;
        } else if (word == QLatin1String("ilvl")) {
            s.listLevel = qBound(0, parameter, 8);
        } else if (word == QLatin1String("trowd")) {
            // A new row definition replaces the edges. tableFormat reads them when the table is
            // inserted, so the definition before the first row's text sets the widths and borders
            // of the whole table.
            m_cellEdges.clear();
            m_rowBorders = false;
        } else if (word == QLatin1String("cellx")) {
            // Cell edges as the file gives them; only their proportions are kept.
            if (m_cellEdges.size() < MaxColumns)
                m_cellEdges.append(parameter);
        } else if (word.startsWith(QLatin1String("clbrdr")) || word.startsWith(QLatin1String("trbrdr"))) {
            // One border word for any side of a cell or row draws the rules of the whole table.
            m_rowBorders = true;
        } else if (word == QLatin1String("cell") && s.inTable && s.destination == Destination::Text) {
            endCell();
        } else if (word == QLatin1String("row") && s.destination == Destination::Text && m_table) {
            endRow();
        } else if (word == QLatin1String("ql")) {
            s.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("qc")) {
            s.alignment = Qt::AlignHCenter;
        } else if (word == QLatin1String("qr")) {
            s.alignment = Qt::AlignRight;
        } else if (word == QLatin1String("qj")) {
            s.alignment = Qt::AlignJustify;
        } else if (word == QLatin1String("par") || word == QLatin1String("sect") ||
                   word == QLatin1String("page") || word == QLatin1String("row") ||
                   word == QLatin1String("nestrow")) {
            // \row gets here when no table is open and then only ends a paragraph. In the same way
            // \cell outside a table becomes a tab below.
            paragraph();
        } else if (word == QLatin1String("line")) {
            // A line separator breaks the line inside the block, so alignment and list mark still
            // cover both lines.
            character(QChar::LineSeparator);
        } else if (word == QLatin1String("tab") || word == QLatin1String("cell") ||
                   word == QLatin1String("nestcell")) {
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
            // appendText copies the formatting only when a run begins. If the state changed while
            // the run still held text, the characters after the change would be written in the old
            // formatting.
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
        // Comes before the run is looked at: leaving a table flushes the run and moves the cursor,
        // and the character then begins a new run in the right place.
        placeForText();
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
        // Odd values give half sizes: \fs21 is 10.5 points.
        f.setFontPointSize(s.halfPoints / 2.0);
        // The font is looked up by number when the run is written. A number the table does not
        // name sets no family, so the document's default font shows.
        const auto font = m_fonts.constFind(s.font);
        if (font != m_fonts.constEnd())
            f.setFontFamilies({*font});
        // Colour 0 stands for the default text colour and sets no foreground, and neither does an
        // index outside the table or an invalid entry.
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
        // The order matters: first the right cell or the place after the table, then the pending
        // text, then the properties of that block, and last the new block. The blank block format
        // keeps alignment and list from carrying over to the next paragraph.
        placeForText();
        flush();
        endBlock(state().alignment);
        // The new paragraph starts with the formatting in force, so that an empty one keeps it.
        m_cursor.insertBlock(QTextBlockFormat(), formatOf(state()));
        m_afterParagraph = true;
    }

    // Paragraph properties stand before their text and hold for the paragraph they end in.
    void endBlock(Qt::Alignment alignment)
    {
        if (alignment != Qt::AlignLeft) {
            QTextBlockFormat f = m_cursor.blockFormat();
            f.setAlignment(alignment);
            m_cursor.setBlockFormat(f);
        }
        if (m_listMark.isNull()) {
            m_lists.clear(); // a paragraph outside any list ends the lists before it
            return;
        }
        const QString mark = m_listMark.trimmed();
        m_listMark = QString();
        QTextListFormat::Style style = QTextListFormat::ListDisc;
        // "1." gives decimal, "a)" lower case letters and "B." upper case ones. A single letter
        // counts as a bullet, since some word processors write "o" as one.
        if (!mark.isEmpty() && mark.at(0).isDigit())
            style = QTextListFormat::ListDecimal;
        else if (mark.size() > 1 && mark.at(0).isLower())
            style = QTextListFormat::ListLowerAlpha;
        else if (mark.size() > 1 && mark.at(0).isUpper())
            style = QTextListFormat::ListUpperAlpha;
        const int level = state().listLevel;
        const auto key = std::make_pair(state().listId, level);
        QTextList *list = m_lists.value(key);
        // The list goes on only for the same list, level and style. Its items are counted by
        // QTextList, so the number in the mark is not kept.
        if (list && list->format().style() == style) {
            list->add(m_cursor.block());
        } else {
            QTextListFormat f;
            f.setStyle(style);
            f.setIndent(level + 1);
            // The mark's last character becomes the suffix if it is no letter or digit: "2)"
            // numbers the items 1), 2) and so on.
            if (style != QTextListFormat::ListDisc && mark.size() > 1 && !mark.back().isLetterOrNumber())
                f.setNumberSuffix(QString(mark.back()));
            // The loop after this erases the deeper levels of the same list. With items 1, a), b),
            // 2, the mark 2 at level 0 drops the level 1 list, so an a) after it starts a new one.
            m_lists.insert(key, m_cursor.createList(f));
        }
        // Deeper levels belong to the item they follow.
        for (auto it = m_lists.begin(); it != m_lists.end();)
            it = it.key().first == key.first && it.key().second > level ? m_lists.erase(it) : std::next(it);
    }

    // Text and paragraphs go into the cell of a table paragraph, or after the table of one that
    // is not in any.
    void placeForText()
    {
        if (state().destination != Destination::Text)
            return;
        if (state().inTable) {
            if (!m_table) {
                flush();
                // A table takes the place of the empty paragraph that the last paragraph mark
                // opened: the document keeps a paragraph before and after every table anyway.
                const QTextBlock block = m_cursor.block();
                // A block's length counts its separator, so 1 means empty. The frame check spares
                // the paragraph right after another table, whose previous block lies inside that
                // table's last cell.
                if (block.length() == 1 && block.previous().isValid() &&
                    QTextCursor(block.previous()).currentFrame() == m_cursor.currentFrame())
                    m_cursor.deletePreviousChar();
                // The empty paragraph has been used up. Left set, the flag would make run delete a
                // paragraph mark at the end.
                m_afterParagraph = false;
                // A table without any \cellx starts with one column and grows in enterCell.
                const int columns = int(qMax<qsizetype>(1, m_cellEdges.size()));
                m_table = m_cursor.insertTable(1, columns, tableFormat(columns));
                m_row = m_column = 0;
                m_cellDone = false;
                return;
            }
            // The next cell is entered when something comes for it, not at \cell or \row. So the
            // last \row of a table adds no empty row.
            if (m_cellDone)
                enterCell();
            return;
        }
        if (m_table) {
            flush();
            // From the end of the last cell, the next block is the paragraph that follows the
            // table. The lists are forgotten so that one begun in a cell does not run on outside.
            m_cursor = m_table->lastCursorPosition();
            m_cursor.movePosition(QTextCursor::NextBlock);
            m_table = nullptr;
            m_lists.clear();
        }
    }

    QTextTableFormat tableFormat(int columns) const
    {
        QTextTableFormat f;
        f.setCellPadding(3);
        f.setCellSpacing(0);
        // One unit: a thin rule on a screen and on paper (a collapsed border thinner than a unit
        // is not drawn at all).
        f.setBorder(m_rowBorders ? 1 : 0);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderBrush(QColor(Qt::black));
        f.setBorderCollapse(true);
        f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QList<QTextLength> widths;
        int previous = 0;
        const int total = m_cellEdges.isEmpty() ? 0 : m_cellEdges.last();
        for (int i = 0; i < columns && total > 0; ++i) {
            const int edge = m_cellEdges.value(i, total);
            // Edges are distances from the left, so each width is the difference to the edge
            // before. Edges 2000, 6000 and 8000 give 25, 50 and 25 per cent. An edge that does not
            // grow counts as one unit wide.
            widths << QTextLength(QTextLength::PercentageLength, qMax(1, edge - previous) * 100.0 / total);
            previous = edge;
        }
        if (widths.size() == columns)
            f.setColumnWidthConstraints(widths);
        return f;
    }

    void endCell()
    {
        // An empty cell has no text to open it, so it is entered here and takes its column. In
        // "a\cell\cell b\cell" the letters land in columns 0 and 2.
        placeForText();
        if (!m_table)
            return;
        flush();
        endBlock(state().alignment);
        ++m_column;
        m_cellDone = true;
    }

    void endRow()
    {
        flush();
        // A \par inside a cell may have left the flag set, and run would then delete at the end of
        // the document, far from that cell.
        m_afterParagraph = false;
        // A row mark right after another ends no row of its own.
        if (m_column == 0 && m_cellDone)
            return;
        ++m_row;
        m_column = 0;
        m_cellDone = true;
    }

    // The cursor to the cell that the next text belongs to, the table grown to hold it.
    void enterCell()
    {
        m_cellDone = false;
        // Grown to hold the cell, within the bounds: the cell is always one the table has.
        if (m_row >= m_table->rows() && m_table->rows() < MaxRows)
            m_table->appendRows(qMin(m_row + 1, MaxRows) - m_table->rows());
        // Past the largest row count the text goes on in the last row, added to what its cells
        // hold, so cellAt still gets a valid position and no text is lost. Columns are bounded in
        // the same way.
        m_row = qMin(m_row, m_table->rows() - 1);
        if (m_column >= m_table->columns() && m_table->columns() < MaxColumns)
            m_table->appendColumns(qMin(m_column + 1, MaxColumns) - m_table->columns());
        m_column = qMin(m_column, m_table->columns() - 1);
        m_cursor = m_table->cellAt(m_row, m_column).lastCursorPosition();
    }

    // A reference, not a copy: the caller's string has to live until run returns.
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
    QString m_listMark;                              // null: the paragraph has no list mark
    // The document owns the lists and the table below; these pointers only find them again while
    // reading.
    QHash<std::pair<int, int>, QTextList *> m_lists; // by list and level, while a list runs on
    // The table being read: the row and cell the next text goes to, and the row definition.
    static constexpr int MaxRows = 10000;
    static constexpr int MaxColumns = 64;
    QTextTable *m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    bool m_cellDone = false; // a \cell or \row came: the next text opens the following cell
    QList<int> m_cellEdges;
    bool m_rowBorders = false;
};

} // namespace

bool RtfReader::isRtf(QStringView text)
{
    // The match is exact and at the very start, so a leading space or line break makes the text
    // plain.
    return text.startsWith(u"{\\rtf");
}

void RtfReader::setText(QTextDocument *document, const QString &text)
{
    if (!isRtf(text)) {
        document->setPlainText(text);
        return;
    }
    // Parser writes at the start without removing anything, so the old content has to go first.
    document->clear();
    Parser(document, text).run();
}

void RtfReader::insert(QTextCursor &cursor, const QString &text)
{
    if (!isRtf(text)) {
        cursor.insertText(text);
        return;
    }
    // A document of its own, because Parser writes from the document's start and trims at its end.
    // Run on the target, it would ignore the cursor's position and could cut the target's last
    // paragraph.
    QTextDocument read;
    read.setDefaultFont(cursor.document()->defaultFont());
    Parser(&read, text).run();
    cursor.insertFragment(QTextDocumentFragment(&read));
}

} // namespace orvane::rtf
