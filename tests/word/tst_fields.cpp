// Fields of a story: names read from instructions, both field forms found, results written, and
// the page set-up of sections.
#include "DocxFixture.h"
#include "support/TestRunner.h"

#include "platform/word/WordDocument.h"
#include "platform/word/WordFields.h"
#include "platform/word/WordPageSetup.h"

#include <QPageSize>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::word;
using namespace orvane::test;

// Builds small .docx files from raw XML, opens them through the Word code and compares what comes
// back with the text or XML expected. Qt Test runs each _data slot before the slot of the same
// name and then calls that slot once per row. The tests that need a document get it from open(),
// so they share the temporary folder and the file counter, but no document passes from one test to
// the next.
class WordFieldsTest : public QObject
{
    Q_OBJECT
private slots:
    void variableNames_data();
    void variableNames();
    void bothFormsFoundInOrder();
    void storyOutsideTextBoxesAndDeletions();
    void resultsReplaced_data();
    void resultsReplaced();
    void pageSetUp_data();
    void pageSetUp();

private:
    // Writes the body into a new file and hands back the opened document. A failure ends the whole
    // test program, so callers need no check of their own.
    WordDocument open(const QString &body);
    // The folder and its files are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Number of the last file open() wrote. resultsReplaced() also uses it to name its output.
    int m_n = 0;
};

WordDocument WordFieldsTest::open(const QString &body)
{
    // The counter goes up before it is used, so the first file is f1.docx and no call writes over
    // the file of an earlier one.
    const QString path = m_dir.filePath(QStringLiteral("f%1.docx").arg(++m_n));
    DocxBuilder().body(body).write(path);
    Result<WordDocument> doc = WordDocument::open(path);
    // QVERIFY can not stand here: it leaves with a plain return, which a function with a return
    // value does not allow. qFatal ends the program before value() could be taken from a failed
    // result.
    if (!doc)
        qFatal("%s", qPrintable(doc.message()));
    // The cast to an rvalue lets the document be moved out of the result, which is about to go out
    // of scope.
    return std::move(doc).value();
}

// The name column counts only where isVariable is true. In the other rows it is a filler that
// variableNames() does not compare.
void WordFieldsTest::variableNames_data()
{
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<bool>("isVariable");
    QTest::addColumn<QString>("name");
    QTest::newRow("as Word writes it") << " DOCVARIABLE  LABNO  \\* MERGEFORMAT " << true << "LABNO";
    // The fixed cut of the old program made "ABN" of this one.
    QTest::newRow("single blanks") << " DOCVARIABLE LABNO \\* MERGEFORMAT" << true << "LABNO";
    // ... and ended the whole build at this one.
    QTest::newRow("no switch") << " DOCVARIABLE  LABNO " << true << "LABNO";
    // The backslash alone has to end the name, since no blank does: LABNO\* must give LABNO.
    QTest::newRow("switch without blank") << "DOCVARIABLE LABNO\\* Upper" << true << "LABNO";
    // The quotes hold a name with a blank together and are not part of it. Cutting at the first
    // blank would give "REF.
    QTest::newRow("quoted") << " DOCVARIABLE \"REF BY\" \\* MERGEFORMAT" << true << "REF BY";
    // The keyword is matched in either case, while the name comes back exactly as written.
    QTest::newRow("small letters keep theirs") << " docvariable labno " << true << "labno";
    // Still a variable field: the optional holds an empty string, which differs from the empty
    // optional of the rows below.
    QTest::newRow("no name") << " DOCVARIABLE   " << true << "";
    QTest::newRow("another field") << " PAGE \\* MERGEFORMAT " << false << "";
    // The keyword has to match as a whole word. A test for the leading letters alone would take
    // this row for a variable.
    QTest::newRow("a longer keyword") << " DOCVARIABLES LABNO " << false << "";
    // Only the first word decides the kind of field, so the same keyword further on does not
    // count.
    QTest::newRow("keyword later") << " IF DOCVARIABLE LABNO " << false << "";
}

