// Which value each document-variable field of a letterhead receives when a report is built.
#include "DocxFixture.h"
#include "ReportFixture.h"
#include "support/TestRunner.h"

#include "core/LoginState.h"
#include "result_printing/WordReportBuilder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

// Builds reports from small letterheads with WordReportBuilder and checks the XML that comes out.
// Each test makes a ReportFixture first, because its constructor fills the global login state,
// then writes a letterhead and a template and overrides the login values it needs. build() runs
// the builder with a scripted answer to its questions and returns the path of the report, whose
// parts are read back as text or searched directly. The data-driven tests repeat this for each row
// of their table.
class WordReportBuilderTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the table of a test by the suffix _data on its name and runs the test once for
    // each row.
    void valuesByName_data();
    void valuesByName();
    void askedOncePerNameAndBuild();
    void paperOfTheCompany_data();
    void paperOfTheCompany();

private:
    // A letterhead FORMATTEST with the fields named, each in a paragraph of its own, and a template.
    void letterhead(ReportFixture &f, const QStringList &fields, const QString &headerField = {});
    // Appends each question to asked as "prompt | title" and gives the same answer to all of them.
    QString build(ReportFixture &f, QStringList *asked = nullptr, const QString &answer = {});
};

void WordReportBuilderTest::letterhead(ReportFixture &f, const QStringList &fields,
                                       const QString &headerField)
{
    // The text shown at first is the name in brackets, so a field the builder leaves alone can be
    // told from a filled one: "(AGE)" against "34 Y".
    QString body;
    for (const QString &name : fields)
        body += para(docvar(name, QStringLiteral("(") + name + QStringLiteral(")")));
    // The bookmark comes last, and the template's text arrives there: the expected texts end in
    // "template text" for that reason.
    body += para(bookmark(QStringLiteral("Data"), 0));
    DocxBuilder b;
    // The header needs both the part and the reference to it in the section properties. These
    // replace the builder's default ones, so this letterhead states no page size or margins.
    if (!headerField.isEmpty())
        b.header(QStringLiteral("hdr1"), para(docvar(headerField, QStringLiteral("(h)"))))
            .sectPr(
                QStringLiteral("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"hdr1\"/></w:sectPr>"));
    b.body(body).write(QDir(f.reports()).filePath(QStringLiteral("FORMATTEST.docx")));
    DocxBuilder()
        .body(para(run(QStringLiteral("template text"))))
        .write(QDir(f.templates()).filePath(QStringLiteral("T.docx")));
    // Names the template file just written; the builder gets it from the login state, not as an
    // argument.
    loginState().gWordFormat = QStringLiteral("T.docx");
}

QString WordReportBuilderTest::build(ReportFixture &f, QStringList *asked, const QString &answer)
{
    WordReportBuilder builder;
    builder.setAskValue([&](const QString &prompt, const QString &title) {
        if (asked)
            *asked << prompt + QStringLiteral(" | ") + title;
        return answer;
    });
    const Result<> o = builder.BuildWordReport(QStringLiteral("00000001.docx"), QStringLiteral("FORMATTEST"));
    // The failure text is no existing file, so the caller's check for the file fails and prints
    // the reason.
    if (!o)
        return QStringLiteral("failed: ") + o.message();
    return QDir(f.wordReports()).filePath(QStringLiteral("00000001.docx"));
}

void WordReportBuilderTest::valuesByName_data()
{
    // text is the whole main text, untouched fields included, and questions is the number of times
    // the builder had to ask for a value.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("questions");
    QTest::newRow("fixed names")
        << QStringList{"LABNO",   "LABDATE",      "PATIENTNAME",   "AGE",       "SEX",
                       "REFBYDR", "SAMPLECOLLAT", "REPORTHEADING", "RADIOLOGY", "PATHOLOGY"}
        << "1207 15-Dec-2026 Asha Kulkarni 34 Y Female Dr. R. Patil Main Lab X-Ray Chest PA "
           "Dr. S. Deshmukh Dr. V. Rao template text"
        << 0;
    QTest::newRow("any letter case, each form its own")
        << QStringList{"labno", "LabNo", "LABNO"} << "1207 1207 1207 template text" << 0;
    // The old store matched the beginning of a name and gave "NO1207" here.
    QTest::newRow("a name that begins another")
        << QStringList{"LABNO", "LAB"} << "1207 answer template text" << 1;
    // Both forms keep their bracketed text and neither leads to a question.
    QTest::newRow("DATA is left as it is")
        << QStringList{"DATA", "data"} << "(DATA) (data) template text" << 0;
    // The old program put a table of made-up product lines here.
    QTest::newRow("PRODUCT inserts nothing")
        << QStringList{"PRODUCT", "LABNO"} << "(PRODUCT) 1207 template text" << 0;
    // An empty value of a known name is not treated as an unknown name: the field stays and
    // nothing is asked.
    QTest::newRow("an empty merge value keeps the letterhead's text")
        << QStringList{"AGE", "SEX"} << "(AGE) Female template text" << 0;
}

