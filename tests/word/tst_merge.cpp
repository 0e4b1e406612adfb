// Building a report document: fields walked section by section, a template's text at the bookmark
// with what it needs, and nothing written when a step fails.
#include "DocxFixture.h"
#include "support/TestRunner.h"

#include "platform/word/LetterheadMerge.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::word;
using namespace orvane::test;

namespace {

// The usual template text, two paragraphs long. The expected texts and paragraph counts below
// build on that, so a change here changes them too. wordText() shows the two paragraphs with a
// blank between them.
const QString Template = para(run(QStringLiteral("Both lung fields are clear."))) +
                         para(run(QStringLiteral("IMPRESSION: normal study.")));

// The cast is there for QCOMPARE, which wants both sides of one type: QString::count() returns a
// wider integer in Qt 6, while the expected numbers are int.
int count(const QString &xml, const QString &what)
{
    return int(xml.count(what));
}

// Collects one attribute from every matching start tag, in the order of the text, so a result can
// be compared as a list or read by position. Tags without the attribute add nothing.
QStringList attributeValues(const QString &xml, const QString &element, const QString &attribute)
{
    QStringList values;
    // The blank after the element name keeps w:num from matching w:numId or w:numFmt, and [^>]*
    // keeps the search inside one tag.
    const QRegularExpression re(QStringLiteral("<%1 [^>]*%2=\"([^\"]*)\"").arg(element, attribute));
    for (auto it = re.globalMatch(xml); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

} // namespace

// Each test writes a letterhead and a template into one temporary folder, merges them through
// build() and reads single parts back out of the output package. Only files connect the steps, so
// what is checked is what was really written. The folder is shared by all tests of the class:
// t.docx is written again by several of them with the same content, while other files need names
// that do not clash.
class LetterheadMergeTest : public QObject
{
    Q_OBJECT
private slots:
    void fieldsWalkedSectionBySection();
    void templateAtTheBookmark_data();
    void templateAtTheBookmark();
    void whatTheTemplateNeedsComesAlong();
    void templatesARepportCanNotTake_data();
    void templatesARepportCanNotTake();
    void failedBuildWritesNothing();
    void valuesKeptAsDocumentVariables();

private:
    // Full path of a name in the temporary folder. The name may hold a folder that does not exist
    // yet.
    QString path(const QString &name) { return m_dir.filePath(name); }
    // Without values, each variable is answered with an empty string. When asked is given, it
    // receives the name of each variable in the order of the requests.
    Result<> build(const QString &letterhead, const QString &templ, const QString &out,
                   const QHash<QString, QString> &values = {}, QStringList *asked = nullptr);
    QTemporaryDir m_dir;
};

Result<> LetterheadMergeTest::build(const QString &letterhead, const QString &templ, const QString &out,
                                    const QHash<QString, QString> &values, QStringList *asked)
{
    LetterheadMergeRequest r;
    r.letterhead = letterhead;
    r.templateFile = templ;
    r.output = out;
    // The lambda holds references to the arguments of this function. That is enough because the
    // request is used up by the call below and does not outlive them.
    r.variableValue = [&](const QString &name) {
        // Noted before the lookup, so names without a value are recorded as well, and repeated
        // requests show up as repeats.
        if (asked)
            *asked << name;
        // QHash::value() returns an empty string for an unknown name, so "no value" and "empty
        // value" look the same to the merge.
        return values.value(name);
    };
    return LetterheadMerge::build(r);
}

void LetterheadMergeTest::fieldsWalkedSectionBySection()
{
    // Section 1 names its primary header, a first-page header and a footer; section 2 names none
    // and shows those of section 1.
    const QString section1 =
        QStringLiteral("<w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"hdr1\"/>"
                       "<w:headerReference w:type=\"first\" r:id=\"hdrFirst\"/><w:footerReference "
                       "w:type=\"default\" r:id=\"ftr1\"/>"
                       "<w:titlePg/></w:sectPr></w:pPr>");
    // Each story holds a different variable, so the list of requested names tells which story was
    // walked and when. The paragraph carrying section1 ends the first section, and what follows it
    // belongs to the second.
    DocxBuilder()
        .header(QStringLiteral("hdr1"), para(docvar(QStringLiteral("LABNO"))))
        .header(QStringLiteral("hdrFirst"), para(docvar(QStringLiteral("FIRSTPAGE"))))
        .footer(QStringLiteral("ftr1"), para(docvar(QStringLiteral("RADIOLOGY"))))
        .body(para(run(QStringLiteral("page one")), section1) + para(docvar(QStringLiteral("PATIENTNAME"))) +
              para(bookmark(QStringLiteral("Data"), 0)))
        .write(path(QStringLiteral("sections.docx")));
    DocxBuilder().body(Template).write(path(QStringLiteral("t.docx")));
    QStringList asked;
    // FIRSTPAGE has a value although it must not be asked for. If that header were walked after
    // all, "x" would replace its "-" and the last check would fail.
    const QHash<QString, QString> values{
        {"LABNO", "42"}, {"RADIOLOGY", "Dr. S. Deshmukh"}, {"FIRSTPAGE", "x"}, {"PATIENTNAME", "Asha"}};
    QVERIFY(build(path(QStringLiteral("sections.docx")), path(QStringLiteral("t.docx")),
                  path(QStringLiteral("s.docx")), values, &asked)
                .ok());
    // The shared header and footer come again for the second section; the first-page one never.
    QCOMPARE(asked, (QStringList{"LABNO", "RADIOLOGY", "LABNO", "RADIOLOGY", "PATIENTNAME"}));
    const QString out = path(QStringLiteral("s.docx"));
    // Walking the header twice must not double its text: the second pass replaces the result with
    // the same value.
    QCOMPARE(wordText(partOf(out, QStringLiteral("word/hdr1.xml"))), QStringLiteral("42"));
    QCOMPARE(wordText(partOf(out, QStringLiteral("word/ftr1.xml"))), QStringLiteral("Dr. S. Deshmukh"));
    // The field still shows the result the letterhead came with.
    QCOMPARE(wordText(partOf(out, QStringLiteral("word/hdrFirst.xml"))), QStringLiteral("-"));
}

void LetterheadMergeTest::templateAtTheBookmark_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("templateBody");
    QTest::addColumn<QString>("text");
    // Number of paragraphs in the whole document part, those in table cells included. It shows
    // leftovers that the text alone would hide, such as an empty paragraph.
    QTest::addColumn<int>("paragraphs");
    const QString tpl = Template;
    // The marked paragraph is replaced, not kept beside the new ones: Before, two of the template
    // and After make 4.
    QTest::newRow("empty paragraph of its own")
        << para(run(QStringLiteral("Before"))) + para(bookmark(QStringLiteral("Data"), 0)) +
               para(run(QStringLiteral("After")))
        << tpl << "Before Both lung fields are clear. IMPRESSION: normal study. After" << 4;
    // The bookmark is found whatever the case of its name, and its id need not be 0.
    QTest::newRow("name in other letters") << para(bookmark(QStringLiteral("DATA"), 3)) << tpl
                                           << "Both lung fields are clear. IMPRESSION: normal study." << 2;
    // The paragraph is split at the bookmark: "Findings: ", the two of the template and "(end)"
    // make 4. Neither side may be lost or run into the template's text.
    QTest::newRow("text before and after in its paragraph")
        << para(run(QStringLiteral("Findings: ")) + bookmark(QStringLiteral("Data"), 0) +
                run(QStringLiteral("(end)")))
        << tpl << "Findings: Both lung fields are clear. IMPRESSION: normal study. (end)" << 4;
    // Text between the start and end marks is a placeholder and goes with them, so only the
    // template's 2 paragraphs remain.
    QTest::newRow("its own text goes")
        << para(bookmark(QStringLiteral("Data"), 0, run(QStringLiteral("[type the report here]")))) << tpl
        << "Both lung fields are clear. IMPRESSION: normal study." << 2;
    // Start and end stand in different paragraphs. All three go, the one in the middle included,
    // and the template's two plus "kept" make 3.
    QTest::newRow("over three paragraphs")
        << para(QStringLiteral("<w:bookmarkStart w:id=\"5\" w:name=\"Data\"/>") +
                run(QStringLiteral("one"))) +
               para(run(QStringLiteral("two"))) +
               para(run(QStringLiteral("three")) + QStringLiteral("<w:bookmarkEnd w:id=\"5\"/>")) +
               para(run(QStringLiteral("kept")))
        << tpl << "Both lung fields are clear. IMPRESSION: normal study. kept" << 3;
    // A table cell must end with a paragraph, but the inserted content ends with a table. One has
    // to follow it inside the cell, which the last check of the test looks for.
    QTest::newRow("in a table cell, template ending in a table")
        << QStringLiteral(
               "<w:tbl><w:tblGrid><w:gridCol w:w=\"5000\"/></w:tblGrid><w:tr><w:tc>%1</w:tc></w:tr></w:tbl>")
               .arg(para(bookmark(QStringLiteral("Data"), 0)))
        << para(run(QStringLiteral("Kidneys:"))) +
               QStringLiteral("<w:tbl><w:tblGrid><w:gridCol "
                              "w:w=\"2000\"/></w:tblGrid><w:tr><w:tc>%1</w:tc></w:tr></w:tbl>")
                   .arg(para(run(QStringLiteral("10.2 cm"))))
        << "Kidneys: 10.2 cm" << 4;
    // With nothing to insert, a paragraph still remains where the bookmark was: "A" and that one
    // make 2.
    QTest::newRow("empty template") << para(run(QStringLiteral("A"))) +
                                           para(bookmark(QStringLiteral("Data"), 0))
                                    << QString() << "A" << 2;
}

void LetterheadMergeTest::templateAtTheBookmark()
{
    QFETCH(QString, body);
    QFETCH(QString, templateBody);
    QFETCH(QString, text);
    QFETCH(int, paragraphs);
    // Each row gets files of its own, named after the row: "empty template" becomes
    // empty_template-l.docx, -t.docx and -out.docx. Row names therefore have to differ and be
    // usable as file names.
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    DocxBuilder().body(body).write(path(tag + QStringLiteral("-l.docx")));
    DocxBuilder().body(templateBody).write(path(tag + QStringLiteral("-t.docx")));
    const QString out = path(tag + QStringLiteral("-out.docx"));
    const Result<> o =
        build(path(tag + QStringLiteral("-l.docx")), path(tag + QStringLiteral("-t.docx")), out);
    QVERIFY2(o.ok(), qPrintable(o.message()));
    const QString xml = partOf(out, QStringLiteral("word/document.xml"));
    QCOMPARE(wordText(xml), text);
    // Both the open and the self-closed form count as a paragraph. The closing bracket in the
    // search text keeps w:pPr from being counted.
    QCOMPARE(count(xml, QStringLiteral("<w:p>")) + count(xml, QStringLiteral("<w:p/>")), paragraphs);
    // The bookmark went with the content it marked; nothing unpaired is left.
    QVERIFY(!xml.contains(QLatin1String("w:name=\"Data\"")) &&
            !xml.contains(QLatin1String("w:name=\"DATA\"")));
    // A start mark without its end, or the other way round, would make the two counts differ.
    QCOMPARE(count(xml, QStringLiteral("<w:bookmarkStart")), count(xml, QStringLiteral("<w:bookmarkEnd")));
    // A cell ends with a paragraph.
    QVERIFY(!xml.contains(QLatin1String("</w:tbl></w:tc>")));
}

// Letterhead and template use the same names and numbers on purpose: the style Heading1, list 1
// with definition 0, the file image1.png and drawing id 1. A plain copy of the template's XML
// would thus point at the letterhead's things or repeat their ids.
void LetterheadMergeTest::whatTheTemplateNeedsComesAlong()
{
    const QString picture = QStringLiteral(
        "<w:r><w:drawing><wp:inline><wp:extent cx=\"9525\" cy=\"9525\"/><wp:docPr id=\"1\" name=\"Picture "
        "1\"/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
        "<pic:blipFill><a:blip r:embed=\"rIdImg\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
        "</wp:inline></w:drawing></w:r>");
    // The logo is the same drawing under another relationship id, so its w:docPr-like id of 1
    // meets the one in the template. List 1 is a bullet list here and a numbered one in the
    // template.
    DocxBuilder()
        .styles(QStringLiteral(
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
            "w:val=\"Normal\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
            "<w:rPr><w:color w:val=\"1F3864\"/></w:rPr></w:style>"))
        .numbering(QStringLiteral(
            "<w:abstractNum w:abstractNumId=\"0\"><w:nsid w:val=\"11111111\"/><w:lvl w:ilvl=\"0\">"
            "<w:numFmt w:val=\"bullet\"/></w:lvl></w:abstractNum>"
            "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"))
        .body(para(run(QStringLiteral("logo"))) +
              para(picture.arg(QString()).replace(QLatin1String("rIdImg"), QLatin1String("rIdLogo"))) +
              para(bookmark(QStringLiteral("Data"), 0)))
        .media(QStringLiteral("rIdLogo"), QStringLiteral("image1.png"), pngImage())
        .write(path(QStringLiteral("parts-l.docx")));
    // In the letterhead number 1 means another list, so this reference has to be rewritten when
    // the paragraph is taken over. The style Findings is unknown there and has to be brought
    // along.
    const QString listItem =
        QStringLiteral("<w:pPr><w:pStyle w:val=\"Findings\"/><w:numPr><w:ilvl w:val=\"0\"/>"
                       "<w:numId w:val=\"1\"/></w:numPr></w:pPr>");
    // Findings rests on FindingsBase, and that on Normal. No paragraph names FindingsBase, so it
    // comes only if the chain of w:basedOn is followed. Heading1 has another colour than in the
    // letterhead, which shows whose definition was kept.
    DocxBuilder()
        .styles(QStringLiteral(
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
            "w:val=\"Normal\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
            "<w:rPr><w:color w:val=\"FF0000\"/></w:rPr></w:style>"
            "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Findings\"><w:name "
            "w:val=\"Findings\"/>"
            "<w:basedOn w:val=\"FindingsBase\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"FindingsBase\"><w:name "
            "w:val=\"Findings Base\"/>"
            "<w:basedOn w:val=\"Normal\"/><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>"))
        .numbering(QStringLiteral(
            "<w:abstractNum w:abstractNumId=\"0\"><w:nsid w:val=\"11111111\"/><w:lvl w:ilvl=\"0\">"
            "<w:numFmt w:val=\"decimal\"/></w:lvl></w:abstractNum>"
            "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"))
        .media(QStringLiteral("rIdImg"), QStringLiteral("image1.png"), pngImage())
        .hyperlink(QStringLiteral("rIdLink"), QStringLiteral("https://example.org/guide"))
        .body(para(run(QStringLiteral("HEADING")),
                   QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>")) +
              para(run(QStringLiteral("first point")), listItem) +
              para(run(QStringLiteral("second point")), listItem) + para(picture) +
              para(QStringLiteral("<w:hyperlink r:id=\"rIdLink\">%1</w:hyperlink>")
                       .arg(run(QStringLiteral("guide")))) +
              para(bookmark(QStringLiteral("_Mark"), 0, run(QStringLiteral("marked")))))
        .write(path(QStringLiteral("parts-t.docx")));
    const QString out = path(QStringLiteral("parts-out.docx"));
    const Result<> o = build(path(QStringLiteral("parts-l.docx")), path(QStringLiteral("parts-t.docx")), out);
    QVERIFY2(o.ok(), qPrintable(o.message()));

    const QString styles = partOf(out, QStringLiteral("word/styles.xml"));
    // A style both define keeps the letterhead's; one only the template has comes, with its base.
    QCOMPARE(count(styles, QStringLiteral("w:styleId=\"Heading1\"")), 1);
    // 1F3864 is the letterhead's colour for Heading1 and FF0000 the template's.
    QVERIFY(styles.contains(QLatin1String("1F3864")) && !styles.contains(QLatin1String("FF0000")));
    QVERIFY(styles.contains(QLatin1String("w:styleId=\"Findings\"")) &&
            styles.contains(QLatin1String("w:styleId=\"FindingsBase\"")));
    // The template's Normal is a default style as well. Only one of the two may remain, as a
    // second would leave two defaults for paragraphs.
    QCOMPARE(count(styles, QStringLiteral("w:default=\"1\"")), 1);

    // The template's list is a new list of the report, its bullets those of the template.
    const QString numbering = partOf(out, QStringLiteral("word/numbering.xml"));
    // The letterhead's list keeps its number 1 and the template's list moves from 1 to 2, the next
    // free one.
    QCOMPARE(attributeValues(numbering, QStringLiteral("w:num"), QStringLiteral("w:numId")),
             (QStringList{"1", "2"}));
    // The definitions behind the lists move the same way: the template's 0 is taken, so it becomes
    // 1.
    QCOMPARE(attributeValues(numbering, QStringLiteral("w:abstractNum"), QStringLiteral("w:abstractNumId")),
             (QStringList{"0", "1"}));
    // The schema wants all w:abstractNum elements before the first w:num, so the new definition
    // can not just be added at the end.
    QVERIFY(numbering.indexOf(QLatin1String("<w:num ")) >
            numbering.lastIndexOf(QLatin1String("<w:abstractNum ")));
    // Both files gave their list definition the same w:nsid. It may appear once only, because Word
    // uses it to recognise definitions of one and the same list.
    QCOMPARE(count(numbering, QStringLiteral("11111111")), 1);
    const QString document = partOf(out, QStringLiteral("word/document.xml"));
    // Both list paragraphs point at the new number, so they stay items of one list.
    QCOMPARE(count(document, QStringLiteral("<w:numId w:val=\"2\"/>")), 2);

    // The picture is a part of the report with a relationship and a content type; the link too.
    const QString rels = partOf(out, QStringLiteral("word/_rels/document.xml.rels"));
    // The list follows the document: index 0 is the logo, which stands before the bookmark, and
    // index 1 the template's picture.
    const QStringList embeds = attributeValues(document, QStringLiteral("a:blip"), QStringLiteral("r:embed"));
    QCOMPARE(embeds.size(), 2);
    QVERIFY(embeds[0] != embeds[1]);
    // Looks up the relationship the second picture uses. The pattern relies on Id being written
    // before Target in the same element.
    const QRegularExpression target(QStringLiteral("Id=\"%1\"[^>]*Target=\"([^\"]*)\"").arg(embeds[1]));
    // Targets are relative to the folder of document.xml, so word/ has to be put in front to get
    // the name of the package entry.
    const QString picturePart = QStringLiteral("word/") + target.match(rels).captured(1);
    QVERIFY2(entriesOf(out).contains(picturePart), qPrintable(rels));
    QCOMPARE(partBytes(out, picturePart), pngImage());
    // A link to the outside has no part to copy, so only its relationship is taken over, and it
    // must stay marked as external.
    QVERIFY(rels.contains(QLatin1String("Target=\"https://example.org/guide\" TargetMode=\"External\"")));
    // The relationship id from the template means nothing in the report, so the link must carry a
    // newly given one.
    QVERIFY(!document.contains(QLatin1String("r:id=\"rIdLink\"")));
    // Drawing and bookmark ids stay unique.
    const QStringList drawings = attributeValues(document, QStringLiteral("wp:docPr"), QStringLiteral("id"));
    // A set drops repeats: if both drawings still had id 1, its size would be 1.
    QCOMPARE(QSet<QString>(drawings.begin(), drawings.end()).size(), 2);
    QCOMPARE(wordText(document), QStringLiteral("logo HEADING first point second point guide marked"));
}

void LetterheadMergeTest::templatesARepportCanNotTake_data()
{
    QTest::addColumn<QString>("templateBody");
    QTest::addColumn<QString>("what");
    // The reference is only a number; the note itself lies in another part of the template, which
    // the merge does not take over.
    QTest::newRow("footnote") << para(run(QStringLiteral("x")) +
                                      QStringLiteral("<w:r><w:footnoteReference w:id=\"1\"/></w:r>"))
                              << "footnotes";
    // A lone range mark is enough for the refusal, with no comment reference beside it.
    QTest::newRow("comment") << para(QStringLiteral("<w:commentRangeStart w:id=\"0\"/>") +
                                     run(QStringLiteral("x")))
                             << "comments";
    // The uri of a:graphicData tells a chart from a picture. The picture in the test above uses
    // the same kind of drawing and is accepted.
    QTest::newRow("chart") << para(QStringLiteral(
                                  "<w:r><w:drawing><wp:inline><a:graphic><a:graphicData "
                                  "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"/>"
                                  "</a:graphic></wp:inline></w:drawing></w:r>"))
                           << "charts";
}

void LetterheadMergeTest::templatesARepportCanNotTake()
{
    QFETCH(QString, templateBody);
    QFETCH(QString, what);
    // The rows share these file names and write over one another. The output is never created
    // while each row fails as it should, so the check at the end holds for every row.
    DocxBuilder().body(para(bookmark(QStringLiteral("Data"), 0))).write(path(QStringLiteral("plain-l.docx")));
    DocxBuilder().body(templateBody).write(path(QStringLiteral("odd-t.docx")));
    const QString out = path(QStringLiteral("odd-out.docx"));
    const Result<> o = build(path(QStringLiteral("plain-l.docx")), path(QStringLiteral("odd-t.docx")), out);
    QVERIFY(!o.ok());
    // The row's word goes into the sentence, for example "holds footnotes, which a report can not
    // take", so the user learns what to remove from the template.
    QVERIFY2(o.message().contains(QStringLiteral("holds %1, which a report can not take").arg(what)),
             qPrintable(o.message()));
    QVERIFY(!QFile::exists(out));
}

// The steps depend on their order, as they share one output path: first it must not exist, then it
// is written, then a failed build must leave it untouched.
void LetterheadMergeTest::failedBuildWritesNothing()
{
    DocxBuilder().body(para(docvar(QStringLiteral("LABNO")))).write(path(QStringLiteral("nomark-l.docx")));
    DocxBuilder()
        .body(para(docvar(QStringLiteral("LABNO"))) + para(bookmark(QStringLiteral("Data"), 0)))
        .write(path(QStringLiteral("mark-l.docx")));
    DocxBuilder().body(Template).write(path(QStringLiteral("t.docx")));
    // The folder reports does not exist yet; the first successful build has to make it.
    const QString out = path(QStringLiteral("reports/00000042.docx"));

    // A missing bookmark: refused, nothing written.
    Result<> o =
        build(path(QStringLiteral("nomark-l.docx")), path(QStringLiteral("t.docx")), out, {{"LABNO", "42"}});
    QVERIFY(!o.ok());
    // The message must name the missing bookmark. A failure for another reason, such as an
    // unreadable file, would not pass here.
    QVERIFY2(o.message().contains(QLatin1String("no bookmark \"Data\"")), qPrintable(o.message()));
    QVERIFY(!QFile::exists(out));

    // A good build makes the missing folder and leaves the letterhead as it was, byte for byte.
    const QByteArray letterhead = fileBytes(path(QStringLiteral("mark-l.docx")));
    // Now the letterhead has the bookmark and everything else is as before, so the earlier refusal
    // was due to the bookmark alone.
    o = build(path(QStringLiteral("mark-l.docx")), path(QStringLiteral("t.docx")), out, {{"LABNO", "42"}});
    QVERIFY2(o.ok(), qPrintable(o.message()));
    QCOMPARE(fileBytes(path(QStringLiteral("mark-l.docx"))), letterhead);
    // Kept for comparison with the file after the failed build.
    const QByteArray built = fileBytes(out);

    // A later failure (a template that is no package) leaves the written report alone, and no
    // temporary file behind.
    QFile bad(path(QStringLiteral("bad-t.docx")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a zip");
    // Closing writes out the buffered text, so the build finds the full content in the file.
    bad.close();
    // LABNO is 43 this time, so a report written again would differ from the bytes kept above.
    o = build(path(QStringLiteral("mark-l.docx")), bad.fileName(), out, {{"LABNO", "43"}});
    QVERIFY(!o.ok());
    QVERIFY2(o.message().contains(QLatin1String("is not a Word document")), qPrintable(o.message()));
    QCOMPARE(fileBytes(out), built);
    // The Hidden flag matters: without it a leftover temporary file with a leading dot would go
    // unseen on Unix systems.
    QCOMPARE(QDir(path(QStringLiteral("reports"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{"00000042.docx"});
}

void LetterheadMergeTest::valuesKeptAsDocumentVariables()
{
    // w:compat and w:rsids are there as neighbours: the new w:docVars has to go between them. AGE
    // gets no value below, while SEX is a simple field, so both field forms are covered.
    DocxBuilder()
        .settings(QStringLiteral(
            "<w:zoom w:percent=\"100\"/><w:updateFields w:val=\"true\"/><w:compat/><w:rsids/>"))
        .body(para(docvar(QStringLiteral("LABNO"))) + para(docvar(QStringLiteral("AGE"))) +
              para(simpleField(QStringLiteral(" DOCVARIABLE  SEX "), QStringLiteral("-"))) +
              para(bookmark(QStringLiteral("Data"), 0)))
        .write(path(QStringLiteral("vars-l.docx")));
    DocxBuilder().body(Template).write(path(QStringLiteral("t.docx")));
    const QString out = path(QStringLiteral("vars-out.docx"));
    // AGE is left out of the values, so the merge gets an empty string for it.
    QVERIFY(build(path(QStringLiteral("vars-l.docx")), path(QStringLiteral("t.docx")), out,
                  {{"LABNO", "42"}, {"SEX", "Male"}})
                .ok());
    const QString settings = partOf(out, QStringLiteral("word/settings.xml"));
    // Opening the report must not update its fields, and an update would show the same values.
    QVERIFY(!settings.contains(QLatin1String("updateFields")));
    // The whole stretch is compared in one piece, which fixes the place the schema gives
    // w:docVars, the order of the entries and the absence of AGE.
    QVERIFY2(
        settings.contains(QLatin1String("<w:compat/><w:docVars><w:docVar w:name=\"LABNO\" w:val=\"42\"/>"
                                        "<w:docVar w:name=\"SEX\" w:val=\"Male\"/></w:docVars><w:rsids/>")),
        qPrintable(settings));
    // An empty value leaves the letterhead's own text.
    QCOMPARE(wordText(partOf(out, QStringLiteral("word/document.xml"))),
             QStringLiteral("42 - Male Both lung fields are clear. IMPRESSION: normal study."));
}

ORVANE_TEST(LetterheadMergeTest)
#include "tst_merge.moc"