void WordFieldsTest::variableNames()
{
    QFETCH(QString, instruction);
    QFETCH(bool, isVariable);
    QFETCH(QString, name);
    const std::optional<QString> got = WordFields::docVariableName(instruction);
    // QCOMPARE returns from the slot on a mismatch, so the optional is read below only when it
    // holds a value.
    QCOMPARE(got.has_value(), isVariable);
    if (isVariable)
        QCOMPARE(*got, name);
}

void WordFieldsTest::bothFormsFoundInOrder()
{
    // An instruction split over runs, a nested field, a simple field, a field never ended.
    const QString nested =
        QStringLiteral(
            "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> IF </w:instrText></w:r>"
            "%1<w:r><w:instrText> = \"x\" \"y\" </w:instrText></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>%2<w:r><w:fldChar "
            "w:fldCharType=\"end\"/></w:r>")
            .arg(docvar(QStringLiteral("INNER")), run(QStringLiteral("y")));
    // The keyword and the name are both cut across runs. Joined without separators, the three
    // pieces give " DOCVARIABLE  PATIENTNAME  \* MERGEFORMAT "; a blank put between them would
    // break both words.
    const QString split =
        QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
                       "xml:space=\"preserve\"> DOCVAR</w:instrText></w:r>"
                       "<w:r><w:instrText xml:space=\"preserve\">IABLE  PATIENT</w:instrText></w:r>"
                       "<w:r><w:instrText xml:space=\"preserve\">NAME  \\* MERGEFORMAT </w:instrText></w:r>"
                       "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>%1<w:r><w:fldChar "
                       "w:fldCharType=\"end\"/></w:r>")
            .arg(run(QStringLiteral("-")));
    WordDocument doc =
        open(para(split) + para(nested) +
             para(simpleField(QStringLiteral(" DOCVARIABLE  AGE "), QStringLiteral("-"))) +
             para(QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                                 "<w:r><w:instrText> DOCVARIABLE  LOST </w:instrText></w:r>")));
    const QList<WordField> fields = WordFields::find(doc.body());
    QStringList names;
    // Fields that are no variables stay in the list as "(other)", so the comparison also checks
    // their place and number.
    for (const WordField &f : fields)
        names << WordFields::docVariableName(f.instruction).value_or(QStringLiteral("(other)"));
    // The order is that of the begin marks: the outer IF precedes INNER although INNER ends first.
    // LOST has no end mark and is left out.
    QCOMPARE(names, (QStringList{"PATIENTNAME", "(other)", "INNER", "AGE"}));
    // The outer field keeps only its own instruction text. " IF " and the piece after INNER meet,
    // hence the two blanks, and nothing of INNER's instruction gets in.
    QCOMPARE(fields[1].instruction, QStringLiteral(" IF  = \"x\" \"y\" "));
    // Index 3 is AGE, the one field written as w:fldSimple.
    QVERIFY(fields[3].simple);
}

void WordFieldsTest::storyOutsideTextBoxesAndDeletions()
{
    // The field sits in w:txbxContent, inside a paragraph of the body, so a plain search through
    // all descendants would find it.
    const QString textBox =
        QStringLiteral("<w:r><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:textbox>"
                       "<w:txbxContent>%1</w:txbxContent></v:textbox></v:shape></w:pict></w:r>")
            .arg(para(docvar(QStringLiteral("INBOX"))));
    const QString deleted =
        QStringLiteral("<w:del w:id=\"1\" w:author=\"a\">%1</w:del>").arg(docvar(QStringLiteral("GONE")));
    WordDocument doc = open(para(textBox) + para(deleted) + para(docvar(QStringLiteral("KEPT"))));
    const QList<WordField> fields = WordFields::find(doc.body());
    // Of the three fields only KEPT may be found. The check also guards the index used next.
    QCOMPARE(fields.size(), 1);
    QCOMPARE(WordFields::docVariableName(fields[0].instruction),
             std::optional<QString>(QStringLiteral("KEPT")));
}