void WordReportBuilderTest::valuesByName()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, text);
    QFETCH(int, questions);
    ReportFixture f;
    letterhead(f, fields);
    // Has to come after the fixture and letterhead(), which write to the same global state.
    LoginState &s = loginState();
    s.gWordLabNo = QStringLiteral("1207");
    s.gWordLabDate = QStringLiteral("15-Dec-2026");
    s.gWordPatientName = QStringLiteral("Asha Kulkarni");
    // The row is picked by its tag, so renaming it in the table means renaming it here. Comparing
    // with a QByteArray compares the characters; two plain char pointers would compare addresses.
    s.gWordAge = QTest::currentDataTag() == QByteArray("an empty merge value keeps the letterhead's text")
                     ? QString()
                     : QStringLiteral("34 Y");
    s.gWordSex = QStringLiteral("Female");
    s.gWordRefByDr = QStringLiteral("Dr. R. Patil");
    s.gWordSampleCollAt = QStringLiteral("Main Lab");
    s.gWordReportHeading = QStringLiteral("X-Ray Chest PA");
    s.gWordRadiology = QStringLiteral("Dr. S. Deshmukh");
    s.gWordPathology = QStringLiteral("Dr. V. Rao");
    QStringList asked;
    const QString out = build(f, &asked, QStringLiteral("answer"));
    QVERIFY2(QFile::exists(out), qPrintable(out));
    QCOMPARE(wordText(partOf(out, QStringLiteral("word/document.xml"))), text);
    QCOMPARE(asked.size(), questions);
}

void WordReportBuilderTest::askedOncePerNameAndBuild()
{
    ReportFixture f;
    // Three fields in the main text and one in the header need an answer, but they hold only two
    // different names, so two questions are expected. Unlike the fixed names, an asked name counts
    // as another one when its letter case differs.
    letterhead(f,
               {QStringLiteral("DESPATCHNO"), QStringLiteral("LABNO"), QStringLiteral("DESPATCHNO"),
                QStringLiteral("despatchno")},
               QStringLiteral("DESPATCHNO"));
    loginState().gWordLabNo = QStringLiteral("1207");
    QStringList asked;
    // Cancel: an empty answer, kept like any other, so the name is not asked again.
    QString out = build(f, &asked);
    QCOMPARE(asked, (QStringList{"Enter value for: DESPATCHNO | Value not recognised for Despatch Note!",
                                 "Enter value for: despatchno | Value not recognised for Despatch Note!"}));
    // An empty answer leaves the bracketed text in place, while LABNO beside it is still filled.
    QCOMPARE(wordText(partOf(out, QStringLiteral("word/document.xml"))),
             QStringLiteral("(DESPATCHNO) 1207 (DESPATCHNO) (despatchno) template text"));
    // The next build asks afresh; its answer goes to the header and the main text alike.
    QFile::remove(out);
    // build() only appends, so without this the two new questions would make a count of four.
    asked.clear();
    out = build(f, &asked, QStringLiteral("D-77"));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(wordText(partOf(out, QStringLiteral("word/hdr1.xml"))), QStringLiteral("D-77"));
    QCOMPARE(wordText(partOf(out, QStringLiteral("word/document.xml"))),
             QStringLiteral("D-77 1207 D-77 D-77 template text"));
}

// Header distances are in twentieths of a point, 1440 to the inch: a top margin of 0.5 gives 720
// and 0.75 gives 1080. The last row shows that this distance follows the margin even when the
// paper size is left alone.
void WordReportBuilderTest::paperOfTheCompany_data()
{
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<double>("top");
    QTest::addColumn<QString>("pgSz");
    QTest::addColumn<QString>("header");
    QTest::newRow("A4") << 9 << 0.5 << "<w:pgSz w:w=\"11906\" w:h=\"16838\" w:code=\"9\"/>"
                        << "w:header=\"720\"";
    QTest::newRow("Letter") << 1 << 0.75 << "<w:pgSz w:w=\"12240\" w:h=\"15840\" w:code=\"1\"/>"
                            << "w:header=\"1080\"";
    // No paper set for the company: the letterhead's own stays.
    QTest::newRow("none") << 0 << 0.5 << "<w:pgSz w:w=\"11000\" w:h=\"15000\"/>"
                          << "w:header=\"720\"";
}

void WordReportBuilderTest::paperOfTheCompany()
{
    QFETCH(int, paperSize);
    QFETCH(double, top);
    QFETCH(QString, pgSz);
    QFETCH(QString, header);
    ReportFixture f;
    // The sheet of 11000 by 15000 is neither A4 nor Letter, and 708 is none of the expected
    // distances, so a value left unchanged can not pass for one that was set.
    DocxBuilder()
        .sectPr(QStringLiteral(
            "<w:sectPr><w:pgSz w:w=\"11000\" w:h=\"15000\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
            "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" "
            "w:gutter=\"0\"/></w:sectPr>"))
        .body(para(bookmark(QStringLiteral("Data"), 0)))
        .write(QDir(f.reports()).filePath(QStringLiteral("FORMATTEST.docx")));
    DocxBuilder()
        .body(para(run(QStringLiteral("t"))))
        .write(QDir(f.templates()).filePath(QStringLiteral("T.docx")));
    loginState().gWordFormat = QStringLiteral("T.docx");
    loginState().gPaperSize = qint16(paperSize);
    loginState().gTopMargin = top;
    // The same for all rows: 0.25 of an inch is 360, the footer distance checked below.
    loginState().gBottomMargin = 0.25;
    const QString out = build(f);
    const QString xml = partOf(out, QStringLiteral("word/document.xml"));
    // Prints the whole XML on failure, which also shows when the report was not built and there is
    // nothing to search.
    QVERIFY2(xml.contains(pgSz), qPrintable(xml));
    QVERIFY(xml.contains(header) && xml.contains(QLatin1String("w:footer=\"360\"")));
    // The top and bottom margins stay as the letterhead has them.
    QVERIFY(xml.contains(QLatin1String("w:top=\"1440\"")) &&
            xml.contains(QLatin1String("w:bottom=\"1440\"")));
}

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
ORVANE_TEST(WordReportBuilderTest)
#include "tst_builder.moc"
