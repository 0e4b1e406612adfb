// The RTF reader and writer: each attribute and their mixtures survive a round trip; hand-written
// RTF with escapes, skipped destinations and pictures reads as it should; so do files that
// LibreOffice wrote. Tables and lists keep their shape both ways.
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include "support/TestRunner.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using orvane::rtf::RtfReader;
using orvane::rtf::RtfWriter;

namespace {

// A document described as text, one line per paragraph: "C|" for its alignment (L, C, R, J), then
// its runs, each "[attributes]text" with only what differs from the document's default:
// b i u s, f=family, z=size in points, c=#rrggbb. Neighbouring runs alike are one.
QString attributesOf(const QTextCharFormat &f, const QTextDocument &d)
{
    // The order of the checks below is the order of the names in the result, so a bold italic run
    // is "b,i" and not "i,b". The descriptions in the tests are compared as whole strings and must
    // keep to it: b, i, u, s, f, z, c.
    QStringList a;
    // Anything heavier than Medium counts as bold, so a demi-bold run reads as "b" too.
    if (f.fontWeight() > QFont::Medium)
        a << QStringLiteral("b");
    if (f.fontItalic())
        a << QStringLiteral("i");
    if (f.fontUnderline())
        a << QStringLiteral("u");
    if (f.fontStrikeOut())
        a << QStringLiteral("s");
    // A run may carry a list of families, of which the first alone is compared. A run that sets
    // none takes the document's font and gets no "f=".
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && families.first() != d.defaultFont().family())
        a << QStringLiteral("f=") + families.first();
    // A format without a point size reports 0, so the document's default size stands in for it.
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : d.defaultFont().pointSizeF();
    // The size left unsaid is a fixed 12 points, whatever the default font has. The tolerance
    // takes up rounding but still tells half points apart: 10.5 gives "z=10.5", 12 gives nothing.
    if (qAbs(size - 12) > 0.01)
        a << QStringLiteral("z=") + QString::number(size);
    // A colour counts when the format sets one with a real brush, so text left to the automatic
    // colour gets no "c=", while black set on purpose would show as "c=#000000".
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        a << QStringLiteral("c=") + f.foreground().color().name();
    return a.join(QLatin1Char(','));
}