void WordFieldsTest::resultsReplaced_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");     // the story's text after the change
    QTest::addColumn<QString>("mustHave"); // a piece of XML the result keeps
    const QString bold = QStringLiteral("<w:rPr><w:b/></w:rPr>");
    // Two result runs, the first one bold, become a single run that takes the formatting of the
    // first.
    QTest::newRow("complex, result over several runs")
        << para(run(QStringLiteral("Name: ")) +
                QStringLiteral(
                    "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> DOCVARIABLE  N "
                    "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>%1%2"
                    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")
                    .arg(run(QStringLiteral("old "), bold), run(QStringLiteral("text"))) +
                run(QStringLiteral(" end")))
        << "Asha Kulkarni"
        << "Name: Asha Kulkarni end"
        << "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Asha Kulkarni";
    // The field goes from begin straight to end, so setting a result has to add the separate mark
    // as well as the text.
    QTest::newRow("complex without a result yet")
        << para(QStringLiteral(
                    "<w:r>%1<w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> DOCVARIABLE  N "
                    "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")
                    .arg(bold))
        << "42"
        << "42"
        << "<w:fldChar w:fldCharType=\"separate\"/>";
    QTest::newRow("simple") << para(simpleField(QStringLiteral(" DOCVARIABLE  N "), QStringLiteral("-")))
                            << "Female"
                            << "Female"
                            << "<w:fldSimple w:instr=\" DOCVARIABLE  N \"><w:r>";
    // A newline becomes w:br and a tab w:tab, each between two w:t elements. wordText() shows
    // neither, hence "Ward 4Bed12" in the text column.
    QTest::newRow("line breaks and tabs")
        << para(docvar(QStringLiteral("N"))) << "Ward 4\nBed\t12"
        << "Ward 4Bed12"
        << "Ward 4</w:t><w:br/><w:t xml:space=\"preserve\">Bed</w:t><w:tab/>";
    // The field begins in one paragraph and ends in the next. Its old text goes from both, the
    // text after its end stays, and so do the properties of the second paragraph.
    QTest::newRow("result over two paragraphs")
        << QStringLiteral(
               "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> DOCVARIABLE  N "
               "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>%1</w:p>"
               "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>%2<w:r><w:fldChar "
               "w:fldCharType=\"end\"/></w:r>%3</w:p>")
               .arg(run(QStringLiteral("first")), run(QStringLiteral("second")),
                    run(QStringLiteral(" after")))
        << "new"
        << "new after"
        << "<w:jc w:val=\"center\"/>";
}

void WordFieldsTest::resultsReplaced()
{
    QFETCH(QString, body);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QString, mustHave);
    WordDocument doc = open(body);
    const QList<WordField> fields = WordFields::find(doc.body());
    QCOMPARE(fields.size(), 1);
    // The field refers into the document's own tree, which is why saving doc below writes the
    // change.
    WordFields::setResult(fields[0], value);
    // open() has just raised the counter, so the output carries the number of its input: f3.docx
    // goes with out3.docx.
    const QString out = m_dir.filePath(QStringLiteral("out%1.docx").arg(m_n));
    QVERIFY(doc.saveAs(out).ok());
    const QString xml = partOf(out, QStringLiteral("word/document.xml"));
    QCOMPARE(wordText(xml), text);
    QVERIFY2(xml.contains(mustHave), qPrintable(xml));
    // Still a field, and found again with the new result.
    Result<WordDocument> again = WordDocument::open(out);
    QVERIFY(again.ok());
    const QList<WordField> reread = WordFields::find(again.value().body());
    QCOMPARE(reread.size(), 1);
    // result() gives the text without breaks and tabs, so they are taken out of the expected value
    // too: "Ward 4\nBed\t12" reads back as "Ward 4Bed12".
    QCOMPARE(WordFields::result(reread[0]),
             QString(value).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')));
}