// Walks the blocks in order and turns each into one line, leaving the naming of attributes to
// attributesOf. It is the reverse of build: a description in the fixed order of attributes goes
// through both and comes out the same, which roundTrip checks before it trusts the codec's result.
QString describe(const QTextDocument &d)
{
    QStringList lines;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        QString line;
        // The mask drops vertical flags but keeps the absolute one, so a case matches a bare
        // direction. Right with the absolute flag would fall to the default and read as "L|".
        switch (b.blockFormat().alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignHCenter:
            line = QStringLiteral("C|");
            break;
        case Qt::AlignRight:
            line = QStringLiteral("R|");
            break;
        case Qt::AlignJustify:
            line = QStringLiteral("J|");
            break;
        default:
            line = QStringLiteral("L|");
        }
        // A value attributesOf cannot return, so the first run always gets its brackets, even the
        // empty "[]". A paragraph without text has no run and stays a bare "L|".
        QString lastAttributes = QStringLiteral("\x01");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString attributes = attributesOf(it.fragment().charFormat(), d);
            QString text = it.fragment().text();
            // A line break inside a paragraph is a separator character in the text. It is spelt
            // out so that one paragraph stays one line of the description.
            text.replace(QChar::LineSeparator, QStringLiteral("<br>"));
            // Qt starts a new fragment at any change of format, including those not described
            // here. Brackets appear when the described attributes change, so fragments that look
            // alike join into one run.
            if (attributes != lastAttributes)
                line += QLatin1Char('[') + attributes + QLatin1Char(']');
            line += text;
            lastAttributes = attributes;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// Builds a document from the same description.
void build(QTextDocument &d, const QString &description)
{
    // Each line must have its letter and bar, and each "[" its "]". Text cannot hold a "[", since
    // that opens the next run, nor a line feed, since that opens the next paragraph.
    QTextCursor c(&d);
    bool firstBlock = true;
    for (const QString &line : description.split(QLatin1Char('\n'))) {
        QTextBlockFormat bf;
        const QChar align = line.at(0);
        bf.setAlignment(align == QLatin1Char('C')   ? Qt::AlignHCenter
                        : align == QLatin1Char('R') ? Qt::AlignRight
                        : align == QLatin1Char('J') ? Qt::AlignJustify
                                                    : Qt::AlignLeft);
        // A new document already holds one empty paragraph. The first line formats that one;
        // inserting a block for it would leave an empty paragraph in front.
        if (firstBlock)
            c.setBlockFormat(bf);
        else
            c.insertBlock(bf);
        firstBlock = false;
        const QString runs = line.mid(2);
        int pos = 0;
        // Each turn takes one run. For "[]Liver [b]normal[] in size" the first turn reads the
        // brackets at 0 and 1, takes "Liver " from 2 up to 8 and leaves pos on the "[" of "[b]".
        while (pos < runs.size()) {
            // The format starts afresh for every run, so attributes do not carry over: in
            // "[b]x[]y" the y is plain. The 12 points match the size attributesOf leaves unsaid.
            QTextCharFormat cf;
            cf.setFontPointSize(12);
            if (runs.at(pos) == QLatin1Char('[')) {
                const int end = int(runs.indexOf(QLatin1Char(']'), pos));
                // Skipping empty parts makes "[]" a run with no attributes. As the comma parts
                // them, a family name with a comma in it cannot be described.
                for (const QString &a :
                     runs.mid(pos + 1, end - pos - 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    if (a == QLatin1String("b"))
                        cf.setFontWeight(QFont::Bold);
                    else if (a == QLatin1String("i"))
                        cf.setFontItalic(true);
                    else if (a == QLatin1String("u"))
                        cf.setFontUnderline(true);
                    else if (a == QLatin1String("s"))
                        cf.setFontStrikeOut(true);
                    else if (a.startsWith(QLatin1String("f=")))
                        cf.setFontFamilies({a.mid(2)});
                    else if (a.startsWith(QLatin1String("z=")))
                        cf.setFontPointSize(a.mid(2).toDouble());
                    else if (a.startsWith(QLatin1String("c=")))
                        cf.setForeground(QColor(a.mid(2)));
                }
                pos = end + 1;
            }
            int next = int(runs.indexOf(QLatin1Char('['), pos));
            // The last run has no bracket after it and reaches to the end of the line, which also
            // ends the loop.
            if (next < 0)
                next = int(runs.size());
            QString text = runs.mid(pos, next - pos);
            // The separator keeps both halves in one paragraph, where a line feed would make
            // insertText start a new block.
            text.replace(QStringLiteral("<br>"), QString(QChar::LineSeparator));
            c.insertText(text, cf);
            pos = next;
        }
    }
}

// The document's shape, one line per paragraph or table: a table as "T" and its rows of cells
// ("a|b;c|d"), a list item with its kind and mark ("* text" a bullet, "1. text" a number, "a) text"
// a letter), a paragraph as its text. A bold cell or run shows as "[b]" before its text.
QString shapeOf(const QTextDocument &d)
{
    // Walks the root frame rather than the blocks, because there a table comes up once as a frame,
    // while a walk over blocks would meet the paragraphs of its cells one by one.
    QStringList lines;
    // Unlike describe, this marks every bold fragment by itself, so bold text split in two by some
    // other attribute would show "[b]" twice.
    auto runs = [](const QTextBlock &b) {
        QString text;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            text += (it.fragment().charFormat().fontWeight() > QFont::Medium ? QStringLiteral("[b]")
                                                                             : QString()) +
                    it.fragment().text();
        return text;
    };
    for (QTextFrame::iterator it = d.rootFrame()->begin(); !it.atEnd(); ++it) {
        // At a paragraph the current frame is null and so is the cast, which lets the code fall
        // through to the block below. A frame that is no table has no current block and is passed
        // over there.
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            QStringList rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                // The walk goes by grid position, so a row with fewer filled cells still shows its
                // empty ones: a row with just c in a table of two columns reads "c|".
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    QStringList blocks;
                    // Several paragraphs in one cell are joined with a slash: y and z in the
                    // second cell give "x|y/z". A table nested in the cell has no current block at
                    // its place and is left out.
                    for (QTextFrame::iterator in = cell.begin(); !in.atEnd(); ++in)
                        if (in.currentBlock().isValid())
                            blocks << runs(in.currentBlock());
                    cells << blocks.join(QLatin1Char('/'));
                }
                rows << cells.join(QLatin1Char('|'));
            }
            lines << QStringLiteral("T ") + rows.join(QLatin1Char(';'));
            continue;
        }
        const QTextBlock b = it.currentBlock();
        if (!b.isValid())
            continue;
        // The empty paragraphs a document keeps before a table that opens it and after one that
        // ends it are no part of the text.
        const bool atTable = (b.position() == 0 && !d.rootFrame()->childFrames().isEmpty() &&
                              d.rootFrame()->childFrames().first()->firstPosition() == 1) ||
                             (!b.next().isValid() && QTextCursor(b.previous()).currentTable());
        // A length of 1 is the paragraph's end mark alone. A paragraph with text beside a table is
        // kept, and so is an empty one elsewhere, which gives an empty line.
        if (b.length() == 1 && atTable)
            continue;
        if (const QTextList *list = b.textList()) {
            const QTextListFormat f = list->format();
            // A list made by an editor may name no suffix, which counts as a point here. A suffix
            // such as ")" that came from the markup is shown as it is.
            const QString suffix = f.numberSuffix().isEmpty() ? QStringLiteral(".") : f.numberSuffix();
            QString mark;
            switch (f.style()) {
            case QTextListFormat::ListDecimal:
                // Items are numbered from 0 within their own list, so the first shows as 1 and a
                // new list starts again at 1.
                mark = QString::number(list->itemNumber(b) + 1) + suffix;
                break;
            case QTextListFormat::ListLowerAlpha:
                // The letter is counted up from "a" by the item's number, which holds for lists of
                // up to 26 items.
                mark = QChar(u'a' + list->itemNumber(b)) + suffix;
                break;
            case QTextListFormat::ListUpperAlpha:
                mark = QChar(u'A' + list->itemNumber(b)) + suffix;
                break;
            // Whatever is not decimal or a letter shows as a bullet, whichever shape it has, and
            // Roman numbers would too.
            default:
                mark = QStringLiteral("*");
            }
            lines << mark + QLatin1Char(' ') + runs(b);
            continue;
        }
        lines << runs(b);
    }
    return lines.join(QLatin1Char('\n'));
}

// Reads into a new document each time, so no format of an earlier text can show in the
// description.
QString readDescription(const QString &rtf)
{
    QTextDocument d;
    RtfReader::setText(&d, rtf);
    return describe(d);
}

// The folder is a string literal set at build time, joined to the slash by the compiler. A file
// that does not open gives an empty string, so the tests on whole samples first check that they
// got their markup.
QString sample(const char *name)
{
    QFile f(QStringLiteral(RTF_SAMPLES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 makes exactly one character of each byte, so byte counts in the markup hold for the
    // string as well.
    return QString::fromLatin1(f.readAll());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a "_data" twin once for each row of
// the twin's table. The tests share no state: each makes its own documents, passes them through
// the reader, the writer or both, and compares the outcome as text through describe, shapeOf or
// toPlainText. The column names must match those in QFETCH.
class RtfCodecTest : public QObject
{
    Q_OBJECT
private slots:
    // Every description must be in the exact form describe gives back, with the attributes in its
    // order and no brackets on an empty paragraph, or the test fails before anything is written as
    // RTF.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("plain") << QStringLiteral("L|[]Normal study.");
        QTest::newRow("bold") << QStringLiteral("L|[]Liver [b]normal[] in size");
        QTest::newRow("italic") << QStringLiteral("L|[i]Impression");
        QTest::newRow("underline") << QStringLiteral("L|[u]Findings[]:");
        QTest::newRow("strikethrough") << QStringLiteral("L|[]was [s]enlarged[] normal");
        QTest::newRow("font") << QStringLiteral("L|[f=Arial]Arial text[] and default");
        QTest::newRow("size") << QStringLiteral("L|[z=18]Big[z=8]small[]normal");
        // RTF counts font sizes in half points, so 10.5 is the whole number 21 there.
        QTest::newRow("half point size") << QStringLiteral("L|[z=10.5]odd size");
        QTest::newRow("colour") << QStringLiteral("L|[c=#ff0000]red[] black [c=#0000ff]blue");
        QTest::newRow("mixed runs") << QStringLiteral(
            "L|[b,i]both[b,u]bold under[b,i,u,s,f=Courier New,z=14,c=#008000]all[]none");
        QTest::newRow("alignment") << QStringLiteral(
            "C|[b]ULTRASOUND\nL|[]left\nR|[]right\nJ|[]justified text");
        QTest::newRow("line break") << QStringLiteral("L|[]first<br>second");
        // Empty paragraphs have to keep their number and their alignment, though there is no run
        // to carry anything.
        QTest::newRow("empty paragraphs") << QStringLiteral("L|[]a\nL|\nL|\nC|[]b");
        QTest::newRow("braces and backslash") << QStringLiteral("L|[]a {b} c\\d");
        QTest::newRow("tab") << QStringLiteral("L|[]Liver\t: normal");
        QTest::newRow("western letters") << QStringLiteral("L|[]café naïve 5 € ‘q’ — done");
        // These letters, but for the micro sign, have no byte in code page 1252 and need RTF's
        // Unicode escape.
        QTest::newRow("outside the code page") << QStringLiteral("L|[]Ω ≤ 5 µm → ✓");
        QTest::newRow("beyond 16 bits") << QStringLiteral("L|[]x 😀 y");
        // One blank after a control word belongs to the word. Text that starts with a blank right
        // after one therefore needs a second, or it loses its own.
        QTest::newRow("space after a control word") << QStringLiteral("L|[b] leading blank");
        QTest::newRow("empty document") << QStringLiteral("L|");
    }
    void roundTrip()
    {
        QFETCH(QString, description);
        QTextDocument original;
        build(original, description);
        QCOMPARE(describe(original), description); // the table says what it builds
        const QString rtf = RtfWriter::write(&original);
        // The reader takes text that is not RTF as plain text, so this is checked before the
        // comparison that relies on the markup being read.
        QVERIFY(RtfReader::isRtf(rtf));
        QCOMPARE(readDescription(rtf), description);
        // Only seven-bit characters in the markup.
        for (const QChar c : rtf)
            QVERIFY2(c.unicode() < 0x80, qPrintable(rtf));
        // The stored text gets one blank after it when an existing document is saved again.
        QCOMPARE(readDescription(rtf + QLatin1Char(' ')), description);
    }

    void read_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("description");
        // The document group is left open, so each row closes it with its own last brace. Font 0
        // is the default, font 1 is Arial, colour 1 is red, and the empty entry before it is
        // colour 0, the automatic one.
        const QString head =
            QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Times New "
                           "Roman;}{\\f1\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}");
        // As font 0 is the default, text after this head names its family even where the row sets
        // no font. Each %1 in an expected description is filled with it.
        const QString tnr = QStringLiteral("f=Times New Roman");
        // Byte 80 is the euro sign in code page 1252 but a control character in Latin-1, so this
        // row tells the two apart.
        QTest::newRow("hex escape") << head + QStringLiteral("\\pard caf\\'e9 \\'80}")
                                    << QStringLiteral("L|[%1]café €").arg(tnr);
        QTest::newRow("unicode with its stand-in")
            << head + QStringLiteral("\\uc1\\pard 5 \\u8364? and \\u8804?}")
            << QStringLiteral("L|[%1]5 € and ≤").arg(tnr);
        QTest::newRow("unicode with a hex stand-in")
            << head + QStringLiteral("\\pard \\u8364\\'80 x}") << QStringLiteral("L|[%1]€ x").arg(tnr);
        // Numbers above 32767 are written as negative ones: -3 + 65536 = 65533, which is FFFD.
        QTest::newRow("negative unicode")
            << head + QStringLiteral("\\pard \\u-3?}") << QStringLiteral("L|[%1]\uFFFD").arg(tnr);
        QTest::newRow("two stand-ins")
            << head + QStringLiteral("\\uc2\\pard \\u937??z}") << QStringLiteral("L|[%1]Ωz").arg(tnr);
        QTest::newRow("no stand-in") << head + QStringLiteral("\\uc0\\pard \\u937 z}")
                                     << QStringLiteral("L|[%1]Ωz").arg(tnr);
        // The star marks a destination that a reader may skip if it does not know it. The group
        // inside it must go as well, so skipping ends at the matching brace and not at the first.
        QTest::newRow("unknown starred destination")
            << head + QStringLiteral("{\\*\\generator Riched20 10.0;}{\\*\\foo {nested} text}\\pard kept}")
            << QStringLiteral("L|[%1]kept").arg(tnr);
        QTest::newRow("picture skipped")
            << head + QStringLiteral("\\pard before{\\pict\\pngblip\\picw8 89504e47{0d}0a}after}")
            << QStringLiteral("L|[%1]beforeafter").arg(tnr);
        // The blank ends the control word, then six raw characters follow, "}}{{{" and a blank.
        // They must be stepped over by count; read as braces they would upset the nesting and lose
        // the b.
        QTest::newRow("binary picture data") << head + QStringLiteral("\\pard a{\\pict\\bin6 }}{{{ }b}")
                                             << QStringLiteral("L|[%1]ab").arg(tnr);
        // These groups have no star, so the reader has to know them by name to keep their text
        // out.
        QTest::newRow("style sheet and information skipped")
            << head + QStringLiteral(
                          "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Report}{\\author x}}\\pard body}")
            << QStringLiteral("L|[%1]body").arg(tnr);
        QTest::newRow("field result kept, instruction skipped")
            << head + QStringLiteral("\\pard {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} end}")
            << QStringLiteral("L|[%1]link end").arg(tnr);
        // A group starts with the format around it and gives it back at its end: d is still bold
        // but no longer italic, and e is neither.
        QTest::newRow("group formatting ends with its group")
            << head + QStringLiteral("\\pard a{\\b b{\\i c}d}e}")
            << QStringLiteral("L|[%1]a[b,%1]b[b,i,%1]c[b,%1]d[%1]e").arg(tnr);
        // 32 half points are 16 points. After \plain the text goes back to the default font as
        // well, not just to upright and regular.
        QTest::newRow("plain resets") << head + QStringLiteral("\\pard\\b\\i\\f1\\fs32\\cf1 x\\plain y}")
                                      << QStringLiteral("L|[b,i,f=Arial,z=16,c=#ff0000]x[%1]y").arg(tnr);
        QTest::newRow("off switches")
            << head + QStringLiteral("\\pard\\b\\i\\ul\\strike a\\b0\\i0\\ulnone\\strike0 b\\ul c\\ul0 d}")
            << QStringLiteral("L|[b,i,u,s,%1]a[%1]b[u,%1]c[%1]d").arg(tnr);
        // The control word must be read whole. Taken by its first letters it would switch
        // underline on.
        QTest::newRow("underline colour is not underline")
            << head + QStringLiteral("\\pard\\ulc0 a}") << QStringLiteral("L|[%1]a").arg(tnr);
        QTest::newRow("auto colour") << head + QStringLiteral("\\pard\\cf1 r\\cf0 a}")
                                     << QStringLiteral("L|[%1,c=#ff0000]r[%1]a").arg(tnr);
        // The table has entries 0 and 1, so number 9 names no colour and the text keeps the
        // automatic one.
        QTest::newRow("colour beyond the table")
            << head + QStringLiteral("\\pard\\cf9 a}") << QStringLiteral("L|[%1]a").arg(tnr);
        // A number missing from the font table gives no family at all, not that of font 0, hence
        // the empty brackets.
        QTest::newRow("unknown font") << head + QStringLiteral("\\pard\\f7 a}") << QStringLiteral("L|[]a");
        // Alignment stays on after \par until \pard resets it, so the second paragraph is centred
        // too.
        QTest::newRow("alignment per paragraph")
            << head + QStringLiteral("\\pard\\qc one\\par two\\par\\pard three\\par\\qr four}")
            << QStringLiteral("C|[%1]one\nC|[%1]two\nL|[%1]three\nR|[%1]four").arg(tnr);
        QTest::newRow("line and tab") << head + QStringLiteral("\\pard a\\line b\\tab c}")
                                      << QStringLiteral("L|[%1]a<br>b\tc").arg(tnr);
        // The tilde is a no-break space and stays in the text; the optional hyphen is dropped.
        QTest::newRow("escaped symbols") << head + QStringLiteral("\\pard \\{x\\}\\\\ \\~y\\-z}")
                                         << QStringLiteral("L|[%1]{x}\\ \u00A0yz").arg(tnr);
        // Line ends vanish without leaving a blank, so "one" and "two" touch, while the blank
        // before "three" was written as text and stays.
        QTest::newRow("line ends in the markup are not text")
            << head + QStringLiteral("\\pard one\r\ntwo\n three}")
            << QStringLiteral("L|[%1]onetwo three").arg(tnr);
        QTest::newRow("trailing text after the document")
            << head + QStringLiteral("\\pard done} \\b more{}") << QStringLiteral("L|[%1]done").arg(tnr);
        // The last \par ends its paragraph and opens no further one, so two marks give two
        // paragraphs. In the next row the second of two marks leaves one empty paragraph.
        QTest::newRow("last paragraph mark") << head + QStringLiteral("\\pard\\qc a\\par\\pard b\\par }")
                                             << QStringLiteral("C|[%1]a\nL|[%1]b").arg(tnr);
        QTest::newRow("empty paragraph before the last mark")
            << head + QStringLiteral("\\pard a\\par\\par }") << QStringLiteral("L|[%1]a\nL|").arg(tnr);
        QTest::newRow("unclosed document")
            << head + QStringLiteral("\\pard open") << QStringLiteral("L|[%1]open").arg(tnr);
        // Here the fonts are parted by semicolons alone, without a group each, and both numbers
        // must still find their own name.
        QTest::newRow("font table without groups")
            << QStringLiteral(
                   "{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fmodern Courier New;}\\f1 mono\\f0 sans}")
            << QStringLiteral("L|[f=Courier New]mono[f=Arial]sans");
        // The escape has one hex digit where it needs two, so it gives no character.
        QTest::newRow("cut off escape")
            << head + QStringLiteral("\\pard x\\'e") << QStringLiteral("L|[%1]x").arg(tnr);
        // Lengths and counts are the file's word: none may move the reader outside the text.
        QTest::newRow("binary length beyond the end")
            << sample("bin-length-beyond-end.rtf") << QStringLiteral("L|[]abcdefgh");
        // This is the lowest 32-bit number, which has no positive counterpart. It counts as no
        // data at all and the b after it is read as text.
        QTest::newRow("negative binary length")
            << QStringLiteral("{\\rtf1 a\\bin-2147483648 b}") << QStringLiteral("L|[]ab");
        // The size is held to 1638 points instead of being halved as it stands.
        QTest::newRow("font size beyond any")
            << QStringLiteral("{\\rtf1 \\fs2147483647 a}") << QStringLiteral("L|[z=1638]a");
        QTest::newRow("unicode stand-ins beyond the end")
            << QStringLiteral("{\\rtf1 \\uc2147483647\\u937 abc}") << QStringLiteral("L|[]\u03a9");
        QTest::newRow("lone backslash at the end")
            << head + QStringLiteral("\\pard x\\") << QStringLiteral("L|[%1]x").arg(tnr);
    }
    void read()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, description);
        QCOMPARE(readDescription(rtf), description);
    }

    void editorAlignmentWritten_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("paragraph");
        // An editor's alignment buttons set the absolute flag beside the direction.
        QTest::newRow("right, absolute") << int(Qt::AlignRight | Qt::AlignAbsolute) << QStringLiteral("R|");
        QTest::newRow("left, absolute") << int(Qt::AlignLeft | Qt::AlignAbsolute) << QStringLiteral("L|");
        // Trailing has the same value as right in Qt, so it comes back as right.
        QTest::newRow("trailing") << int(Qt::AlignTrailing) << QStringLiteral("R|");
        QTest::newRow("centre, vertical too")
            << int(Qt::AlignHCenter | Qt::AlignVCenter) << QStringLiteral("C|");
    }
    void editorAlignmentWritten()
    {
        QFETCH(int, alignment);
        QFETCH(QString, paragraph);
        QTextDocument d;
        QTextCursor c(&d);
        QTextBlockFormat bf;
        bf.setAlignment(Qt::Alignment(alignment));
        c.setBlockFormat(bf);
        c.insertText(QStringLiteral("x"));
        // The first two characters are the alignment; the font after them is not in question here.
        // As describe knows bare directions, "R|" also shows that the reader gave the paragraph no
        // absolute flag.
        QCOMPARE(readDescription(RtfWriter::write(&d)).left(2), paragraph);
    }

    // None of these may pass for RTF: the markup has to begin at the very first character, and its
    // control word is lower case.
    void plainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("default text") << QStringLiteral("Liver is normal.\nNo calculi.");
        QTest::newRow("empty") << QString();
        QTest::newRow("one blank") << QStringLiteral(" ");
        QTest::newRow("braces and backslashes") << QStringLiteral("{\\b not rtf}");
        QTest::newRow("blank before the rtf") << QStringLiteral(" {\\rtf1 x}");
        QTest::newRow("capital") << QStringLiteral("{\\RTF1 x}");
    }
    void plainText()
    {
        QFETCH(QString, text);
        QVERIFY(!RtfReader::isRtf(text));
        QTextDocument d;
        RtfReader::setText(&d, text);
        // Nothing in the text may be read as markup: the braces and the backslash must come out as
        // they went in.
        QCOMPARE(d.toPlainText(), text);
    }

    void selectionAndInsert()
    {
        QTextDocument d;
        build(d, QStringLiteral("L|[]Liver [b]normal[] size\nC|[i]Impression"));
        QTextCursor c(&d);
        // "Liver " takes positions 0 to 5, so "normal" lies between 6 and 12. The second call
        // moves the position and leaves the anchor, which makes the selection.
        c.setPosition(6);
        c.setPosition(12, QTextCursor::KeepAnchor); // "normal"
        const QString part = RtfWriter::writeSelection(c);
        QCOMPARE(readDescription(part), QStringLiteral("L|[b]normal"));
        // Pasted at the end of the second paragraph it keeps its bold.
        QTextCursor end(&d);
        end.movePosition(QTextCursor::End);
        RtfReader::insert(end, part);
        // The inserted part comes from a left-aligned paragraph, yet the text joins the centred
        // one: no new paragraph is made and the alignment stays.
        QCOMPARE(describe(d), QStringLiteral("L|[]Liver [b]normal[] size\nC|[i]Impression[b]normal"));
        // Text that is not RTF goes in as it is, in place of the selection.
        QTextCursor sel(&d);
        sel.setPosition(0);
        // The five characters of "Liver" are replaced, and the blank after them stays in front of
        // "normal".
        sel.setPosition(5, QTextCursor::KeepAnchor);
        RtfReader::insert(sel, QStringLiteral("{x}"));
        QCOMPARE(d.toPlainText(), QStringLiteral("{x} normal size\nImpressionnormal"));
    }

    void libreOfficeReport()
    {
        const QString rtf = sample("report.rtf");
        // Without the sample the comparisons below would fail with a less telling message.
        QVERIFY(!rtf.isEmpty());
        QTextDocument d;
        RtfReader::setText(&d, rtf);
        QCOMPARE(d.toPlainText(),
                 QStringLiteral("ULTRASOUND ABDOMEN\nLiver is normal in size, echotexture and "
                                "outline.\nImpression: café 5 €\nsecond line\nGall bladder: "
                                "‘distended’ — no calculi. Ω"));
        const QStringList lines = describe(d).split(QLatin1Char('\n'));
        // Plain text shows five lines but there are four paragraphs: "second line" follows a line
        // break, which describe writes as "<br>" inside its paragraph.
        QCOMPARE(lines.size(), 4);
        // The bracket is left open on purpose, as further attributes such as a family or a size
        // may follow the b.
        QVERIFY2(lines.at(0).startsWith(QLatin1String("C|[b")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).contains(QLatin1String("[i,f=Arial,z=14]normal")), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(QLatin1String("[u,f=Arial,z=14]echotexture")), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(QLatin1String("[s,f=Arial,z=14]outline")), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).startsWith(QLatin1String("R|")) &&
                     lines.at(2).contains(QLatin1String("c=#ff0000")),
                 qPrintable(lines.at(2)));
        // What we write of it reads back the same.
        QCOMPARE(readDescription(RtfWriter::write(&d)), describe(d));
    }

    void tablesAndLists_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("shape");
        // RTF has no table object. Each row names the right edges of its cells with \cellx, in
        // twentieths of a point, \cell ends a cell and \row ends the row.
        const QString head = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}");
        QTest::newRow("a table of two rows")
            << head + QStringLiteral("\\pard Counts:\\par"
                                     "\\trowd\\trgaph108\\cellx3000\\cellx6000"
                                     "\\pard\\intbl {\\b Cell type}\\cell {\\b Percent}\\cell\\row"
                                     "\\trowd\\trgaph108\\cellx3000\\cellx6000"
                                     "\\pard\\intbl Blasts\\cell 42\\cell\\row"
                                     "\\pard After.\\par}")
            << QStringLiteral("Counts:\nT [b]Cell type|[b]Percent;Blasts|42\nAfter.");
        // A \par inside a cell starts a new paragraph in that cell, so the second cell is "y/z".
        // The \pard without \intbl ends the table.
        QTest::newRow("paragraphs around a table")
            << QStringLiteral(
                   "{\\rtf1\\ansi\\fs20 \\pard a\\par \\trowd\\cellx3000\\cellx6000\\pard\\intbl x\\cell "
                   "y\\par z\\cell\\row\\pard b\\par }")
            << QStringLiteral("a\nT x|y/z\nb");
        // The second row has two cells, so the table grows to two columns and the first row gets
        // an empty cell: "a|".
        QTest::newRow("a row with more cells than the first")
            << head + QStringLiteral("\\trowd\\cellx3000\\pard\\intbl a\\cell\\row"
                                     "\\trowd\\cellx2000\\cellx4000\\pard\\intbl b\\cell c\\cell\\row}")
            << QStringLiteral("T a|;b|c");
        QTest::newRow("two paragraphs in a cell")
            << head + QStringLiteral("\\trowd\\cellx3000\\pard\\intbl one\\par two\\cell\\row}")
            << QStringLiteral("T one/two");
        // The text ends before the second \row, and its cell still becomes a row.
        QTest::newRow("a table left without its last row mark")
            << head + QStringLiteral("\\trowd\\cellx3000\\pard\\intbl a\\cell\\row\\pard\\intbl b\\cell}")
            << QStringLiteral("T a;b");
        // The second \row has no cells before it and adds no row. The last row fills one of two
        // columns and reads "c|".
        QTest::newRow("a row mark twice")
            << head + QStringLiteral("\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\row"
                                     "\\intbl c\\cell\\row}")
            << QStringLiteral("T a|b;c|");
        // Each \nestcell becomes a tab in the outer cell, and the properties of the nested row
        // leave no text behind.
        QTest::newRow("a cell of a nested table goes in as text")
            << head + QStringLiteral("\\trowd\\cellx6000\\pard\\intbl x\\nestcell y\\nestcell"
                                     "{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}\\cell\\row}")
            << QStringLiteral("T x\ty\t");
        // The markup has no list table, so the kind of list can only come from the mark in
        // \listtext. Byte 95 is the bullet in code page 1252. The mark itself must not stay in the
        // item's text.
        QTest::newRow("bullets by their mark")
            << head + QStringLiteral("\\pard{\\listtext \\'95\\tab}\\ls1 No granulomas\\par"
                                     "{\\listtext \\'95\\tab}\\ls1 Iron stores reduced\\par\\pard End.\\par}")
            << QStringLiteral("* No granulomas\n* Iron stores reduced\nEnd.");
        // The change from "2." to "a)" starts another list, so its item counts from a and keeps
        // the bracket as its suffix.
        QTest::newRow("numbers and letters")
            << head +
                   QStringLiteral("\\pard{\\listtext 1.\\tab}\\ls2 first\\par{\\listtext 2.\\tab}\\ls2 second"
                                  "\\par{\\listtext a)\\tab}\\ls3 sub\\par}")
            << QStringLiteral("1. first\n2. second\na) sub");
        QTest::newRow("old-style paragraph numbers")
            << head + QStringLiteral("\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1}"
                                     "one\\par{\\pntext\\f0 2.\\tab}two\\par}")
            << QStringLiteral("1. one\n2. two");
        // Lengths and counts are the file's word: none may make the reader build without end.
        QTest::newRow("a cell edge far out")
            << head + QStringLiteral("\\trowd\\cellx2147483647\\pard\\intbl a\\cell\\row}")
            << QStringLiteral("T a");
        // The table stops at 64 columns. The first 63 cells hold one x each and the last takes the
        // other 200 - 63 = 137.
        QTest::newRow("more cells than any table has")
            << head + QStringLiteral("\\trowd\\pard\\intbl ") + QStringLiteral("x\\cell ").repeated(200) +
                   QStringLiteral("\\row}")
            // The cells past the last column go into it, so nothing is lost.
            << QStringLiteral("T ") + QStringLiteral("x|").repeated(63) + QStringLiteral("x").repeated(137);
    }
    void tablesAndLists()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, shape);
        QTextDocument d;
        RtfReader::setText(&d, rtf);
        QCOMPARE(shapeOf(d), shape);
        // What we write of it reads back the same.
        QTextDocument again;
        // The written markup goes into a second document, so nothing can be left over from the
        // first reading.
        RtfReader::setText(&again, RtfWriter::write(&d));
        QCOMPARE(shapeOf(again), shape);
    }

    // As the rich-text editor makes them: a table with bold headings and a list, written and read.
    void editorTableAndListRoundTrip()
    {
        QTextDocument d;
        QTextCursor c(&d);
        c.insertText(QStringLiteral("Differential count"));
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setColumnWidthConstraints(
            {QTextLength(QTextLength::PercentageLength, 60), QTextLength(QTextLength::PercentageLength, 40)});
        QTextTable *table = c.insertTable(2, 2, tf);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Cell type"), bold);
        table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Percent"), bold);
        table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("Blasts"));
        table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("42"));
        // The cursor has to leave the table first, or the list would be made in a cell. The end is
        // the empty paragraph Qt keeps after a table.
        c.movePosition(QTextCursor::End);
        // createList turns the current empty paragraph into the first item, and insertBlock
        // carries the list on. insertList further down starts a new paragraph and a new list, so
        // numbering begins at 1.
        c.createList(QTextListFormat::ListDisc);
        c.insertText(QStringLiteral("No granulomas"));
        c.insertBlock();
        c.insertText(QStringLiteral("Iron stores reduced"));
        c.insertList(QTextListFormat::ListDecimal);
        c.insertText(QStringLiteral("Acute leukaemia"));
        const QString shape = QStringLiteral("Differential count\nT [b]Cell type|[b]Percent;Blasts|42\n"
                                             "* No granulomas\n* Iron stores reduced\n1. Acute leukaemia");
        QCOMPARE(shapeOf(d), shape);
        const QString rtf = RtfWriter::write(&d);
        QTextDocument back;
        RtfReader::setText(&back, rtf);
        QCOMPARE(shapeOf(back), shape);
        // The column widths and the borders go too.
        const auto *read = qobject_cast<QTextTable *>(back.rootFrame()->childFrames().value(0));
        QVERIFY(read);
        QCOMPARE(read->format().border() > 0, true);
        const QList<QTextLength> widths = read->format().columnWidthConstraints();
        // A failed comparison leaves the test, so the width below is not read from an empty list.
        QCOMPARE(widths.size(), 2);
        // The widths are to agree within one percent point, not exactly.
        QVERIFY2(qAbs(widths[0].rawValue() - 60) < 1, qPrintable(QString::number(widths[0].rawValue())));
        // A word processor without list tables still shows the marks.
        QVERIFY(rtf.contains(QLatin1String("{\\listtext")));
    }

    void libreOfficeTableAndLists()
    {
        const QString rtf = sample("table-and-lists.rtf");
        // Makes sure the sample was found and does hold a table, so that the shape below is put to
        // a real test.
        QVERIFY(rtf.contains(QLatin1String("\\trowd")));
        QTextDocument d;
        RtfReader::setText(&d, rtf);
        QCOMPARE(shapeOf(d), QStringLiteral("[b]Bone marrow aspirate is cellular.\n"
                                            "T [b]Cell type|[b]Percent;Blasts|42;Lymphocytes|18\n"
                                            "* No granulomas\n* Iron stores reduced\n"
                                            "1. Acute leukaemia\n2. Repeat after therapy\nEnd."));
    }

    void libreOfficePicture()
    {
        const QString rtf = sample("picture.rtf");
        QVERIFY(rtf.contains(QLatin1String("\\pict")));
        QTextDocument d;
        RtfReader::setText(&d, rtf);
        // The picture had a paragraph of its own. Its data is skipped but the paragraph stays,
        // which gives the empty line.
        QCOMPARE(d.toPlainText(), QStringLiteral("Before the picture.\n\nAfter the picture."));
        // The last paragraph has two runs that differ in attributes. Those of "After" are left
        // open here; the rest of the sentence must carry nothing but its family.
        QVERIFY2(describe(d).endsWith(QLatin1String("]After[f=DejaVu Serif] the picture.")),
                 qPrintable(describe(d)));
    }
};

ORVANE_TEST(RtfCodecTest)
#include "tst_rtf.moc"