void WordFieldsTest::pageSetUp_data()
{
    QTest::addColumn<QString>("sectPr");
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("header");
    QTest::addColumn<double>("footer");
    QTest::addColumn<QString>("expected"); // w:w, w:h, w:header, w:footer
    const QString portrait =
        QStringLiteral("<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
                       "<w:pgMar w:top=\"2000\" w:right=\"1000\" w:bottom=\"1800\" w:left=\"1000\" "
                       "w:header=\"100\" w:footer=\"100\" w:gutter=\"0\"/></w:sectPr>");
    // Lengths in the XML are twentieths of a point, 1440 to the inch: 0.5 gives 720 and 0.75 gives
    // 1080. A4 is 210 x 297 mm, rounded to 11906 x 16838.
    QTest::newRow("A4") << portrait << 9 << 0.5 << 0.75 << "11906 16838 720 1080";
    // A distance of zero is written as 0, not taken as "not set"; the designed 100 would otherwise
    // remain.
    QTest::newRow("Letter") << portrait << 1 << 0.3 << 0.0 << "12240 15840 432 0";
    QTest::newRow("Legal") << portrait << 5 << 1.0 << 1.0 << "12240 20160 1440 1440";
    // An unknown code keeps the letterhead's paper (it used to turn into 10 x 14 inches).
    QTest::newRow("code 0") << portrait << 0 << 0.5 << 0.5 << "12240 15840 720 720";
    QTest::newRow("code 99") << portrait << 99 << 0.5 << 0.5 << "12240 15840 720 720";
    // A4 is turned to fit the section, so its longer side becomes the width. The section has no
    // w:pgMar, so one is made here too.
    QTest::newRow("landscape kept")
        << QStringLiteral("<w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/></w:sectPr>")
        << 9 << 0.5 << 0.5 << "16838 11906 720 720";
    // Both elements are missing and have to be made before they can be filled.
    QTest::newRow("no page settings yet")
        << QStringLiteral("<w:sectPr/>") << 9 << 0.25 << 0.25 << "11906 16838 360 360";
}

void WordFieldsTest::pageSetUp()
{
    QFETCH(QString, sectPr);
    QFETCH(int, code);
    QFETCH(double, header);
    QFETCH(double, footer);
    QFETCH(QString, expected);
    // Two sections: one ending a paragraph, and the body's last.
    const QString first = QString(sectPr);
    WordDocument doc = open(para(run(QStringLiteral("one")), QStringLiteral("<w:pPr>%1</w:pPr>").arg(first)) +
                            para(run(QStringLiteral("two"))) + sectPr);
    PageSettings page;
    // Codes outside this range leave the paper unset, so apply() gets only the two distances to
    // change and the section keeps its size.
    if (code >= 1 && code <= 41)
        page.paper = QPageSize(QPageSize::id(code));
    page.windowsPaperCode = page.paper ? code : 0;
    page.headerDistanceInch = header;
    page.footerDistanceInch = footer;
    const QList<XmlNode *> sections = doc.sections();
    // Both the section held in a paragraph's properties and the one at the end of the body must be
    // listed, or apply() would leave part of the document on the old paper.
    QCOMPARE(sections.size(), 2);
    WordPageSetup::apply(sections, page);
    for (const XmlNode *s : sections) {
        const XmlNode *size = s->firstChild(QStringLiteral("w:pgSz"));
        const XmlNode *margins = s->firstChild(QStringLiteral("w:pgMar"));
        QVERIFY(size && margins);
        const QString got =
            QStringList{size->attribute(QStringLiteral("w:w")), size->attribute(QStringLiteral("w:h")),
                        margins->attribute(QStringLiteral("w:header")),
                        margins->attribute(QStringLiteral("w:footer"))}
                .join(QLatin1Char(' '));
        QCOMPARE(got, expected);
        // The designed margins stay; a made one has every side the schema asks for.
        QVERIFY(margins->hasAttribute(QStringLiteral("w:top")) &&
                margins->hasAttribute(QStringLiteral("w:gutter")));
        // Only the portrait rows bring margins of their own. In the other rows the top margin is a
        // made one, whose value is left open here.
        if (sectPr.contains(QLatin1String("w:top=\"2000\"")))
            QCOMPARE(margins->attribute(QStringLiteral("w:top")), QStringLiteral("2000"));
        // Properties in the schema's order: the size before the margins.
        QVERIFY(size->indexInParent() < margins->indexInParent());
    }
}

// The moc file is included below because a class with Q_OBJECT is declared in this source file;
// without it the meta-object code would be missing when linking.
ORVANE_TEST(WordFieldsTest)
#include "tst_fields.moc"
