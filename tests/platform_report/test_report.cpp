// The report engine end to end: layouts written to files, rendered to PDF and read back.
#include "TestReport.h"
#include "support/TestRunner.h"

#include "PdfProbe.h"
#include "support/ToolOutput.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPaginator.h"
#include "platform/report/ReportSampleData.h"
#include "platform/report/ValueFormatter.h"
#include "platform/report/WindowsPaperSize.h"
#include "platform/report/print/ReportPrinter.h"
#include "platform/report/ui/ReportPreview.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QtTest>

using namespace orvane;

namespace {

// The lines of pdftotext's output that hold something (it ends each page with a form feed).
QStringList linesOf(const QString &text)
{
    // The lines keep their indentation and, at the start of a page after the first, the form feed
    // that ended the page before. trimmed() counts a form feed as blank, so a line holding nothing
    // else is dropped; callers that compare whole lines trim or simplify them first.
    QStringList out;
    for (const QString &line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            out << line;
    return out;
}

// Lengths in points keep the page arithmetic of the tests exact.
const QString pageBands = QString::fromUtf8(R"(
  <reportHeader height="20"><text x="0" y="0" w="200" h="12">REPORTHEAD</text></reportHeader>
  <pageHeader height="20"><text x="0" y="0" w="200" h="12">PAGEHEAD</text></pageHeader>
  <detail height="10"><field x="0" y="0" w="200" h="10" column="Name"/></detail>
  <reportFooter height="10"><text x="0" y="0" w="200" h="10">REPORTFOOT</text></reportFooter>
  <pageFooter height="20"><special kind="pageNofM" x="0" y="0" w="200" h="12"/></pageFooter>)");

// Builds the one-column table that most page arithmetic here rests on. Numbers are padded to two
// digits ("Row01", "Row10"), so up to 99 rows no name is the beginning of another and each can be
// counted in the text of a PDF. A count of 0 gives a table with its column and no rows.
ReportTable namedRows(int count)
{
    ReportTable t({QStringLiteral("Name")});
    for (int i = 1; i <= count; ++i)
        t.appendRow({QStringLiteral("Row%1").arg(i, 2, 10, QLatin1Char('0'))});
    return t;
}

} // namespace

// Puts a file into the test's temporary folder, encoded as UTF-8, and returns its full path. An
// existing file of that name is replaced. A failure to open it ends the whole run through qFatal,
// since no test could mean anything after that.
QString TestReport::write(const QString &name, const QString &xml)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(xml.toUtf8());
    return path;
}

// Wraps a body into a complete layout file and returns its path. The serial number gives each
// layout its own file, and pdfOf() draws from the same counter, so names run like layout1.rpt,
// out2.pdf, layout3.rpt. Tables 1 "Data" and 2 "Company" are declared for each layout. The default
// page leaves 260 x 160 points inside its margins, the figure behind the row counts in the tests
// below. Page and body are filled in by one arg() call, so a "%1" inside either of them would stay
// as it is.
QString TestReport::layout(const QString &body, const QString &page)
{
    return write(QStringLiteral("layout%1.rpt").arg(++m_serial),
                 QStringLiteral("<report unit=\"pt\">%1<tables><table number=\"1\" name=\"Data\"/>"
                                "<table number=\"2\" name=\"Company\"/></tables>%2</report>")
                     .arg(page.isEmpty()
                              ? QStringLiteral("<page width=\"300\" height=\"200\" top=\"20\" bottom=\"20\" "
                                               "left=\"20\" right=\"20\"/>")
                              : page,
                          body));
}

// Exports to a fresh file and returns its path. A failed export prints the engine's message and
// returns an empty path, so the message stands in the log beside the check that fails next.
QString TestReport::pdfOf(Report &report)
{
    const QString pdf = m_dir.filePath(QStringLiteral("out%1.pdf").arg(++m_serial));
    const ReportError e = report.exportPdf(pdf);
    if (!e.ok())
        qWarning("%s", qPrintable(e.message()));
    return e.ok() ? pdf : QString();
}

// Hands back the report even when opening failed, with the reason printed as a warning. Tests that
// depend on a shipped layout therefore check isOpen() themselves before going on.
Report TestReport::opened(const QString &path)
{
    Report r;
    const ReportError e = r.open(path);
    if (!e.ok())
        qWarning("%s", qPrintable(e.message()));
    return r;
}

QString TestReport::printedField(const QString &field, const QString &column, const QString &value,
                                 QStringList &outside)
{
    // The band is 30 points high so that fields of one or two lines, 11 or 22 points, stand in it
    // whole.
    Report r = opened(layout(QStringLiteral(R"(<detail height="30">%1</detail>)").arg(field)));
    // A report that does not bind or render returns a text no test expects, so the caller's
    // comparison fails and shows what happened.
    if (!r.setDataSource(ReportTable({column}, {{value}})).ok() || !r.render().ok())
        return QStringLiteral("(not printed)");
    QStringList texts;
    // The texts come from the rendered document, not from the PDF, so the cut and its mark are
    // compared exactly as the engine chose them and are not subject to how pdftotext spaces words.
    for (const PagePrimitive &p : r.document()->pages.front().items)
        if (p.kind == PagePrimitive::Kind::Text)
            texts << p.text;
    // The band holds the one field, so the first item of the page is that field and its rectangle
    // is the box to stay in. A value that prints nothing leaves the page without items; the box is
    // then null and there are no words to compare with it.
    const QRectF box =
        r.document()->pages.front().items.empty() ? QRectF() : r.document()->pages.front().items.front().rect;
    // The PDF is used for the place of the ink. Half a point of tolerance on each side allows for
    // glyph boxes that stand slightly over the text's rectangle.
    for (const PdfWord &w : PdfProbe(pdfOf(r)).words(1))
        if (!box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box))
            outside << w.text;
    return texts.join(u'|');
}

void TestReport::initTestCase()
{
    // QtTest runs this before the test functions and skips them when it fails. A missing temporary
    // folder or command line tool is thus reported once, by name, instead of as a string of
    // failures that look like faults of the report engine.
    QVERIFY(m_dir.isValid());
    for (const char *tool : {"pdftotext", "pdfinfo", "pdftoppm", "zbarimg"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
}

void TestReport::fileThatCannotBeOpened_data()
{
    // "existing" is a file to write first, with "content" in it; "opened" is the name then given
    // to the report. An empty "existing" writes nothing, so the report is asked for a file that is
    // not there.
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("opened");
    QTest::newRow("missing") << QString() << QString() << "rptNothing.rpt";
    // Two names that differ in case only are two files.
    QTest::newRow("letter case") << "rptLabel.rpt"
                                 << "<report/>"
                                 << "rptlabel.rpt";
    // Two ways a file can be present and still be no layout: bytes that are not XML, and
    // well-formed XML whose root is another element. Both are expected to give the same kind of
    // error as a missing file.
    QTest::newRow("not xml") << "rptBroken.rpt"
                             << "\x01\x02 binary"
                             << "rptBroken.rpt";
    QTest::newRow("not a layout") << "rptOther.rpt"
                                  << "<html/>"
                                  << "rptOther.rpt";
}

void TestReport::fileThatCannotBeOpened()
{
    QFETCH(QString, existing);
    QFETCH(QString, content);
    QFETCH(QString, opened);
    if (!existing.isEmpty())
        write(existing, content);
    Report r;
    const ReportError e = r.open(m_dir.filePath(opened));
    QCOMPARE(e.kind(), ReportError::Kind::FileCannotBeOpened);
    // The message must carry the full path, so that a user can tell which file failed.
    QVERIFY2(e.message().contains(m_dir.filePath(opened)), qPrintable(e.message()));
    QVERIFY(!r.isOpen());
    // A report that did not open must also refuse to export, rather than write an empty PDF.
    QVERIFY(!r.exportPdf(m_dir.filePath(QStringLiteral("none.pdf"))).ok());
}

void TestReport::bandsAndPageBreaks_data()
{
    QTest::addColumn<int>("rows");
    // One entry per expected page, holding the first row on it; an empty string stands for a page
    // without rows. The length of the list is the expected page count.
    QTest::addColumn<QStringList>("firstRowOfPage");
    // Page 1 holds 10 rows under the report header, later pages 12; the footer needs 10 points.
    QTest::newRow("no rows") << 0 << QStringList{QString()};
    // Nine rows take 90 of the 100 points left on page 1 after the two headers and the page footer
    // (160 - 20 - 20 - 20), and the report footer takes the last 10. The fit is exact, so a
    // rounding error in the engine would show as a second page.
    QTest::newRow("one page") << 9 << QStringList{"Row01"};
    // Ten rows fill the 100 points, so the report footer finds no room and goes to a page of its
    // own, under a page header but without rows.
    QTest::newRow("report footer to the next page") << 10 << QStringList{"Row01", QString()};
    // Ten rows on page 1 and twelve on page 2 (160 - 20 - 20 = 120 points) make 22; the last eight
    // start with Row23 and leave room for the report footer.
    QTest::newRow("three pages") << 30 << QStringList{"Row01", "Row11", "Row23"};
    // 10 + 12 + 12 = 34 fills three pages to the last point, which pushes the report footer to a
    // fourth.
    QTest::newRow("footer on its own page") << 34 << QStringList{"Row01", "Row11", "Row23", QString()};
}

void TestReport::bandsAndPageBreaks()
{
    QFETCH(int, rows);
    QFETCH(QStringList, firstRowOfPage);
    Report r = opened(layout(pageBands));
    QVERIFY(r.setDataSource(namedRows(rows), 1).ok());
    PdfProbe pdf(pdfOf(r));
    const int pages = int(firstRowOfPage.size());
    QCOMPARE(pdf.pageCount(), pages);
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdf.text(p);
        const QStringList lines = linesOf(text);
        // Comparing contains() with a condition checks both directions at once: the report header
        // must stand on page 1 and must be absent from the later pages. The next line does the
        // same for the report footer and the last page.
        QCOMPARE(text.contains(QLatin1String("REPORTHEAD")), p == 1);
        QCOMPARE(text.contains(QLatin1String("REPORTFOOT")), p == pages);
        QCOMPARE(text.count(QLatin1String("PAGEHEAD")), 1);
        // The page footer has to be the last line with text, and its "of" number must already know
        // the total, which is settled once the last page has been laid out.
        QVERIFY2(lines.last().contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages)), qPrintable(text));
        // On page 1 the report header comes above the page header. The case without rows leaves
        // this order unchecked.
        if (p == 1 && !firstRowOfPage[0].isEmpty())
            QVERIFY(lines.at(0).contains(QLatin1String("REPORTHEAD")) &&
                    lines.at(1).contains(QLatin1String("PAGEHEAD")));
        if (!firstRowOfPage[p - 1].isEmpty())
            QVERIFY2(text.indexOf(firstRowOfPage[p - 1]) <
                         text.indexOf(QRegularExpression(QStringLiteral("Row\\d\\d"))) + 1,
                     qPrintable(text));
    }
    // Counted over the whole document: a row lost at a page break, or printed on both sides of it,
    // changes the number.
    QCOMPARE(pdf.text().count(QRegularExpression(QStringLiteral("Row\\d\\d"))), rows);
}

void TestReport::groupTotals()
{
    // Four kinds of total stand in one layout: in a group header, a group footer, the detail band
    // and the report footer. The page is 800 points high so that the whole result prints on one
    // page and can be compared line by line.
    Report r = opened(layout(
        QString::fromUtf8(R"(
  <group column="Doctor">
    <header height="12"><field x="0" y="0" w="100" h="10" column="Doctor" prefix="Dr. "/>
      <total function="count" x="150" y="0" w="60" h="10" prefix="patients " /></header>
    <footer height="12"><field x="0" y="0" w="100" h="10" column="Doctor" suffix=" total"/>
      <total function="sum" column="Amount" format="#,##0.00" x="100" y="0" w="80" h="10" align="right"/>
      <total function="sum" column="Amount" format="0" x="190" y="0" w="50" h="10" align="right"/></footer>
  </group>
  <detail height="12"><field x="0" y="0" w="60" h="10" column="Patient"/>
    <field x="100" y="0" w="80" h="10" column="Amount" format="0.00" align="right"/>
    <total function="sum" column="Amount" format="0.00" x="190" y="0" w="50" h="10" align="right" prefix="run "/></detail>
  <reportFooter height="12"><text x="0" y="0" w="100" h="10">Grand</text>
    <total function="sum" column="Amount" format="#,##0.00" x="100" y="0" w="80" h="10" align="right"/>
    <total function="count" column="Amount" x="190" y="0" w="50" h="10" prefix="n=" /></reportFooter>)"),
        QString::fromUtf8(R"(<page width="300" height="800" top="20" bottom="20" left="10" right="10"/>)")));
    // The amounts are exact in binary, so sums can be compared to the cent. Mehta adds up to 2.50,
    // Rao to 1000.50 + 234.00 = 1234.50, and together they make 1237.00.
    ReportTable t({"Doctor", "Patient", "Amount"});
    t.appendRow({"Mehta", "P1", 1.25});
    t.appendRow({"Mehta", "P2", 1.25});
    t.appendRow({"Rao", "P3", 1000.5});
    t.appendRow({"Rao", "P4", 234.0});
    t.appendRow({"Rao", "P5", QVariant()}); // counted rows, not counted values
    // Binds by the table's name; other tests bind by number or leave the table out.
    QVERIFY(r.setDataSource(t, QStringLiteral("Data")).ok());
    const QStringList lines = linesOf(PdfProbe(pdfOf(r)).text());
    QStringList simplified;
    // Layout mode pads the columns with blanks; simplified() reduces each run of them to one, so
    // the expected lines do not depend on the column positions.
    for (const QString &l : lines)
        simplified << l.simplified();
    // The header's count covers its whole group although the header prints before the rows. A sum
    // in the detail band runs along row by row and starts again with each group: Mehta ends at
    // 2.50 and Rao begins at 1000.50. Without a column, count counts rows, so Rao has 3; with
    // column Amount it counts values, so the report has n=4 of 5 rows. The row without an amount
    // prints none and leaves the running sum at 1234.50.
    const QStringList expected{"Dr. Mehta patients 2", "P1 1.25 run 1.25", "P2 1.25 run 2.50",
                               // 2.5 prints as 3 under "0": halves round away from zero.
                               "Mehta total 2.50 3", "Dr. Rao patients 3", "P3 1000.50 run 1000.50",
                               "P4 234.00 run 1234.50", "P5 run 1234.50", "Rao total 1,234.50 1235",
                               "Grand 1,237.00 n=4"};
    QCOMPARE(simplified, expected);
}

void TestReport::groupOnNewPage()
{
    // newPage starts each group on a page of its own, and repeatHeader prints the group's header
    // again at the top of the pages it runs on to. The body of 160 points less 12 for the page
    // header and 12 for the group header leaves 136 points, which is 13 rows of 10.
    Report r = opened(layout(QString::fromUtf8(R"(
  <pageHeader height="12"><text x="0" y="0" w="100" h="10">HEAD</text></pageHeader>
  <group column="Doctor" newPage="true" repeatHeader="true">
    <header height="12"><field x="0" y="0" w="100" h="10" column="Doctor"/></header></group>
  <detail height="10"><field x="0" y="0" w="100" h="10" column="Name"/></detail>)")));
    ReportTable t({"Doctor", "Name"});
    for (int i = 1; i <= 16; ++i) // Alpha overflows its first page (13 rows fit), Beta gets its own
        t.appendRow({i <= 14 ? "Alpha" : "Beta", QStringLiteral("N%1").arg(i)});
    QVERIFY(r.setDataSource(t).ok());
    PdfProbe pdf(pdfOf(r));
    QCOMPARE(pdf.pageCount(), 3);
    // N14 must be absent here: the group header takes its 12 points on the first page as well, and
    // without them counted a fourteenth row would be let in.
    QVERIFY(pdf.text(1).contains("Alpha") && pdf.text(1).contains("N13") && !pdf.text(1).contains("N14"));
    // Page 2 holds the repeated header and one row, so there is plenty of room below. Beta's
    // absence shows that newPage decides, not a lack of space.
    QVERIFY2(pdf.text(2).contains("Alpha") && pdf.text(2).contains("N14") && !pdf.text(2).contains("Beta"),
             qPrintable(pdf.text(2)));
    QVERIFY(pdf.text(3).contains("Beta") && pdf.text(3).contains("N15"));
}

// A group's header never ends a page alone: it goes over with the first row it heads.
void TestReport::groupHeaderKeptWithItsFirstRow()
{
    Report r = opened(layout(QString::fromUtf8(R"(
  <pageHeader height="12"><text x="0" y="0" w="100" h="10">HEAD</text></pageHeader>
  <group column="Doctor">
    <header height="12"><field x="0" y="0" w="100" h="10" column="Doctor"/></header></group>
  <detail height="10"><field x="0" y="0" w="100" h="10" column="Name"/></detail>)")));
    ReportTable t({"Doctor", "Name"});
    // 160 points of body: Alpha's header and rows end at 144, Beta's header would end at 156 and
    // its first row not fit.
    for (int i = 1; i <= 14; ++i)
        t.appendRow({i <= 12 ? "Alpha" : "Beta", QStringLiteral("N%1").arg(i)});
    QVERIFY(r.setDataSource(t).ok());
    PdfProbe pdf(pdfOf(r));
    // Alpha takes 12 points of page header, 12 of its own header and 120 of rows, 144 in all.
    // Beta's header would fit up to 156, but the row after it would end at 166, past the 160
    // available, so header and row both belong on page 2.
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY2(pdf.text(1).contains("N12") && !pdf.text(1).contains("Beta"), qPrintable(pdf.text(1)));
    QVERIFY2(pdf.text(2).contains("Beta") && pdf.text(2).contains("N13"), qPrintable(pdf.text(2)));
}

void TestReport::pageNumbersPerGroup_data()
{
    QTest::addColumn<QString>("reset");
    QTest::addColumn<QStringList>("footers"); // page by page
    // The same 16 rows serve both cases, so the pages break at the same places; the difference
    // lies in the numbers alone. With the reset, bill A counts to 2 while B and C, of one page
    // each, read "Page 1 of 1".
    QTest::newRow("each group its own")
        << "true" << QStringList{"Page 1 of 2", "Page 2 of 2", "Page 1 of 1", "Page 1 of 1"};
    QTest::newRow("across the report")
        << "false" << QStringList{"Page 1 of 4", "Page 2 of 4", "Page 3 of 4", "Page 4 of 4"};
}

// A report of several bills: with resetPageNumber each bill counts its own pages, in header and footer.
void TestReport::pageNumbersPerGroup()
{
    QFETCH(QString, reset);
    QFETCH(QStringList, footers);
    // "{page}" in the text of the special item is where the number goes. The body is completed
    // with the reset value before layout() sees it.
    Report r = opened(layout(QString::fromUtf8(R"(
  <pageHeader height="12"><special kind="pageNumber" x="0" y="0" w="100" h="10">No. {page}</special></pageHeader>
  <group column="Bill" newPage="true" repeatHeader="true" resetPageNumber="%1">
    <header height="12"><field x="0" y="0" w="100" h="10" column="Bill"/></header></group>
  <detail height="10"><field x="0" y="0" w="100" h="10" column="Line"/></detail>
  <pageFooter height="10"><special kind="pageNofM" x="0" y="0" w="100" h="10"/></pageFooter>)")
                                 .arg(reset)));
    // Page header, page footer and bill header leave 160 - 12 - 10 - 12 = 126 points, room for 12
    // rows. Bill A with 14 lines therefore needs a second page.
    ReportTable t({"Bill", "Line"});
    for (int i = 1; i <= 16; ++i) // bill A runs over two pages, B and C take one each
        t.appendRow({i <= 14 ? "A" : (i == 15 ? "B" : "C"), QStringLiteral("L%1").arg(i)});
    QVERIFY(r.setDataSource(t).ok());
    PdfProbe pdf(pdfOf(r));
    QCOMPARE(pdf.pageCount(), footers.size());
    for (int page = 1; page <= footers.size(); ++page) {
        const QString text = pdf.text(page).simplified();
        QVERIFY2(text.endsWith(footers.at(page - 1)), qPrintable(text));
        // Takes the second word of the expected footer, "2" from "Page 2 of 2", and requires the
        // header to begin with "No. 2". Header and footer of a page must agree on the number, also
        // across the reset.
        const QString number = footers.at(page - 1).section(u' ', 1, 1);
        QVERIFY2(text.startsWith(QStringLiteral("No. ") + number), qPrintable(text));
    }
}

void TestReport::labelSheet()
{
    // Three labels of 80 points with two gaps of 10 fill the 260 points between the margins
    // exactly. Two rows with their gap take 125 points and leave room for the page footer.
    Report r = opened(layout(QString::fromUtf8(R"(
  <labels across="3" down="2" width="80" height="60" gapX="10" gapY="5"/>
  <pageFooter height="12"><special kind="pageNumber" x="0" y="0" w="80" h="10"/></pageFooter>
  <detail><field x="2" y="2" w="70" h="12" column="Name"/></detail>)")));
    ReportTable t({"Name"});
    for (int i = 1; i <= 14; ++i)
        t.appendRow({QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'))});
    QVERIFY(r.setDataSource(t).ok());
    PdfProbe pdf(pdfOf(r));
    // Six labels to a sheet: 14 rows make sheets of 6, 6 and 2.
    QCOMPARE(pdf.pageCount(), 3);
    const QRectF l1 = pdf.wordBox(1, "L01"), l2 = pdf.wordBox(1, "L02"), l3 = pdf.wordBox(1, "L03"),
                 l4 = pdf.wordBox(1, "L04"), l6 = pdf.wordBox(1, "L06");
    QVERIFY(!l1.isNull() && !l6.isNull());
    // The seventh label must not stand on the first sheet; it is looked for on the second further
    // down.
    QVERIFY(pdf.wordBox(1, "L07").isNull());
    // Across first, then down, at the label pitch.
    QCOMPARE(qRound(l2.left() - l1.left()), 90);
    // The pitch is a label plus its gap: 80 + 10 = 90 points across, so the third column starts
    // 180 from the first, and 60 + 5 = 65 points down. Rounding to whole points takes out small
    // differences in how far a glyph stands from its origin.
    QCOMPARE(qRound(l3.left() - l1.left()), 180);
    QCOMPARE(qRound(l4.left()), qRound(l1.left()));
    QCOMPARE(qRound(l4.top() - l1.top()), 65);
    // The left margin of 20 and the field's own offset of 2 inside its label.
    QCOMPARE(qRound(l1.left()), 22);
    QVERIFY(!pdf.wordBox(2, "L07").isNull() && !pdf.wordBox(3, "L14").isNull());
    QVERIFY(pdf.text(3).contains("3"));
}

void TestReport::barcodes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    // The name zbarimg puts before the value it decodes. Comparing it as well shows that the bars
    // are of the type asked for, not merely readable.
    QTest::addColumn<QString>("symbol");
    QTest::newRow("code39 lab number") << "code39"
                                       << "M240105-17"
                                       << "CODE-39";
    // Code 39 encodes digits, capital letters, the blank and a few signs; this value goes through
    // those signs and two blanks.
    QTest::newRow("code39 spaces and signs") << "code39"
                                             << "LAB $/+% 42"
                                             << "CODE-39";
    // Leading zeros have to survive: a value treated as a number on the way would come back as
    // 123456789.
    QTest::newRow("code128 digits") << "code128"
                                    << "000123456789"
                                    << "CODE-128";
    QTest::newRow("code128 mixed case") << "code128"
                                        << "Rx-42/ab c"
                                        << "CODE-128";
}

void TestReport::barcodes()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, symbol);
    // The formula is declared empty in the layout and gets its value from the program, the way a
    // lab number reaches a printed label.
    Report r = opened(layout(QString::fromUtf8(R"(
  <formulas><formula name="LabNoBar"/></formulas>
  <detail height="60"><barcode type="%1" formula="LabNoBar" x="10" y="0" w="200" h="50"/></detail>)")
                                 .arg(type),
                             QString()));
    QVERIFY(r.setFormula(QStringLiteral("LabNoBar"), value).ok());
    QVERIFY(r.setDataSource(namedRows(1)).ok());
    PdfProbe pdf(pdfOf(r));
    // The page is rendered to a picture and decoded, so the bars are tested as a scanner would
    // read them. The list must hold exactly one code: an additional false reading fails the test
    // too.
    QCOMPARE(pdf.barcodes(1, m_dir.path()), QStringList{symbol + u':' + value});
    QVERIFY(pdf.text(1).contains(value)); // the value printed under the bars
    if (type == "code39") {
        // Code 39 has no underscore. Setting the formula still succeeds; the refusal comes at
        // export, where the value meets the barcode's type, and the message quotes the value so
        // that the user can find it.
        QVERIFY(r.setFormula(QStringLiteral("LabNoBar"), QStringLiteral("no_underscore")).ok());
        const ReportError e = r.exportPdf(m_dir.filePath("refused.pdf"));
        QCOMPARE(e.kind(), ReportError::Kind::OutputFailed);
        QVERIFY(e.message().contains("no_underscore"));
    }
}

void TestReport::paperCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QSizeF>("points");
    // Code 0 stands for "no choice": the page keeps the 300 x 200 points of the layout.
    QTest::newRow("0 keeps the layout's") << 0 << QSizeF(300, 200);
    QTest::newRow("1 Letter") << 1 << QSizeF(612, 792);
    QTest::newRow("3 Tabloid") << 3 << QSizeF(792, 1224);
    // The same sheet as Tabloid with width and height exchanged, so a table that sorts its sides
    // would fail here.
    QTest::newRow("4 Ledger") << 4 << QSizeF(1224, 792);
    QTest::newRow("5 Legal") << 5 << QSizeF(612, 1008);
    QTest::newRow("7 Executive") << 7 << QSizeF(522, 756);
    QTest::newRow("8 A3") << 8 << QSizeF(842, 1191);
    QTest::newRow("9 A4") << 9 << QSizeF(595, 842);
    QTest::newRow("11 A5") << 11 << QSizeF(420, 595);
    QTest::newRow("13 B5 (JIS)") << 13 << QSizeF(516, 729);
    QTest::newRow("14 Folio") << 14 << QSizeF(612, 936);
    QTest::newRow("20 Envelope #10") << 20 << QSizeF(297, 684);
    QTest::newRow("27 Envelope DL") << 27 << QSizeF(312, 624);
    QTest::newRow("35 Envelope B6") << 35 << QSizeF(499, 354);
    QTest::newRow("39 US Std Fanfold") << 39 << QSizeF(1071, 792);
    QTest::newRow("41 German Legal Fanfold") << 41 << QSizeF(612, 936);
}

void TestReport::paperCodes()
{
    QFETCH(int, code);
    QFETCH(QSizeF, points);
    Report r = opened(layout(pageBands));
    QVERIFY(r.setPaperSize(code).ok());
    const QSizeF size = PdfProbe(pdfOf(r)).pageSize(1);
    // The expected sizes are whole points while many papers are defined in millimetres: A4, 210 x
    // 297 mm, is 595.28 x 841.89 points. The tolerance of 1.5 points absorbs that rounding and is
    // still far smaller than the difference between any two neighbouring papers listed.
    QVERIFY2(qAbs(size.width() - points.width()) <= 1.5 && qAbs(size.height() - points.height()) <= 1.5,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

void TestReport::everyPaperCodeHasASize()
{
    // Covers the codes that the table of sizes above leaves out. The message of a failure is the
    // code itself.
    for (int code = 1; code <= 41; ++code)
        QVERIFY2(WindowsPaperSize::pageSize(code).has_value(), qPrintable(QString::number(code)));
    Report r = opened(layout(pageBands));
    // The values just outside the range on both sides, and one far beyond it. 0 is not among them
    // because it is accepted as the layout's own paper.
    for (int code : {-1, 42, 256})
        QCOMPARE(r.setPaperSize(code).kind(), ReportError::Kind::UnknownPaperSize);
}

void TestReport::margins_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("none") << 0 << 0;
    // Margins are set in twips, 1440 to the inch: 720 twips are 36 points and 2160 twips are 108.
    QTest::newRow("half an inch") << 720 << 720;
    QTest::newRow("an inch and a half, one inch") << 2160 << 1440;
    QTest::newRow("a few twips") << 2 << 1;
}

void TestReport::margins()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    // The layout asks for margins of 100 points, which none of the cases sets. A margin given by
    // the program must therefore replace the layout's: in the case of 0 the heading has to start
    // at the very edge and not 100 points down.
    Report r = opened(layout(QString::fromUtf8(R"(
  <pageHeader height="30"><text x="0" y="0" w="100" h="30" size="20">TOPMARK</text></pageHeader>
  <pageFooter height="30"><text x="0" y="0" w="100" h="30" size="20" valign="bottom">BOTTOMMARK</text></pageFooter>)"),
                             QString::fromUtf8(R"(<page paper="9" top="100" bottom="100"/>)")));
    r.setTopMargin(top);
    r.setBottomMargin(bottom);
    PdfProbe pdf(pdfOf(r));
    const QSizeF page = pdf.pageSize(1);
    // The two marks print at opposite ends of the page, one at the top of the page header, one
    // aligned to the bottom of the page footer, so their distances from the paper's edges are the
    // margins.
    const QRectF head = pdf.wordBox(1, "TOPMARK"), foot = pdf.wordBox(1, "BOTTOMMARK");
    QVERIFY(!head.isNull() && !foot.isNull());
    // Twips to points: 20 twips a point. Glyph boxes sit within a few points of the band edge.
    QVERIFY2(qAbs(head.top() - top / 20.0) < 3, qPrintable(QString::number(head.top())));
    // The bottom margin is measured upwards from the paper's edge: with 1440 twips the footer's
    // text has to end about 72 points above it.
    QVERIFY2(qAbs(page.height() - foot.bottom() - bottom / 20.0) < 3,
             qPrintable(QString::number(foot.bottom())));
}

void TestReport::formulasAndParameters()
{
    Report r = opened(layout(QString::fromUtf8(R"(
  <formulas><formula name="PrintBy">nobody</formula></formulas>
  <parameters><parameter name="Heading"/></parameters>
  <reportHeader height="40"><formula name="PrintBy" x="0" y="0" w="250" h="12"/>
    <parameter name="Heading" x="0" y="14" w="250" h="12"/><special kind="title" x="0" y="28" w="250" h="12"/></reportHeader>)")));
    // The first export comes before any value is set, so it shows the layout's own default. The
    // same report is changed and exported again below, which shows that a later export takes up
    // new values.
    PdfProbe before(pdfOf(r));
    QVERIFY(before.text().contains("nobody"));
    // A name that differs by two letters from a declared one is refused, and the message repeats
    // it. Setting it silently would leave "nobody" on the paper with no hint why.
    const ReportError unknown = r.setFormula(QStringLiteral("PrintedBy"), QStringLiteral("x"));
    QCOMPARE(unknown.kind(), ReportError::Kind::UnknownFormula);
    QVERIFY(unknown.message().contains("PrintedBy"));
    // Parameters are addressed by their position, counted from 1. The layout declares one, so 2 is
    // out of range.
    QCOMPARE(r.setParameter(2, QStringLiteral("x")).kind(), ReportError::Kind::UnknownParameter);
    QVERIFY(r.setFormula(QStringLiteral("PrintBy"), QStringLiteral("Printed By : ADMIN")).ok());
    QVERIFY(r.setParameter(1, QStringLiteral("Pending Test Report From  01-Jan-2024 To 31-Jan-2024")).ok());
    r.setTitle(QStringLiteral("Pathology BILL"));
    const QString text = PdfProbe(pdfOf(r)).text();
    // The new value replaces the default; the two do not print one after the other.
    QVERIFY(text.contains("Printed By : ADMIN") && !text.contains("nobody"));
    // Text extraction does not keep runs of blanks; the words and their order must stand.
    QVERIFY(text.simplified().contains("Pending Test Report From 01-Jan-2024 To 31-Jan-2024"));
    QVERIFY(text.contains("Pathology BILL"));
}

void TestReport::textPrintedUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("double quotes") << QStringLiteral("Ravi \"Bunty\" Sharma");
    // In some report languages a doubled quote stands for a single one. Here a value is data and
    // keeps both.
    QTest::newRow("doubled quotes stay doubled") << QStringLiteral("\"\"quoted\"\"");
    QTest::newRow("apostrophe and ampersand") << QStringLiteral("O'Brien & Sons <lab>");
    // Letters from outside Latin-1, such as the Polish ones, would be lost if the text passed
    // through an 8-bit encoding anywhere between the program and the PDF.
    QTest::newRow("non-ASCII letters") << QStringLiteral("Zoë Müller, Łódź, Ñandú, Ærøskøbing");
}

void TestReport::textPrintedUnchanged()
{
    QFETCH(QString, value);
    // The value takes two routes to the paper, as a formula in the report header and as a column
    // in the detail band, and must arrive unchanged by both.
    Report r = opened(layout(QString::fromUtf8(R"(
  <reportHeader height="20"><formula name="Name" x="0" y="0" w="260" h="12"/></reportHeader>
  <detail height="14"><field x="0" y="0" w="260" h="12" column="Name"/></detail>)")));
    QVERIFY(r.setFormula(QStringLiteral("Name"), value).ok());
    QVERIFY(r.setDataSource(ReportTable({"Name"}, {{value}})).ok());
    const QStringList lines = linesOf(PdfProbe(pdfOf(r)).text());
    // Two lines exactly: the value fits the box of 260 points, so it may neither wrap nor leave
    // anything else on the page.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).trimmed(), value);
    QCOMPARE(lines.at(1).trimmed(), value);
}

void TestReport::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    // 1234567.125 is exact in binary, so this is a true half at the second decimal and goes up to
    // .13.
    QTest::newRow("grouped, half up") << QVariant(1234567.125) << "#,##0.00"
                                      << "1,234,567.13";
    // 2.675 has no exact binary form and is stored slightly below, so rounding the stored number
    // would give 2.67. The expected 2.68 is what a person who typed 2.675 works out by hand.
    QTest::newRow("typed decimal half") << QVariant(2.675) << "0.00"
                                        << "2.68";
    // Halves go away from zero in both directions, so -2.5 becomes -3 as 2.5 becomes 3.
    QTest::newRow("negative half") << QVariant(-2.5) << "0"
                                   << "-3";
    // Text that reads as a number is formatted like one; text that does not, as in the next case,
    // passes through unchanged, so a result such as "Nil" stays readable in a column with a number
    // picture.
    QTest::newRow("number as text") << QVariant("450") << "0.00"
                                    << "450.00";
    QTest::newRow("not a number") << QVariant("Nil") << "0.00"
                                  << "Nil";
    // The sum is stored as 0.30000000000000004. Without a picture the tail that comes from binary
    // arithmetic must not reach the paper.
    QTest::newRow("float noise hidden") << QVariant(0.1 + 0.2) << ""
                                        << "0.3";
    // Dates stored as ISO text, as SQLite columns hold them, are recognised and take the date
    // picture.
    QTest::newRow("ISO text date") << QVariant("2024-03-05 10:30:00") << "dd-MMM-yyyy"
                                   << "05-Mar-2024";
    QTest::newRow("date default picture") << QVariant(QDate(2024, 12, 1)) << ""
                                          << "01-Dec-2024";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 9), QTime(14, 5)))
                                   << "dd/MM/yyyy HH:mm"
                                   << "09/01/2024 14:05";
    // A missing value prints nothing, not 0.00.
    QTest::newRow("null") << QVariant() << "0.00"
                          << "";
}

void TestReport::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, picture);
    QFETCH(QString, text);
    QCOMPARE(ValueFormatter::format(value, picture), text);
}

void TestReport::tablesFromQueriesAndByName()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("report_tables"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        // The queries and the report live in this inner block so that they are gone before the
        // connection is removed at the end; Qt warns that a connection is still in use when a
        // query on it survives.
        QSqlQuery q(db);
        QVERIFY(q.exec("create table COMPANY (COMPANY_Setupid integer, COMPANY_Name text)"));
        QVERIFY(q.exec("insert into COMPANY values (1, 'Sunrise Diagnostics'), (2, 'Other Lab')"));
        QVERIFY(q.exec("create table T (Name text)"));
        QVERIFY(q.exec("insert into T values ('b-row'), ('a-row')"));
        Report r = opened(layout(QString::fromUtf8(R"(
  <pageHeader height="14"><field table="Company" column="company_name" x="0" y="0" w="200" h="12"/></pageHeader>
  <detail height="12"><field column="NAME" x="0" y="0" w="200" h="12"/></detail>)")));
        // Names differ from the database in their case on purpose: column "company_name" against
        // COMPANY_Name, "NAME" against Name, and the table "company" against "Company".
        QSqlQuery company(db), rows(db);
        QVERIFY(company.exec("select * from COMPANY order by COMPANY_Setupid"));
        // A forward-only query can be read once from front to back, so binding must not depend on
        // going back to the first row.
        rows.setForwardOnly(true);
        QVERIFY(rows.exec("select Name from T order by Name"));
        QVERIFY(r.setDataSource(company, QStringLiteral("company")).ok());
        // Table 1 by number, after the company by name: both ways of addressing a table are used
        // in one report.
        QVERIFY(r.setDataSource(rows, 1).ok());
        const QString text = PdfProbe(pdfOf(r)).text();
        // The header shows the first company row only; columns match without regard to case.
        QVERIFY(text.contains("Sunrise Diagnostics") && !text.contains("Other Lab"));
        // The rows were inserted as b, a and are sorted by the query, so the report has to keep
        // the query's order. The second condition makes sure that the first is not met by a
        // missing word, whose index would be -1.
        QVERIFY(text.indexOf("a-row") < text.indexOf("b-row") && text.indexOf("a-row") > 0);

        // The layout knows two tables, "Data" and "Company". A name outside them is refused, and
        // so is a number out of range in the next check.
        QCOMPARE(r.setDataSource(ReportTable(), QStringLiteral("Patient")).kind(),
                 ReportError::Kind::UnknownTable);
        QCOMPARE(r.setDataSource(ReportTable(), 4).kind(), ReportError::Kind::UnknownTable);
        // A query whose exec() failed has no rows to give. It must be reported as a data error and
        // not print as an empty list.
        QSqlQuery failed(db);
        QVERIFY(!failed.exec("select * from NoSuchTable"));
        QCOMPARE(r.setDataSource(failed, 1).kind(), ReportError::Kind::DataFailed);
        // A bound table that lacks a column of the layout is an error that names it.
        QVERIFY(r.setDataSource(ReportTable({"Other"}, {{"x"}}), 1).ok());
        // Binding a table without the needed column succeeds; the error appears at export, when
        // the layout's columns are looked up in it.
        const ReportError e = r.exportPdf(m_dir.filePath("column.pdf"));
        QCOMPARE(e.kind(), ReportError::Kind::UnknownColumn);
        QVERIFY(e.message().contains("NAME"));
    }
    db.close();
    // The handle itself also counts as a use of the connection, so it is cleared before
    // removeDatabase().
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("report_tables"));
}

void TestReport::employeeList()
{
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("report_employees"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        // The table is created in full, with many columns the report does not print, because the
        // query further down selects * and the report has to find its columns among them.
        QSqlQuery q(db);
        QVERIFY(q.exec(
            "create table EMPLOYEE (EMPLOYEE_id integer primary key, EMPLOYEE_Name text collate nocase,"
            " EMPLOYEE_Address1 text, EMPLOYEE_Address2 text, EMPLOYEE_City text, EMPLOYEE_Country text,"
            " EMPLOYEE_State text, EMPLOYEE_Email text, EMPLOYEE_MobileNo text, EMPLOYEE_Pincode text,"
            " EMPLOYEE_Region text, EMPLOYEE_Telno text, EMPLOYEE_DateofBirth text,"
            " EMPLOYEE_DateofJoining text, EMPLOYEE_Status integer, EMPLOYEE_Gender integer,"
            " EMPLOYEE_Qualification text, EMPLOYEE_Salary real, EMPLOYEE_SalaryType text,"
            " EMPLOYEE_Companyid integer)"));
        // Seven placeholders, filled by position: the bindings in the loop must stay in the order
        // of this column list. Columns not named here stay null.
        QVERIFY(
            q.prepare("insert into EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name, EMPLOYEE_Address1, EMPLOYEE_City,"
                      " EMPLOYEE_MobileNo, EMPLOYEE_DateofJoining, EMPLOYEE_Qualification) values (?, ?, ?, "
                      "?, ?, ?, ?)"));
        for (int i = 1; i <= 45; ++i) {
            q.addBindValue(i);
            // The names run backwards, "Staff 99" for the first row down to "Staff 55" for the
            // last, so a report that kept the order of insertion would be noticed. The one other
            // name sorts behind the "Staff" names and must turn up on the last page.
            q.addBindValue(i == 7 ? QStringLiteral("Zoë D'Souza") : QStringLiteral("Staff %1").arg(100 - i));
            q.addBindValue(QStringLiteral("%1 MG Road").arg(i));
            q.addBindValue(QStringLiteral("Pune"));
            q.addBindValue(QStringLiteral("98220%1").arg(i, 5, 10, QLatin1Char('0')));
            // Days run from 02 to 28 and then start again at 01. Row 22 is "Staff 78" and gets day
            // 22 % 28 + 1 = 23, the date looked for at the end; with 45 rows no other row has that
            // day.
            q.addBindValue(QStringLiteral("2023-04-%1 00:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("DMLT"));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        Report r = opened(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/rptEmployees.rpt"));
        QVERIFY(r.isOpen());
        QSqlQuery employees(db);
        // SQLite takes table and column names without regard to case, so "Employee" reads the
        // table created as EMPLOYEE.
        QVERIFY(employees.exec("Select  * from Employee order by Employee_Name "));
        r.discardSavedData();
        QVERIFY(r.setDataSource(employees, 1).ok());
        // The second address line is empty. The heading expected on both pages joins the parts
        // with commas and must pass over the empty one without leaving two commas in a row.
        ReportTable company({"COMPANY_Setupid", "COMPANY_Name", "COMPANY_Address1", "COMPANY_Address2",
                             "COMPANY_City", "COMPANY_State", "COMPANY_PostalCode", "COMPANY_Country",
                             "COMPANY_PhoneNumber", "COMPANY_Email"},
                            {{1, "Sunrise Pathology Laboratory", "12 Station Road", "", "Pune", "Maharashtra",
                              "411001", "India", "020-2612 3456", "lab@sunrise.example"}});
        QVERIFY(r.setDataSource(company, 2).ok());
        QVERIFY(r.setPaperSize(9).ok());
        // One twip is a twentieth of a point: practically no margin, which gives the rows nearly
        // the full height of A4.
        r.setTopMargin(1);
        r.setBottomMargin(1);
        PdfProbe pdf(pdfOf(r));
        QCOMPARE(pdf.pageCount(), 2);
        const QString first = pdf.text(1), last = pdf.text(2);
        // Company name, address and column titles belong to both pages, not to the first alone.
        for (const QString &page : {first, last}) {
            QVERIFY(page.contains("Sunrise Pathology Laboratory"));
            QVERIFY(page.contains("12 Station Road, Pune, Maharashtra, 411001, India"));
            QVERIFY(page.contains("Employee List") && page.contains("Qualification"));
        }
        // The alphabetical order set by the query, in contrast to the order of insertion.
        QVERIFY(first.indexOf("Staff 55") < first.indexOf("Staff 56"));
        QVERIFY(first.contains("Staff 55") && first.contains("Page 1 of 2"));
        // The total belongs to the end of the report and counts all 45 rows, including those on
        // page 1.
        QVERIFY(last.contains("Zoë D'Souza") && last.contains("Total Employees : 45") &&
                last.contains("Page 2 of 2"));
        QVERIFY(first.contains("23-Apr-2023")); // Staff 78 joined on the 23rd
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("report_employees"));
}

void TestReport::commandLine()
{
    const QString tool = QStringLiteral(ORVANE_BIN_DIR "/orvane-report");
    const QString rpt = layout(pageBands + QString::fromUtf8(R"(<formulas><formula name="Who"/></formulas>
  <reportFooter height="12"><formula name="Who" x="0" y="0" w="200" h="12"/></reportFooter>)")
                                               .replace("<reportFooter height=\"10\"><text x=\"0\" y=\"0\" "
                                                        "w=\"200\" h=\"10\">REPORTFOOT</text></reportFooter>",
                                                        ""));
    // Data file for the tool: rows for a table by name, a formula with quotes escaped in JSON, and
    // paper code 11, which is A5. The width of 420 points checked below shows that the paper size
    // was taken from here, as the layout's page is 300 points wide.
    const QString json =
        write("data.json", R"({"tables": {"Data": {"columns": ["Name"], "rows": [["Row01"], ["Row02"]]}},
                                                    "formulas": {"Who": "Dr. \"A\" Rao"}, "paperSize": 11})");
    const QString out = m_dir.filePath("cli.pdf");
    // Starts at a value that neither outcome expects, so a tool that was not run at all cannot
    // pass for a success.
    int rc = -1;
    test::toolOutput(tool, {rpt, "--data", json, "--pdf", out}, &rc);
    QCOMPARE(rc, 0);
    PdfProbe pdf(out);
    QVERIFY(pdf.text().contains("Row02") && pdf.text().contains("Dr. \"A\" Rao"));
    QCOMPARE(qRound(pdf.pageSize(1).width()), 420);

    // The second run writes over the same PDF. Without data the report still prints its headings,
    // and the absence of Row01 shows that nothing of the first run is left.
    test::toolOutput(tool, {rpt, "--pdf", out}, &rc); // no data: empty tables
    QCOMPARE(rc, 0);
    QVERIFY(PdfProbe(out).text().contains("PAGEHEAD") && !PdfProbe(out).text().contains("Row01"));

    // Run through QProcess directly because the test needs what the tool writes to standard error,
    // where the name of the missing file must appear.
    QProcess missing;
    missing.start(tool, {m_dir.filePath("rptMissing.rpt"), "--pdf", out});
    QVERIFY(missing.waitForFinished());
    QCOMPARE(missing.exitCode(), 1);
    QVERIFY(QString::fromUtf8(missing.readAllStandardError()).contains("rptMissing.rpt"));

    // A formula the layout does not declare makes the tool fail; a misspelt name in the data must
    // not go unnoticed.
    const QString badJson = write("bad.json", R"({"formulas": {"Nobody": "x"}})");
    test::toolOutput(tool, {rpt, "--data", badJson, "--pdf", out}, &rc);
    QCOMPARE(rc, 1);
}

void TestReport::previewPages()
{
    Report r = opened(layout(QString::fromUtf8(R"(
  <pageHeader height="20"><box x="0" y="0" w="100" h="20" fill="#000000" pen="0"/></pageHeader>
  <detail height="10"><field x="0" y="0" w="100" h="10" column="Name"/></detail>)")));
    // The page header leaves 140 of the 160 points, room for 14 rows, so 40 rows make pages of 14,
    // 14 and 12.
    QVERIFY(r.setDataSource(namedRows(40)).ok());
    QCOMPARE(r.pageCount(), 3);
    const QImage image = r.pageImage(0, 144);
    QCOMPARE(image.size(), QSize(600, 400));               // 300 x 200 points at 2 pixels a point
    QCOMPARE(image.pixelColor(60, 60), QColor(Qt::black)); // inside the box at (20, 20)-(120, 40) pt
    // Pixel (20, 20) is point (10, 10), inside the margin and outside the box, so it has to keep
    // the paper's white.
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::white));

    ReportPreview preview;
    QVERIFY(preview.setReport(&r).ok());
    QCOMPARE(preview.pageCount(), 3);
    // Counts how often the preview reports a change of page. Going to the last page is one change;
    // nextPage() from there moves nothing and must not send the signal, so one is expected in the
    // end.
    QSignalSpy pages(&preview, &ReportPreview::currentPageChanged);
    preview.lastPage();
    preview.nextPage(); // stays on the last page
    // Pages are counted from 0 in the preview: 2 is the third and last.
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(pages.count(), 1);
    // A zoom beyond the limit is brought down to 8 instead of being refused.
    preview.setZoom(20);
    QCOMPARE(preview.zoom(), 8.0);
    // A change to the report shows after a refresh.
    QVERIFY(r.setDataSource(namedRows(5)).ok());
    // The report now has a single page while the preview stood on the third. The refresh must
    // bring the current page back into the range that is left.
    QVERIFY(preview.refresh().ok());
    QCOMPARE(preview.pageCount(), 1);
    QCOMPARE(preview.currentPage(), 0);
}

void TestReport::pictures()
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture is saved beside the layout file, and the layout names it without a folder: a
    // relative name is looked up from the place of the layout.
    QVERIFY(red.save(m_dir.filePath("logo.png")));
    QImage blue(30, 15, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The second picture never becomes a file. It is encoded as BMP into a byte array and bound as
    // the value of a column, the way a picture comes out of a database.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(blue.save(&buffer, "BMP"));

    // Both pictures are twice as wide as high, like their boxes of 100 x 50, so they fill the
    // boxes whether or not the scaling keeps proportions. That makes the pixels sampled below
    // certain to lie on the pictures.
    Report r = opened(layout(QString::fromUtf8(R"(
  <reportHeader height="60"><picture file="logo.png" x="0" y="0" w="100" h="50"/>
    <picture table="3" column="WBC_HISTO" x="150" y="0" w="100" h="50"/></reportHeader>)")));
    QVERIFY(r.setDataSource(ReportTable({"WBC_HISTO"}, {{bmp}}), 3).ok());
    const QString pdf = pdfOf(r);
    const QString png = m_dir.filePath("pictures");
    // At 72 dots per inch a pixel is a point, so the page becomes 300 x 200 pixels and the
    // layout's coordinates can be used directly.
    test::toolOutput("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    QCOMPARE(page.size(), QSize(300, 200));
    // Colours pass through the PDF's colour handling, so a channel may move by a step or two.
    auto near = [&page](int x, int y, QColor c) {
        const QColor p = page.pixelColor(x, y);
        return qAbs(p.red() - c.red()) < 8 && qAbs(p.green() - c.green()) < 8 &&
               qAbs(p.blue() - c.blue()) < 8;
    };
    QVERIFY(near(70, 45, Qt::red));   // the file's picture, in its box at (20, 20)
    QVERIFY(near(220, 45, Qt::blue)); // the column's picture at (170, 20)
    // Between the boxes, which end at 120 and begin at 170: neither picture may spill over.
    QVERIFY(near(145, 45, Qt::white));

    Report missing;
    // A picture file that is not there is reported when the layout is opened, with its name, and
    // not first when somebody prints.
    const ReportError e = missing.open(layout(QString::fromUtf8(R"(
  <reportHeader height="60"><picture file="nologo.png" x="0" y="0" w="100" h="50"/></reportHeader>)")));
    QCOMPARE(e.kind(), ReportError::Kind::InvalidLayout);
    QVERIFY(e.message().contains("nologo.png"));
}

void TestReport::printerOutput()
{
    Report r = opened(layout(pageBands));
    QVERIFY(r.setDataSource(namedRows(30)).ok());
    ReportPrinter chosen;
    // An unknown name is refused and leaves the choice empty; it must not fall back to some other
    // printer without a word.
    QVERIFY(!chosen.selectPrinter(QStringLiteral("No Such Printer 7f3a")));
    QVERIFY(chosen.printerName().isEmpty());
    // The machine running the test may or may not have printers, so both situations have a branch
    // of their own, and nothing is sent to a real printer in either.
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (printers.isEmpty()) {
        // No print system: an error to show, never a crash or a silent success.
        QCOMPARE(chosen.printOut(r, 2).kind(), ReportError::Kind::OutputFailed);
    } else {
        // The name is asked for with its case changed, to lower if it is in capitals already and
        // to capitals otherwise. The selection has to match regardless of case and then report the
        // system's own spelling.
        const QString name = printers.first().printerName();
        QVERIFY(chosen.selectPrinter(name.toUpper() == name ? name.toLower() : name.toUpper()));
        QCOMPARE(chosen.printerName(), name);
    }
    // The printer path paints with the same code as the PDF export.
    QPrinter printer(QPrinter::HighResolution);
    // QPrinter writes a PDF here, so the printing path can be tested without a device and its
    // result read with the same tools as the export.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath("printed.pdf"));
    QVERIFY(ReportPrinter::printOn(r, printer).ok());
    PdfProbe printed(m_dir.filePath("printed.pdf"));
    QCOMPARE(printed.pageCount(), 3);
    // Compares the words line by line with those of the export. Exact positions are left open,
    // since a printer has its own resolution.
    QCOMPARE(linesOf(printed.text()), linesOf(PdfProbe(pdfOf(r)).text()));
}

void TestReport::layoutValuesOutOfRange_data()
{
    // A count or length no real layout has is refused, naming the attribute, instead of crashing
    // the paginator or quietly becoming 0 or Letter paper.
    QTest::addColumn<QString>("page");
    // "page" and "body" go into layout() as they are; "named" is the part of the message that
    // points the author of a layout to the fault, usually the attribute with its value as written.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("named");
    const QString detail =
        QStringLiteral(R"(<detail height="10"><field x="0" y="0" w="80" h="10" column="Name"/></detail>)");
    const QString page = QStringLiteral(R"(<page width="300" height="200"/>)");
    // Joins a labels element and an ordinary detail band, so that the labels are the one thing
    // wrong with these layouts.
    auto labels = [&detail](const char *attributes) {
        return QStringLiteral("<labels %1/>").arg(QLatin1String(attributes)) + detail;
    };
    // 65536 x 65536 is 2 to the power 32, which a 32-bit int cannot hold: the product would wrap
    // to 0 labels per page.
    QTest::newRow("labels across and down overflow")
        << page << labels(R"(across="65536" down="65536" width="10" height="10")") << R"(across="65536")";
    // With no label down the page, no row could ever be placed.
    QTest::newRow("no labels down") << page << labels(R"(across="3" down="0" width="10" height="10")")
                                    << R"(down="0")";
    QTest::newRow("labels across not a number")
        << page << labels(R"(across="three" down="2" width="10" height="10")") << R"(across="three")";
    QTest::newRow("negative label width")
        << page << labels(R"(across="3" down="2" width="-10" height="10")") << R"(width="-10")";
    QTest::newRow("label gap beyond any paper")
        << page << labels(R"(across="3" down="2" width="10" height="10" gapY="1e9")") << R"(gapY="1e9")";
    QTest::newRow("custom page of 1e308")
        << R"(<page width="1e308" height="200"/>)" << detail << R"(width="1e308")";
    QTest::newRow("custom page of -5") << R"(<page width="300" height="-5"/>)" << detail << R"(height="-5")";
    QTest::newRow("custom page of 0") << R"(<page width="0" height="200"/>)" << detail << R"(width="0")";
    // There is no attribute to quote when one is missing, so the message says what the page needs.
    QTest::newRow("custom page without a height")
        << R"(<page width="300"/>)" << detail << "needs a width and a height";
    // QString's conversion to a number accepts "inf" and reports success, so a check that it is a
    // number is not enough; the range has to be tested as well.
    QTest::newRow("page of infinity") << R"(<page width="inf" height="200"/>)" << detail << R"(width="inf")";
    QTest::newRow("negative margin") << R"(<page width="300" height="200" top="-20"/>)" << detail
                                     << R"(top="-20")";
    QTest::newRow("band height beyond any paper") << page << R"(<detail height="1e308"/>)"
                                                  << R"(height="1e308")";
    QTest::newRow("item width not a number")
        << page << R"(<detail height="10"><text x="0" y="0" w="wide" h="10">A</text></detail>)"
        << R"(w="wide")";
    QTest::newRow("negative item height")
        << page << R"(<detail height="10"><text x="0" y="0" w="10" h="-1">A</text></detail>)"
        << R"(h="-1")";
    QTest::newRow("item far off the page")
        << page << R"(<detail height="10"><text x="1e300" y="0" w="10" h="10">A</text></detail>)"
        << R"(x="1e300")";
    QTest::newRow("line end far off the page")
        << page << R"(<detail height="10"><line x1="0" y1="0" x2="-1e20" y2="0"/></detail>)"
        << R"(x2="-1e20")";
    // The layout's default font and the size of a single item are separate attributes, so each has
    // its own case.
    QTest::newRow("font size of 1e308") << page << R"(<font size="1e308"/>)" + detail << R"(size="1e308")";
    QTest::newRow("item font size 0")
        << page << R"(<detail height="10"><text x="0" y="0" w="10" h="10" size="0">A</text></detail>)"
        << R"(size="0")";
    // The condition has no column to look at. As with the missing height, the message describes
    // the need.
    QTest::newRow("a style without a column")
        << page
        << R"(<detail height="10"><field x="0" y="0" w="80" h="10" column="Name"><when bold="true"/></field></detail>)"
        << "needs a column";
    QTest::newRow("a style of no colour")
        << page
        << R"(<detail height="10"><field x="0" y="0" w="80" h="10" column="Name"><when column="M" color="reddish"/></field></detail>)"
        << R"(color "reddish")";
    // The values themselves are fine; growth is refused because of the band the field stands in.
    QTest::newRow("a growing text in the page footer")
        << page
        << R"(<pageFooter height="10"><field x="0" y="0" w="80" h="10" column="Name" grow="true"/></pageFooter>)"
        << "page footer cannot grow";
    QTest::newRow("negative pen")
        << page << R"(<detail height="10"><box x="0" y="0" w="10" h="10" pen="-2"/></detail>)"
        << R"(pen="-2")";
}

void TestReport::layoutValuesOutOfRange()
{
    QFETCH(QString, page);
    QFETCH(QString, body);
    QFETCH(QString, named);
    Report r;
    // Opening itself must fail. Kept until printing, such a value would hit the user of the report
    // instead of its author.
    const ReportError e = r.open(layout(body, page));
    QCOMPARE(e.kind(), ReportError::Kind::InvalidLayout);
    QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    QVERIFY(!r.isOpen());
}

void TestReport::labelCountsDoNotOverflow()
{
    // Counts whose product overflows an int: the sheet holds every row on one page.
    ReportLayout sheet;
    // The sheet is filled in directly instead of being read from a file, because the reader
    // refuses such counts, as the test before shows. The paginator has to hold by itself. The
    // labels are 10 x 10 points without gaps.
    sheet.labels = {65536, 65536, 10, 10, 0, 0};
    ReportItem name;
    name.source = ReportItem::Source::Column;
    name.column = QStringLiteral("Name");
    name.rect = QRectF(0, 0, 10, 10);
    sheet.detail.items << name;
    const ReportTable rows = namedRows(3);
    // Tables 2 and 3 are bound to an empty table, as the layout reads nothing from them. The input
    // holds plain pointers, so layout and tables have to outlive the paginator's run.
    const ReportTable none;
    ReportInput in;
    in.layout = &sheet;
    in.tables = {&rows, &none, &none};
    in.pageSize = QPageSize(QPageSize::A4);
    ReportDocument document;
    ReportPaginator paginator(in);
    QVERIFY(paginator.run(&document).ok());
    // If the product of the counts wrapped to 0, each row would ask for a new page or the
    // paginator would divide by zero. One page with three items shows that the counts were used
    // without multiplying them in an int.
    QCOMPARE(document.pages.size(), std::size_t(1));
    QCOMPARE(document.pages[0].items.size(), std::size_t(3));
    // Rows go across first: the third label starts two label widths from the left margin.
    QCOMPARE(document.pages[0].items[2].rect.left(), 2 * 10 + sheet.leftMargin);
}

void TestReport::layoutTooDeepOrLarge_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("named");
    const QByteArray head = R"(<report unit="pt"><page width="300" height="200"/><detail height="10">)";
    const QByteArray tail = "</detail></report>";
    // Builds a layout with the given number of <b> elements inside one text. The report, detail
    // and text elements around them add three levels to the depth.
    auto nested = [&](int depth) {
        return head + "<text x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + QByteArray("<b>").repeated(depth) + "A" +
               QByteArray("</b>").repeated(depth) + "</text>" + tail;
    };
    QTest::newRow("100,000 nested elements") << nested(100000) << "nested more than 16 deep";
    // The smallest depth that must be refused: 3 + 14 = 17 levels, one over the limit of 16.
    QTest::newRow("17 deep") << nested(14) << "nested more than 16 deep";
    // Many elements side by side are as much of a load as deep ones, but pass the depth check, so
    // they are counted separately.
    QTest::newRow("20,000 items") << head + QByteArray("<line/>").repeated(20000) + tail
                                  << "more than 10000 elements";
    // 1,100,000 bytes lie just over 1024 x 1024 = 1,048,576. They sit in a comment, so depth and
    // number of elements are harmless and the size alone can be the reason.
    QTest::newRow("over a megabyte") << head + "<!--" + QByteArray(1100000, 'x') + "-->" + tail
                                     << "larger than 1024 KB";
}

void TestReport::layoutTooDeepOrLarge()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, named);
    // Written here and not through layout(), which would put its own report element and page
    // around the text and so change the depth.
    const QString path = m_dir.filePath(QStringLiteral("rptHuge%1.rpt").arg(++m_serial));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    Report r;
    const ReportError e = r.open(path);
    QCOMPARE(e.kind(), ReportError::Kind::InvalidLayout);
    // The failure text is cut to 300 characters, in case a message should repeat a large part of
    // the input.
    QVERIFY2(e.message().contains(named) && e.message().contains(path), qPrintable(e.message().left(300)));
}

void TestReport::barcodeMessageCutsTheValue_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    // The sign that cannot be encoded comes after 100,000 letters. The message still has to stay
    // short, so it quotes the beginning of the value, not the place of the fault.
    QTest::newRow("code39, a sign it cannot encode") << "code39" << QString(100000, u'A') + u'_';
    // Each digit can be encoded here; the length is what makes the value unprintable.
    QTest::newRow("code128, too long") << "code128" << QString(100000, u'7');
    // A character outside the first 40 is not split in half.
    QTest::newRow("code39, surrogate pair at the cut")
        << "code39" << QString(39, u'B') + QString::fromUtf8("\U0001F9EA") + QString(500, u'C');
}

void TestReport::barcodeMessageCutsTheValue()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    Report r = opened(layout(QString::fromUtf8(R"(
  <formulas><formula name="LabNoBar"/></formulas>
  <detail height="60"><barcode type="%1" formula="LabNoBar" x="10" y="0" w="200" h="50"/></detail>)")
                                 .arg(type)));
    QVERIFY(r.setFormula(QStringLiteral("LabNoBar"), value).ok());
    QVERIFY(r.setDataSource(namedRows(1)).ok());
    const ReportError e = r.exportPdf(m_dir.filePath("refused.pdf"));
    QCOMPARE(e.kind(), ReportError::Kind::OutputFailed);
    // 200 characters leave room for the quoted 40 and the explanation, but not for the value of
    // more than 500.
    QVERIFY2(e.message().size() < 200, qPrintable(e.message().left(300)));
    // Works out the expected quotation: the first 40 units, less one when the last of them is the
    // first half of a pair. In the emoji case 39 letters B remain, followed by the ellipsis.
    QString start = value.left(40);
    if (start.back().isHighSurrogate())
        start.chop(1);
    QVERIFY2(e.message().contains(start + QChar(0x2026)), qPrintable(e.message()));
}

void TestReport::commandLineRefusesBadData_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("json");
    // For a fault in the data file "named" is the field, with its path where it lies deeper, as in
    // "tables.1.columns".
    QTest::addColumn<QString>("named");
    const QString a4 = QStringLiteral(R"(<page width="300" height="200"/>)");
    QTest::newRow("a list at the top") << a4 << QByteArray("[1, 2]") << "one JSON object";
    QTest::newRow("paper size as text") << a4 << QByteArray(R"({"paperSize": "A4"})") << "paperSize";
    // A JSON number is a double. A careless conversion would turn 9.5 into 9, which is A4, and
    // print without complaint.
    QTest::newRow("paper size with a fraction") << a4 << QByteArray(R"({"paperSize": 9.5})") << "paperSize";
    // Whole, but above 2147483647, the largest value of a 32-bit int.
    QTest::newRow("paper size beyond an int") << a4 << QByteArray(R"({"paperSize": 1e10})") << "paperSize";
    // 42 is a proper int and still no paper: the codes end at 41.
    QTest::newRow("unknown paper size") << a4 << QByteArray(R"({"paperSize": 42})") << "paperSize";
    QTest::newRow("negative paper size") << a4 << QByteArray(R"({"paperSize": -1})") << "paperSize";
    QTest::newRow("margin as text") << a4 << QByteArray(R"({"topMargin": "720"})") << "topMargin";
    QTest::newRow("negative margin") << a4 << QByteArray(R"({"topMargin": -5})") << "topMargin";
    QTest::newRow("margin beyond an int") << a4 << QByteArray(R"({"bottomMargin": 1e12})") << "bottomMargin";
    QTest::newRow("margin of a fraction of a twip")
        << a4 << QByteArray(R"({"bottomMargin": 720.5})") << "bottomMargin";
    // The field is present with null, which is not the same as leaving it out.
    QTest::newRow("margin of null") << a4 << QByteArray(R"({"bottomMargin": null})") << "bottomMargin";
    QTest::newRow("tables as a list") << a4 << QByteArray(R"({"tables": []})") << "tables";
    QTest::newRow("columns as text") << a4 << QByteArray(R"({"tables": {"1": {"columns": "Name"}}})")
                                     << "tables.1.columns";
    QTest::newRow("a row that is not a list")
        << a4 << QByteArray(R"({"tables": {"Data": {"columns": ["Name"], "rows": ["Row01"]}}})")
        << "tables.Data.rows";
    QTest::newRow("formula value of an object")
        << a4 << QByteArray(R"({"formulas": {"Who": {}}})") << "formulas.Who";
    QTest::newRow("parameters as an object")
        << a4 << QByteArray(R"({"parameters": {"1": "x"}})") << "parameters";
    QTest::newRow("title as a number") << a4 << QByteArray(R"({"title": 5})") << "title";
    // Field names are compared exactly. A name that is not known is an error, because ignoring it
    // would print on the wrong paper with nothing to show for it.
    QTest::newRow("misspelt field") << a4 << QByteArray(R"({"papersize": 9})") << "papersize";
    // Here the data is an empty, valid object and the fault lies in the layout, so the tool must
    // report that as well.
    QTest::newRow("custom page of 1e308")
        << R"(<page width="1e308" height="200"/>)" << QByteArray("{}") << R"(width="1e308")";
    QTest::newRow("custom page of -5")
        << R"(<page width="-5" height="200"/>)" << QByteArray("{}") << R"(width="-5")";
}

void TestReport::commandLineRefusesBadData()
{
    QFETCH(QString, page);
    QFETCH(QByteArray, json);
    QFETCH(QString, named);
    const QString rpt = layout(QStringLiteral(R"(<formulas><formula name="Who"/></formulas>
  <detail height="10"><field x="0" y="0" w="200" h="10" column="Name"/></detail>)"),
                               page);
    // The data file and the PDF share one new number. No earlier case can have left a PDF of that
    // name, which gives the check that none exists at the end its meaning.
    const QString data = m_dir.filePath(QStringLiteral("bad%1.json").arg(++m_serial));
    QFile f(data);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
    f.close();
    const QString out = m_dir.filePath(QStringLiteral("bad%1.pdf").arg(m_serial));
    QProcess tool;
    tool.start(QStringLiteral(ORVANE_BIN_DIR "/orvane-report"), {rpt, "--data", data, "--pdf", out});
    QVERIFY(tool.waitForFinished());
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    // A crash would also end the process without writing a PDF. It is ruled out before the exit
    // code is looked at, since the code means nothing after a crash.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(error.contains(named), qPrintable(error));
    // Data is checked before output starts: a refused call leaves no half-made file behind.
    QVERIFY(!QFile::exists(out));
}

// A text that needs more lines than its box makes its row taller: the rule under it and the next row
// move down, the rule between the columns reaches the row's new bottom, the value beside stays at the top.
void TestReport::growingTexts()
{
    // The name wraps in its 80 points while the band is 14 high. The vertical line is marked to
    // stretch with the row; the horizontal one stands at the bottom of the band and has to move
    // down with it.
    Report r =
        opened(layout(QString::fromUtf8(R"(
  <detail height="14">
    <field x="0" y="2" w="80" h="10" column="Name" grow="true"/>
    <field x="90" y="2" w="60" h="10" column="Value"/>
    <line x1="85" y1="0" x2="85" y2="14" stretch="true" pen="2"/>
    <line x1="0" y1="14" x2="260" y2="14"/>
  </detail>)"),
                      QStringLiteral(R"(<page width="300" height="400" top="20" bottom="20" left="20" )"
                                     R"(right="20"/>)")));
    ReportTable t({"Name", "Value"});
    // A short row before and after the long one gives the positions to compare with: the row above
    // shows the normal height, the one below where the grown row ends.
    t.appendRow({"Short", "V1"});
    t.appendRow({"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda omega", "V2"});
    t.appendRow({"Last", "V3"});
    QVERIFY(r.setDataSource(t).ok());
    const QString file = pdfOf(r);
    PdfProbe pdf(file);
    QCOMPARE(pdf.pageCount(), 1);
    // The first and the last word of the wrapped name; the distance between them tells how far the
    // text runs.
    const QRectF alpha = pdf.wordBox(1, "alpha"), omega = pdf.wordBox(1, "omega");
    const QRectF v2 = pdf.wordBox(1, "V2"), last = pdf.wordBox(1, "Last"), v1 = pdf.wordBox(1, "V1");
    QVERIFY(!alpha.isNull() && !omega.isNull() && !last.isNull());
    QVERIFY2(omega.top() > alpha.bottom() + 10, "the long name wraps over several lines");
    QVERIFY(qAbs(v2.top() - alpha.top()) < 1);      // the value stays at the row's top
    // The short row takes the band's 14 points, so the long one begins 14 below it. A growing
    // field must not make rows taller that do not need it.
    QVERIFY(qAbs(alpha.top() - v1.top() - 14) < 1); // rows of one line keep the band's height
    // Without growth "Last" would stand 14 points under "alpha", across the lines of the wrapped
    // name.
    QVERIFY2(last.top() > omega.bottom() + 4, "the next row begins below the grown one");

    // The column rule is drawn down to the grown row's bottom, the row rule under the last line.
    const QString png = m_dir.filePath("grown");
    // 72 dots per inch again, so that the word boxes from the PDF serve as pixel positions.
    test::toolOutput("pdftoppm", {"-r", "72", "-png", "-gray", "-singlefile", file, png});
    const QImage page(png + ".png");
    QVERIFY(!page.isNull());
    auto dark = [&page](qreal x, qreal y) { return qGray(page.pixel(qRound(x), qRound(y))) < 128; };
    // The column rule stands at 20 + 85 = 105. At the height of the last word it is dark only if
    // it was drawn longer than the 14 points of the layout.
    QVERIFY(dark(105, (omega.top() + omega.bottom()) / 2));
    bool ruleUnderGrownRow = false;
    // Where exactly the row ends depends on the font's line height, so the strip between the last
    // line and the next row is searched. At x = 200 no text of either column can be mistaken for
    // the rule.
    for (qreal y = omega.bottom(); y < last.top(); y += 1)
        ruleUnderGrownRow = ruleUnderGrownRow || dark(200, y);
    QVERIFY(ruleUnderGrownRow);
}

// A text longer than a whole page goes on over the pages, between its lines: each word once, in
// order, above the page footer, the next row after its end.
void TestReport::growingTextLongerThanAPage()
{
    // The detail band is one line high, and the text needs far more than the 120 points between
    // page header and footer.
    Report r = opened(layout(QString::fromUtf8(R"(
  <pageHeader height="20"><text x="0" y="0" w="200" h="12">HEAD</text></pageHeader>
  <detail height="12"><field x="0" y="0" w="200" h="12" column="Name" grow="true"/></detail>
  <pageFooter height="20"><text x="0" y="5" w="200" h="12">FOOT</text></pageFooter>)")));
    QStringList words;
    // Each word carries its number, so the text can be checked for gaps, repeats and order.
    for (int i = 0; i < 600; ++i)
        words << QStringLiteral("w%1").arg(i);
    ReportTable t({"Name"});
    t.appendRow({"First"});
    t.appendRow({words.join(u' ')});
    t.appendRow({"After"});
    QVERIFY(r.setDataSource(t).ok());
    PdfProbe pdf(pdfOf(r));
    const int pages = pdf.pageCount();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    // The long text begins on the page of the row before it. It must use up the room there and not
    // start on a new page because it does not fit whole.
    QVERIFY(pdf.text(1).contains("First") && pdf.text(1).contains("w0"));
    QVERIFY(pdf.text(pages).contains("w599") && pdf.text(pages).contains("After"));
    // The number of the next word runs on over the pages. A word lost, printed twice or out of
    // order at a page break fails at the first place where it happens.
    int next = 0; // the word to come
    for (int page = 1; page <= pages; ++page) {
        const QRectF foot = pdf.wordBox(page, "FOOT");
        QVERIFY(!foot.isNull() && !pdf.wordBox(page, "HEAD").isNull());
        for (const PdfWord &w : pdf.words(page)) {
            // Passes over the headings and the two short rows, none of which begins with a small
            // w.
            if (!w.text.startsWith(u'w'))
                continue;
            QCOMPARE(w.text, QStringLiteral("w%1").arg(next++));
            // FOOT is placed 5 points below the top of its band, so 4 points above the word is
            // about the band's top edge: the lines have to end above the band, not merely above
            // the word.
            QVERIFY2(w.box.bottom() <= foot.top() - 4, qPrintable(w.text));
        }
    }
    // Catches a text that stops too early, which the loop alone would not notice.
    QCOMPARE(next, 600);
}

void TestReport::stylesChosenPerRow_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QVariant>("mark");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("color");
    // A condition without "equals" asks whether the column holds a mark at all. The cases below
    // fix what counts as none: null, empty, blank, "N", "no", 0 and "False"; another text or
    // number sets the style.
    const QString any = QStringLiteral(R"(<when column="Mark" bold="true" color="#b00000"/>)");
    const QString plain = QStringLiteral("#000000"), red = QStringLiteral("#b00000");
    QTest::newRow("Y") << any << QVariant("Y") << true << red;
    QTest::newRow("a mark of any other text") << any << QVariant("H") << true << red;
    QTest::newRow("a number") << any << QVariant(1) << true << red;
    QTest::newRow("empty") << any << QVariant("") << false << plain;
    QTest::newRow("null") << any << QVariant() << false << plain;
    QTest::newRow("blank") << any << QVariant("  ") << false << plain;
    QTest::newRow("N") << any << QVariant("N") << false << plain;
    QTest::newRow("no") << any << QVariant("no") << false << plain;
    QTest::newRow("0") << any << QVariant(0) << false << plain;
    QTest::newRow("False") << any << QVariant("False") << false << plain;
    const QString high = QStringLiteral(R"(<when column="Mark" equals="H" bold="true"/>)");
    // The comparison with "equals" ignores case as well.
    QTest::newRow("equals, in another case") << high << QVariant("h") << true << plain;
    QTest::newRow("equals another value") << high << QVariant("L") << false << plain;
    // The last that holds wins: colour alone over the bold of the first.
    const QString both =
        any + QStringLiteral(R"(<when column="Mark" equals="L" bold="false" color="#0000c0"/>)");
    // For "L" both conditions hold. The later one is applied over the earlier and takes back its
    // bold as well as its colour; for "H" in the next case the second does not hold and the first
    // stands.
    QTest::newRow("last of two") << both << QVariant("L") << false << QStringLiteral("#0000c0");
    QTest::newRow("first of two") << both << QVariant("H") << true << red;
    // A mark of table 2 holds for every row.
    QTest::newRow("table 2") << QStringLiteral(R"(<when table="2" column="Flag" bold="true"/>)")
                             << QVariant("") << true << plain;
}

void TestReport::stylesChosenPerRow()
{
    QFETCH(QString, when);
    QFETCH(QVariant, mark);
    QFETCH(bool, bold);
    QFETCH(QString, color);
    // The condition is nested in the second field, and the first field carries none, so the style
    // can be seen to stay with its item.
    Report r = opened(layout(QStringLiteral(R"(<detail height="14">
    <field x="0" y="0" w="80" h="12" column="Name"/>
    <field x="90" y="0" w="80" h="12" column="Value">%1</field></detail>)")
                                 .arg(when)));
    QVERIFY(r.isOpen());
    ReportTable t({"Name", "Value", "Mark"});
    t.appendRow({"Row1", "Value1", mark});
    // The second row has no mark. It shows that the choice is made anew for each row and that a
    // style does not stay on after the row that set it.
    t.appendRow({"Row2", "Value2", QVariant()});
    QVERIFY(r.setDataSource(t).ok());
    QVERIFY(r.setDataSource(ReportTable({"Flag"}, {{"Y"}}), 2).ok());
    const QList<PdfProbe::Run> runs = PdfProbe(pdfOf(r)).runs(1);
    // Runs are looked up by their text, which is different for each of the four fields printed.
    QHash<QString, PdfProbe::Run> byText;
    for (const PdfProbe::Run &run : runs)
        byText.insert(run.text, run);
    QVERIFY(byText.contains("Value1") && byText.contains("Row1"));
    QCOMPARE(byText["Value1"].bold, bold);
    QCOMPARE(byText["Value1"].color, color);
    QVERIFY(!byText["Row1"].bold); // only the item that carries the style
    // A mark from table 2 holds for the second row too, so the expectation for Value2 depends on
    // which condition is being tested.
    const bool table2 = when.contains(QLatin1String("table=\"2\""));
    QCOMPARE(byText["Value2"].bold, table2);
}

// Rows outside any group of a level that skips empty values get no header there and no gap.
void TestReport::emptyGroupsSkipped()
{
    Report r =
        opened(layout(QString::fromUtf8(R"(
  <group column="Test"><header height="14"><field x="0" y="0" w="200" h="12" column="Test"/></header></group>
  <group column="Section" skipEmpty="true">
    <header height="14"><field x="0" y="0" w="200" h="12" column="Section" prefix="SECTION "/></header>
    <footer height="14"><text x="0" y="0" w="200" h="12">ENDSECTION</text></footer></group>
  <detail height="12"><field x="10" y="0" w="200" h="12" column="Name"/></detail>)"),
                      QStringLiteral(R"(<page width="300" height="400" top="20" bottom="20" left="20" )"
                                     R"(right="20"/>)")));
    ReportTable t({"Test", "Section", "Name"});
    // The section is empty in three ways over the rows: an empty text, null and a blank. None of
    // them may print "SECTION " with nothing behind it.
    t.appendRow({"CBC", "", "Haemoglobin"});
    t.appendRow({"CBC", QVariant(), "Platelets"});
    t.appendRow({"CBC", "Differential", "Neutrophils"});
    t.appendRow({"CBC", "Differential", "Lymphocytes"});
    // The blank after "Differential" ends that section, so its footer must print before this row
    // although no new section begins.
    t.appendRow({"CBC", " ", "Remarks"});
    QVERIFY(r.setDataSource(t).ok());
    PdfProbe pdf(pdfOf(r));
    const QStringList lines = linesOf(pdf.text(1));
    QStringList simplified;
    for (const QString &l : lines)
        simplified << l.simplified();
    QCOMPARE(simplified, (QStringList{"CBC", "Haemoglobin", "Platelets", "SECTION Differential",
                                      "Neutrophils", "Lymphocytes", "ENDSECTION", "Remarks"}));
    // No room is kept for the skipped header: the first row follows the test's header at once.
    QVERIFY(qAbs(pdf.wordBox(1, "Haemoglobin").top() - pdf.wordBox(1, "CBC").top() - 14) < 1);
}

namespace {

constexpr qreal slack = 0.01;          // points: edges that touch do not overlap
constexpr qreal columnGap = 72 / 25.4; // 1 mm between texts side by side, or values run together

// The text an item always prints (a heading, a prefix, a page number at its widest), or nothing
// for a value of the data.
QString fixedText(const ReportItem &item, const ReportLayout &layout)
{
    QString text;
    switch (item.source) {
    // A literal returns at once, without prefix and suffix; the other sources run on to the
    // joining at the end.
    case ReportItem::Source::Literal:
        return item.text;
    case ReportItem::Source::Special:
        switch (item.special) {
        case ReportItem::Special::PageNumber:
        case ReportItem::Special::PageCount:
            // A text given in the layout replaces the default form and may hold placeholders; 99
            // stands for a page number of two digits.
            text = item.text.isEmpty() ? QStringLiteral("99") : item.text;
            break;
        case ReportItem::Special::PageNofM:
            text = item.text.isEmpty() ? QStringLiteral("Page 99 of 99") : item.text;
            break;
        case ReportItem::Special::PrintDate:
            text = QStringLiteral("30-Sep-2024");
            break;
        case ReportItem::Special::PrintTime:
            text = QStringLiteral("12:59 PM");
            break;
        case ReportItem::Special::Title:
            text = layout.title;
            break;
        case ReportItem::Special::RecordNumber:
            text = QStringLiteral("9999999"); // a register of a few years' rows
            break;
        }
        // "{page}" is replaced with its closing brace, so it does not touch "{pages}". The order
        // of the two calls does not matter.
        text.replace(QStringLiteral("{page}"), QStringLiteral("99")).replace(QStringLiteral("{pages}"), "99");
        return item.prefix + text + item.suffix;
    default:
        // For a value of the data only what the layout adds to it is known beforehand, so the
        // prefix and suffix are measured and the value left out.
        return item.prefix + item.suffix;
    }
}

// The size of a text at the item's font, measured at the PDF's resolution, in points.
QSizeF textSize(const ReportItem &item, const QString &text)
{
    // Font metrics depend on the device. An image of one pixel that claims 1200 dots per inch
    // (47,244 per metre) stands in for the PDF, so widths come out as they will print and not as
    // on the screen.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    const QFontMetricsF m(item.font, &device);
    // Turns device dots into points: 1200 dots are an inch, which is 72 points.
    const qreal k = 72.0 / 1200.0;
    // A wrapping text is laid out in its box's width, converted to dots, with practically
    // unlimited height. The result tells how many lines it needs; a single word wider than the box
    // still comes back too wide, so that is noticed too.
    if (item.wrap)
        return m.boundingRect(QRectF(0, 0, item.rect.width() / k, 1e6), Qt::TextWordWrap, text).size() * k;
    return QSizeF(m.horizontalAdvance(text) * k, m.height() * k);
}

// Holds the other wholly, edges included; a line has no width or no height.
bool inside(const QRectF &outer, const QRectF &inner)
{
    // The slack works outwards on all four sides, so an item drawn exactly along the edge of its
    // band or frame counts as inside despite rounding from millimetres.
    return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack &&
           inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack;
}

// Where an item prints: a fixed text where its alignment puts it in its box, anything else (a value
// of the data may fill its box) the whole box.
QRectF reach(const ReportItem &item, const ReportLayout &layout)
{
    const QRectF box = item.rect.normalized();
    // Lines, boxes, barcodes and pictures reach as far as their rectangle, and so do values of the
    // data, which may be long enough to fill it.
    if (item.kind != ReportItem::Kind::Text || item.source == ReportItem::Source::Column ||
        item.source == ReportItem::Source::Formula || item.source == ReportItem::Source::Parameter ||
        item.source == ReportItem::Source::Total)
        return box;
    const QSizeF size = textSize(item, fixedText(item, layout));
    // A heading 30 points wide in a box from 0 to 100 reaches from 70 to 100 when aligned right
    // and from 35 to 65 when centred. Without this, two boxes that touch would count as crowded
    // even when their texts stand far apart.
    qreal x = box.left();
    if (item.align & Qt::AlignRight)
        x = box.right() - size.width();
    else if (item.align & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    return QRectF(x, box.top(), size.width(), box.height());
}

// Side by side (sharing height) closer than a column gap.
bool crowded(const QRectF &a, const QRectF &b)
{
    const bool sideBySide = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) > slack;
    // The gap between the nearer edges, whichever rectangle is on the left; it is negative when
    // they overlap. With a column gap of 2.83 points, texts ending at 50 and beginning at 52 are
    // crowded, and at 53 they are not.
    const qreal apart = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
    return sideBySide && apart < columnGap - slack;
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    // Both directions must exceed the slack: rectangles that share an edge have a common area
    // without width or height. Rectangles apart from each other give an empty one.
    const QRectF common = a.intersected(b);
    return common.width() > slack && common.height() > slack;
}

// A line crosses a box when it runs through its inside; one along an edge only touches it.
bool crosses(const QRectF &line, const QRectF &box)
{
    // A line's rectangle has no width or no height, and its ends may be given in either direction.
    // An intersection would be empty for it, so the spans are compared instead. A horizontal line
    // at 10 does not cross a box from 0 to 10, since 10 is not less than 10 - 0.01.
    const QRectF span = QRectF(line.topLeft(), line.bottomRight()).normalized();
    const bool across = span.right() > box.left() + slack && span.left() < box.right() - slack;
    const bool down = span.bottom() > box.top() + slack && span.top() < box.bottom() - slack;
    return across && down;
}

// Names an item for a message by the first thing that identifies it: kind for lines and boxes,
// then column, then name, then its fixed text in quotes. Places are given in millimetres with one
// decimal.
QString describe(const ReportItem &item, const ReportLayout &layout)
{
    QString what;
    if (item.kind == ReportItem::Kind::Line)
        what = QStringLiteral("line");
    else if (item.kind == ReportItem::Kind::Box)
        what = QStringLiteral("box");
    else if (!item.column.isEmpty())
        what = item.column;
    else if (!item.name.isEmpty())
        what = item.name;
    else
        what = QLatin1Char('"') + fixedText(item, layout) + QLatin1Char('"');
    return QStringLiteral("%1 at %2,%3 mm")
        .arg(what)
        .arg(item.rect.x() * 25.4 / 72, 0, 'f', 1)
        .arg(item.rect.y() * 25.4 / 72, 0, 'f', 1);
}

} // namespace

void TestReport::shippedLayoutsDoNotOverlap_data()
{
    QTest::addColumn<QString>("file");
    const QDir folder(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports"));
    const QStringList files = folder.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    // Guards against a wrong folder: with no files found the test would have no rows and nothing
    // would be checked.
    QVERIFY(files.size() >= 10);
    // One test row per file, read from the folder, so a layout added there is checked without any
    // change here.
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << folder.filePath(name);
}

// Within a band, the boxes of texts, fields, barcodes and pictures share no space, what they print
// stands at least a column gap from what prints beside it, the text an item always prints fits its
// box, and no line runs through one; every item stays inside its band and the printable width.
// Boxes are frames and shaded strips: what they hold lies wholly inside them, and lines may divide
// them or run along their edges. What a field prints depends on the data, so it counts by its box.
void TestReport::shippedLayoutsDoNotOverlap()
{
    QFETCH(QString, file);
    Report r = opened(file);
    QVERIFY(r.isOpen());
    const ReportLayout &l = r.layout();
    // The exact size: sizes in points are rounded to whole ones.
    const QSizeF paper = l.pageSize.size(QPageSize::Millimeter) * (72 / 25.4);
    // The page size is stored upright, so for a landscape layout the height of the paper is the
    // width to print on.
    const qreal pageWidth = l.orientation == QPageLayout::Landscape ? paper.height() : paper.width();
    // On a label sheet the detail band is one label, and its items have to stay inside the label's
    // width, not the page's.
    const qreal width = l.labels.active() ? l.labels.width : pageWidth - l.leftMargin - l.rightMargin;
    QStringList faults;
    if (l.labels.active()) {
        // A sheet whose labels reach past the margins loses its last row or column at the edge.
        const qreal pageHeight = l.orientation == QPageLayout::Landscape ? paper.width() : paper.height();
        const ReportLabelSheet &s = l.labels;
        // Labels have one gap fewer than their number: three of 80 points with gaps of 10 need 3 x
        // 80 + 2 x 10 = 260. The page header takes its height from the room for the rows, and the
        // page footer is deducted below.
        const qreal across = s.across * s.width + (s.across - 1) * s.gapX;
        const qreal down = l.pageHeader.height + s.down * s.height + (s.down - 1) * s.gapY;
        if (across > pageWidth - l.leftMargin - l.rightMargin + slack)
            faults << QStringLiteral("%1 labels across need %2 mm")
                          .arg(s.across)
                          .arg(across * 25.4 / 72, 0, 'f', 1);
        if (down > pageHeight - l.topMargin - l.bottomMargin - l.pageFooter.height + slack)
            faults
                << QStringLiteral("%1 labels down need %2 mm").arg(s.down).arg(down * 25.4 / 72, 0, 'f', 1);
    }
    QList<const ReportBand *> bands{&l.reportHeader, &l.pageHeader, &l.detail, &l.reportFooter,
                                    &l.pageFooter};
    // Groups have bands of their own, which follow the same rules as the five fixed ones.
    for (const ReportGroup &g : l.groups)
        bands << &g.header << &g.footer;
    for (const ReportBand *band : bands) {
        // Items are placed relative to their band, so the band's own area starts at 0, 0.
        const QRectF room(0, 0, width, band->height);
        auto frame = [](const ReportItem &item) {
            return item.kind == ReportItem::Kind::Box || item.kind == ReportItem::Kind::Line;
        };
        for (const ReportItem &item : band->items) {
            const QRectF box = item.rect.normalized();
            if (!inside(room, box))
                faults << describe(item, l) + QStringLiteral(" reaches out of its band");
            if (item.kind != ReportItem::Kind::Text)
                continue;
            // Measures what the layout itself guarantees to print. For a field that is its prefix
            // and suffix: a caption that fills the box alone would leave no room for a value.
            const QSizeF needed = textSize(item, fixedText(item, l));
            if (needed.width() > box.width() + slack || needed.height() > box.height() + slack)
                faults << describe(item, l) + QStringLiteral(" needs %1 x %2 mm")
                                                  .arg(needed.width() * 25.4 / 72, 0, 'f', 1)
                                                  .arg(needed.height() * 25.4 / 72, 0, 'f', 1);
        }
        // Each pair is looked at once, with the second item after the first; the checks below give
        // the same answer in either order.
        for (qsizetype i = 0; i < band->items.size(); ++i) {
            for (qsizetype j = i + 1; j < band->items.size(); ++j) {
                const ReportItem &a = band->items[i], &b = band->items[j];
                const QRectF ra = a.rect.normalized(), rb = b.rect.normalized();
                bool fault = false;
                // Two lines, or a line and a box, may meet in any way. Two boxes have to be apart
                // or one wholly inside the other, since a partial overlap is no frame around
                // anything.
                if (frame(a) && frame(b)) {
                    // Lines divide frames; frames nest.
                    if (a.kind == ReportItem::Kind::Box && b.kind == ReportItem::Kind::Box)
                        fault = overlaps(ra, rb) && !inside(ra, rb) && !inside(rb, ra);
                } else if (frame(a) || frame(b)) {
                    // One of the two is a frame and the other has content. A line must not run
                    // through the content; a box must either hold it whole or leave it alone, as
                    // an edge through a text would strike it out.
                    const ReportItem &f = frame(a) ? a : b;
                    const QRectF &fr = frame(a) ? ra : rb, &other = frame(a) ? rb : ra;
                    fault = f.kind == ReportItem::Kind::Line ? crosses(f.rect, other)
                                                             : overlaps(fr, other) && !inside(fr, other);
                } else {
                    // Two items with content. Their boxes may not overlap, and what they are sure
                    // to print has to keep the column gap even where the boxes themselves only
                    // touch.
                    fault = overlaps(ra, rb) || crowded(reach(a, l), reach(b, l));
                }
                if (fault)
                    faults << describe(a, l) + QStringLiteral(" runs into ") + describe(b, l);
            }
        }
    }
    // The faults are collected over the whole layout and shown together, so a layout can be put
    // right in one go.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// A sheet taller than the page between the program's margins: the rows that do not fit whole go to the
// next page instead of being cut at the edge.
void TestReport::labelSheetKeepsWholeLabels()
{
    Report r = opened(layout(QString::fromUtf8(R"(
  <labels across="2" down="4" width="100" height="60" gapX="10" gapY="0"/>
  <detail><field x="2" y="2" w="90" h="12" column="Name"/><field x="2" y="40" w="90" h="12" column="Tail"/></detail>)")));
    ReportTable t({"Name", "Tail"});
    for (int i = 1; i <= 8; ++i)
        t.appendRow({QStringLiteral("L%1").arg(i), QStringLiteral("T%1").arg(i)});
    QVERIFY(r.setDataSource(t).ok());
    // Four rows of 60 points need 240, and 180 remain under the top margin. Three rows of two
    // labels make six to a page, so the eight rows need a second page with two.
    r.setTopMargin(20 * 20); // 20 pt: three rows of 60 pt fit on the 200 pt page, not four
    r.setBottomMargin(0);
    PdfProbe pdf(pdfOf(r));
    QCOMPARE(pdf.pageCount(), 2);
    for (int i = 1; i <= 6; ++i) {
        // The lower field of each label is checked, as the bottom of a label is what a cut at the
        // paper's edge would take away. In the third row it starts at 20 + 120 + 40 = 180 points.
        const QRectF tail = pdf.wordBox(1, QStringLiteral("T%1").arg(i));
        QVERIFY2(!tail.isNull() && tail.bottom() <= 200, qPrintable(QString::number(i)));
    }
    QVERIFY(pdf.wordBox(1, "L7").isNull());
    QVERIFY(!pdf.wordBox(2, "L7").isNull() && !pdf.wordBox(2, "T8").isNull());
}

void TestReport::listCutWithItsMark_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const QString twoLines = QStringLiteral(R"(w="100" h="22" wrap="true")");
    QTest::newRow("fits whole") << twoLines << "CBC, ESR, CRP"
                                << "Tests : CBC, ESR, CRP";
    // Eleven names, of which three fit before the mark: 11 - 3 = 8. The mark needs room itself, so
    // the number of names is chosen with the mark in place, not by filling the box first.
    QTest::newRow("cut after the items that fit")
        << twoLines << "CBC, ESR, CRP, WIDAL, HBA1C, FERRITIN, LIPID, THYROID, URINE, STOOL, CALCIUM"
        << "Tests : CBC, ESR, CRP, +8 more";
    QTest::newRow("one line") << QStringLiteral(R"(w="150" h="11")")
                              << "CBC, ESR, CRP, WIDAL, HBA1C, FERRITIN"
                              << "Tests : CBC, ESR, CRP, +3 more";
    // When the first name alone is too wide nothing of the list is printed and the mark counts
    // both names. A name is not cut, since half of one could be read as another test.
    QTest::newRow("not even one item")
        << QStringLiteral(R"(w="100" h="11")") << "GLYCOSYLATEDHAEMOGLOBINBYHPLC, ESR"
        << "Tests : +2 more";
    // The blank piece behind the last separator is no item: it is neither printed nor counted, and
    // the separator goes too.
    QTest::newRow("a separator after the last") << twoLines << "CBC, ESR, "
                                                << "Tests : CBC, ESR";
    // Without a value the prefix is left out as well, so no lone caption stands on the paper.
    QTest::newRow("empty") << twoLines << ""
                           << "";
}

void TestReport::listCutWithItsMark()
{
    QFETCH(QString, attributes);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QStringList outside;
    // "{n}" in the attribute is where the number of names left out is filled in.
    QCOMPARE(printedField(QStringLiteral(R"(<field x="0" y="0" %1 size="9" column="Values" prefix="Tests : "
        more="+{n} more"/>)")
                              .arg(attributes),
                          QStringLiteral("Values"), value, outside),
             expected);
    // What is printed stays inside the box.
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u' ')));
}

void TestReport::textCutWithItsMark_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const QString oneLine = QStringLiteral(R"(w="120" h="11")");
    const QString twoLines = QStringLiteral(R"(w="120" h="22" wrap="true")");
    QTest::newRow("fits whole") << oneLine << "Asha Rao"
                                << "Name : Asha Rao";
    // The next word would not fit with the ellipsis behind it, so the text ends after a whole
    // word.
    QTest::newRow("one line, after the last whole word")
        << oneLine << "Venkatalakshmi Subramaniam Iyer Ramachandran"
        << "Name : Venkatalakshmi\u2026";
    // The cut falls on the second line; the first wraps as usual and carries no mark.
    QTest::newRow("two lines") << twoLines
                               << "Venkatalakshmi Subramaniam Iyer Ramachandran Krishnamurthy Gopalakrishnan"
                               << "Name : Venkatalakshmi Subramaniam Iyer\u2026";
    // A short first word and a long second: the cut after the first would leave most of the box empty.
    QTest::newRow("one line, inside a long second word")
        << oneLine << "Dr. Venkataraghavan-Narayanaswamy Pillai"
        << "Name : Dr. Venkatarag\u2026";
    // Not even the first word fits, so it has to be broken; the prefix stays whole.
    QTest::newRow("a word wider than the box")
        << QStringLiteral(R"(w="70" h="11")") << "Venkatalakshmisubramaniam"
        << "Name : Venk\u2026";
    QTest::newRow("empty") << oneLine << ""
                           << "";
}

// A text that does not fit its box prints the words that fit and the mark, inside the box.
void TestReport::textCutWithItsMark()
{
    QFETCH(QString, attributes);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QStringList outside;
    // The ellipsis is put in through arg() because a raw string would keep the escape as six plain
    // characters.
    QCOMPARE(printedField(QStringLiteral(R"(<field x="0" y="0" %1 size="9" column="Name" prefix="Name : "
        cut="%2"/>)")
                              .arg(attributes, QStringLiteral("\u2026")),
                          QStringLiteral("Name"), value, outside),
             expected);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u' ')));
}

void TestReport::textsHiddenPerRow_data()
{
    QTest::addColumn<QVariant>("discount");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a concession") << QVariant(20.0) << true;
    // The same zero comes as a number here and as text in the next case. The condition compares
    // with "0" and has to recognise both, since a database may hand over either.
    QTest::newRow("none") << QVariant(0.0) << false;
    QTest::newRow("none, as text") << QVariant("0") << false;
    // Half a unit is not zero; a comparison after conversion to a whole number would hide it.
    QTest::newRow("a fraction") << QVariant(0.5) << true;
}

// A look that hides takes the caption and the amount away together, and only for its row.
void TestReport::textsHiddenPerRow()
{
    QFETCH(QVariant, discount);
    QFETCH(bool, shown);
    // One condition is put into both the caption and the amount, so that they can disappear
    // together; the arg() call below fills both places.
    const QString hide = QStringLiteral(R"(<when column="Discount" equals="0" hide="true"/>)");
    Report r = opened(layout(QStringLiteral(R"(<detail height="14">
    <field x="0" y="0" w="60" h="12" column="Name"/>
    <text x="70" y="0" w="60" h="12">Concession%1</text>
    <field x="140" y="0" w="50" h="12" column="Discount" format="0.00">%1</field></detail>)")
                                 .arg(hide)));
    QVERIFY(r.isOpen());
    ReportTable t({"Name", "Discount"});
    t.appendRow({"First", discount});
    t.appendRow({"Second", 5.0});
    QVERIFY(r.setDataSource(t).ok());
    const QString text = PdfProbe(pdfOf(r)).text(1).simplified();
    // Splits the page's text at the second row's name: what stands before belongs to the first
    // row, what follows to the second. The second row has a discount in each case and must show
    // both parts, whatever happened to the first.
    const QString first = text.section(QStringLiteral("Second"), 0, 0);
    QCOMPARE(first.contains(QLatin1String("Concession")), shown);
    QVERIFY2(text.section(QStringLiteral("Second"), 1).contains(QLatin1String("Concession 5.00")),
             qPrintable(text));
}

namespace {

// Thirty different names without blanks. Each prints as one word, so the words read back from a
// PDF can be matched with this list and counted.
const QStringList longList{"CBC",   "ESR",  "CRP",      "WIDAL",   "HBA1C",     "FBS",      "PPBS",   "LFT",
                           "KFT",   "TSH",  "T3",       "T4",      "LIPID",     "URINE",    "STOOL",  "HIV",
                           "HBSAG", "VDRL", "RAFACTOR", "ASO",     "CALCIUM",   "FERRITIN", "VITB12", "VITD3",
                           "PTINR", "APTT", "BTCT",     "MPSMEAR", "DENGUENS1", "CF"};

// How long the names run: as a busy laboratory's data has them, or as long as the boxes of the
// registration and the masters take them (a 71-character patient, a 67-character doctor of the
// doctor master, a 61-character centre, a 58-character test) with amounts of nine digits.
enum class Names { Long, Longest };

// A value as a busy laboratory's data has it at its longest, by the column's name.
QVariant longValue(const QString &column, int row, double amount, Names names = Names::Long)
{
    // The column's name in lower case is tested against parts of names from top to bottom, and the
    // first match decides. The order of the tests is therefore part of their meaning; a new one
    // has to go before any more general test that would catch its columns.
    const QString c = column.toLower();
    auto has = [&c](std::initializer_list<const char *> parts) {
        return std::any_of(parts.begin(), parts.end(),
                           [&c](const char *p) { return c.contains(QLatin1String(p)); });
    };
    const bool longest = names == Names::Longest;
    // These columns get the list of test names, the value that the layouts cut with a mark.
    if (c == u"values" || c == u"test_alias")
        return longList.join(QStringLiteral(", "));
    if (has({"date"}))
        return QDateTime(QDate(2025, 9, 27), QTime(16, 46));
    // Amounts come before the test for ids below, because a name that ends in "paid" also ends in
    // "id" and would otherwise get a serial number. Three more kinds of column count as amounts
    // when the longest values are asked for.
    if (has({"amount", "rate", "fee", "balance", "discount", "paid", "charges", "amt", "received"}) ||
        (longest && has({"emergency", "concession", "total"})))
        return amount;
    // Seven digits, and different for each row, as ids are after years of use.
    if (c.endsWith(u"id") || c == u"labno")
        return 1000000 + row;
    if (has({"age"}))
        return QStringLiteral("105 Yrs");
    if (has({"gender", "sex"}))
        return QStringLiteral("Female");
    if (has({"address1"}))
        return QStringLiteral("Plot 14, Shivaji Nagar");
    if (has({"address2"}))
        return QStringLiteral("Near Jangli Maharaj Road");
    // Stands before the test that catches "country" in general, which gives a much longer text.
    if (c == u"company_country")
        return QStringLiteral("India");
    if (has({"postalcode", "pincode"}))
        return QStringLiteral("411005");
    if (has({"email", "country"}))
        return QStringLiteral("reports@sunrisepathology.example");
    if (has({"tel", "mobile", "phone"}))
        return QStringLiteral("020-25531234");
    if (has({"qualification", "degree"}))
        return QStringLiteral("MD Pathology, DNB");
    if (has({"city"}))
        return QStringLiteral("Pimpri-Chinchwad");
    if (has({"company_name"}))
        return QStringLiteral("Sunrise Pathology and Diagnostic Laboratory");
    if (c == u"doc1" || c == u"doc2" || has({"doctor_name", "doctorname", "pathologist"}))
        return longest ? QStringLiteral("Dr Sunita Deshpande-Kulkarni (MD Pathology, DNB, FRCPath, PhD Pune)")
                       : QStringLiteral("Dr Sunita Deshpande (MD Pathology, DNB)");
    if (has({"center_name", "centre", "collection_center"}))
        return longest ? QStringLiteral("Shivaji Nagar Collection Centre Annexe, Jangli Maharaj Road P")
                       : QStringLiteral("Shivaji Nagar Collection Centre Annexe");
    if (has({"patient_name", "employee_name"}) || c == u"name")
        return longest
                   ? QStringLiteral("Venkatalakshmi Subramaniam Iyer Ramachandran Krishnamurthy Gopalakrishn")
                   : QStringLiteral("Venkatalakshmi Subramaniam Iyer");
    if (has({"testmst_name", "testname"}))
        return longest ? QStringLiteral("Glycosylated Haemoglobin (HbA1c) by HPLC, Whole Blood EDTA")
                       : QStringLiteral("Glycosylated Haemoglobin (HbA1c) by HPLC");
    if (has({"alias", "patient_address2"}))
        return QStringLiteral("HBA1CHPLC");
    // A result out of its range: the mark beside it.
    if (c == u"abnormalflag")
        return QStringLiteral("H");
    if (c == u"abnormalmark")
        return QStringLiteral("Y");
    // A column that matches nothing above gets a short word, so that it prints something without
    // being the reason for a fault.
    return QStringLiteral("Pune");
}

// Words a primitive may print over: its box, and the room a mark of several words needs. The boxes
// are the layout's; a layout shrunk to its paper prints them `scale` as large.
bool heldBySomeText(const QRectF &word, const std::vector<PagePrimitive> &items, qreal scale)
{
    for (const PagePrimitive &p : items) {
        // The document keeps the layout's own coordinates, while words read from the PDF are on
        // the shrunk page. At a scale of 0.7 a box from 100 to 200 is compared as 70 to 140.
        const QRectF box(p.rect.topLeft() * scale, p.rect.size() * scale);
        // The word has to lie wholly in a single text's box, widened by three quarters of a point
        // for glyphs that stand out a little. Lying partly in two neighbouring boxes is not
        // enough.
        if ((p.kind == PagePrimitive::Kind::Text || p.kind == PagePrimitive::Kind::RichText) &&
            box.adjusted(-0.75, -0.75, 0.75, 0.75).contains(word))
            return true;
    }
    return false;
}

// Binds rows of long values to the tables the layout names (`rows` to table 1, one to the others)
// and sets its formulas the same way; the tables as bound.
std::array<ReportTable, 3> bindLongValues(Report &r, int rows, double amount, Names names)
{
    // The sample tables are used for their columns: they tell which ones the layout needs. Their
    // rows are replaced by the long values.
    std::array<ReportTable, 3> tables = ReportSampleData::tables(r.layout());
    for (int t = 0; t < 3; ++t) {
        const QStringList columns = tables[std::size_t(t)].columns();
        // A table without columns is not used by this layout and stays unbound.
        if (columns.isEmpty())
            continue;
        ReportTable filled(columns);
        for (int row = 0; row < (t == 0 ? rows : 1); ++row) {
            QVariantList values;
            for (const QString &c : columns)
                values << longValue(c, row, amount, names);
            filled.appendRow(values);
        }
        // Tables are numbered from 1 in the report and from 0 in the array. A failure ends the
        // run, because the checks after it would look at a report without its data.
        if (!r.setDataSource(filled, t + 1).ok())
            qFatal("table %d of %s does not bind", t + 1, qPrintable(r.fileName()));
        // Kept as bound, so that a caller can ask which columns the layout has.
        tables[std::size_t(t)] = filled;
    }
    // A label printed from the values the program sets.
    for (const QString &name : r.layout().formulaNames) {
        const QVariant v = longValue(name, 0, amount, names);
        // A formula takes text, so a date is written out first, here as 27-Sep-2025.
        if (!r.setFormula(name, v.typeId() == QMetaType::QDateTime ? v.toDate().toString(u"dd-MMM-yyyy")
                                                                   : v.toString())
                 .ok())
            qFatal("formula %s of %s cannot be set", qPrintable(name), qPrintable(r.fileName()));
    }
    return tables;
}

} // namespace

// Needs a report that has been rendered. It prints two pages to a PDF of its own, reads the words
// back and checks each against the boxes of the rendered page, so the layout's intention and the
// ink on the paper are compared with each other. A report of 100,001 rows can be tested in this
// way without printing the pages between.
QStringList TestReport::firstAndLastPageFaults(Report &r, QList<QList<PdfWord>> *pageWords)
{
    const ReportDocument *doc = r.document();
    // Returned as a fault, so that a caller expecting an empty list fails and does not take an
    // unrendered report for a good one.
    if (!doc)
        return {QStringLiteral("not rendered")};
    const int last = int(doc->pages.size()) - 1;
    // The first and the last page alone, written as the PDF output writes them.
    const QString pdf = m_dir.filePath(QStringLiteral("long%1.pdf").arg(++m_serial));
    {
        // The block ends the painter and then the writer, in the reverse order of their creation.
        // The PDF is complete only after that, and the probe below has to read a finished file.
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        writer.setPageLayout(r.pageLayout());
        QPainter painter(&writer);
        // The page is painted in points; the factor of 1200 / 72, about 16.7, turns them into the
        // writer's dots.
        r.paintPage(painter, 0, 1200.0 / 72);
        // A report of one page has the same first and last page, which is painted and checked
        // once.
        if (last > 0) {
            writer.newPage();
            r.paintPage(painter, last, 1200.0 / 72);
        }
    }
    const QSizeF page = r.pageSizePoints();
    PdfProbe probe(pdf);
    QStringList faults;
    // Indexes of the pages in the document. In the small PDF they are pages 1 and 2, so a report
    // of 50 pages has its index 49 on page 2; the messages give the number in the report.
    const QList<int> pages = last > 0 ? QList<int>{0, last} : QList<int>{0};
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const std::vector<PagePrimitive> &items = doc->pages[std::size_t(pages[i])].items;
        QList<PdfWord> words = probe.words(int(i) + 1);
        // Over another: two words that share ink (a name run into "Age / Sex", amounts run together).
        std::sort(words.begin(), words.end(),
                  [](const PdfWord &a, const PdfWord &b) { return a.box.top() < b.box.top(); });
        for (qsizetype a = 0; a < words.size(); ++a) {
            // The words are sorted by their top edge, so the inner loop can stop at the first word
            // that begins below the bottom of the current one: those after it begin at least as
            // low. This keeps a full page from comparing each word with all others.
            for (qsizetype b = a + 1; b < words.size() && words[b].box.top() < words[a].box.bottom(); ++b) {
                const QRectF common = words[a].box.intersected(words[b].box);
                // Neighbouring boxes may touch or overlap by a hair; more than half a point in
                // both directions means letters on letters.
                if (common.width() > 0.5 && common.height() > 0.5)
                    faults << QStringLiteral("page %1: \"%2\" over \"%3\"")
                                  .arg(pages[i] + 1)
                                  .arg(words[a].text, words[b].text);
            }
        }
        for (const PdfWord &w : std::as_const(words)) {
            // A word off the paper is reported as that alone. The second test is for words on the
            // paper that have left the text that printed them.
            if (!QRectF(QPointF(0, 0), page).contains(w.box))
                faults << QStringLiteral("page %1: \"%2\" off the page").arg(pages[i] + 1).arg(w.text);
            else if (!heldBySomeText(w.box, items, doc->scale))
                faults << QStringLiteral("page %1: \"%2\" outside its column at %3,%4 mm")
                              .arg(pages[i] + 1)
                              .arg(w.text)
                              .arg(w.box.left() * 25.4 / 72, 0, 'f', 1)
                              .arg(w.box.top() * 25.4 / 72, 0, 'f', 1);
        }
        // The caller gets the words sorted from top to bottom, not in reading order.
        if (pageWords)
            *pageWords << words;
    }
    return faults;
}

void TestReport::shippedLayoutsKeepLongTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("amount"); // of each row
    QTest::addColumn<bool>("longest");  // the longest names the boxes take, and nine-digit amounts
    const QDir folder(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports"));
    // Adds a row named after its file. The longest names are left off unless asked for.
    auto row = [&folder](const char *name, int rows, double amount, bool longest = false) {
        QTest::newRow(name) << folder.filePath(QString::fromLatin1(name)) << rows << amount << longest;
    };
    // Grand totals of eight digits: a year of a busy laboratory's registrations.
    for (const char *name :
         {"rptDailyRegister.rpt", "rptDailyCollectionReport.rpt", "rptCollectionCenterRegister.rpt",
          "rptPatientWise.rpt", "rptWorkSheet.rpt", "rptResultRegister.rpt", "rptCollectionRegister.rpt",
          "rptTestCount.rpt", "rptPendingTestRegister.rpt", "rptRateList.rpt"})
        row(name, 100001, 500);
    // The summary and the reference charges of a large laboratory's period: nine-digit totals.
    for (const char *name :
         {"rptPatientSummary.rpt", "rptDoctorWise.rpt", "rptTestDoctorWise.rpt", "rptDoctorSummary.rpt",
          "rptTestDoctorSummary.rpt", "rptAccountS.rpt", "rptAccountSummary.rpt"})
        row(name, 100001, 5000, true);
    // A long list on every label of a sheet and a half.
    row("RptPatientsLabel.rpt", 32, 1850.5, true);
    row("RptDoctorsLabel.rpt", 32, 1850.5, true);
    // The patient's own papers: forty tests of an eight-digit rate, so that the totals have nine.
    row("rptInvoice.rpt", 40, 24000000, true);
    row("rptPathalogyBill.rpt", 40, 24000000, true);
    // These papers show a single payment, so the amount itself has the nine digits.
    row("rptInvoice_Bal.rpt", 1, 987654321.5, true);
    row("rptInvoice_Refund.rpt", 1, 987654321.5, true);
    row("rptEnvelopPatient.rpt", 1, 100, true);
    row("rptlabel.rpt", 3, 100, true);
    row("rptLabel.rpt", 1, 100, true);
    // Result reports: the names of the patient, the doctor and the centre over the dates beside them.
    for (const char *name : {"FORMAT01.rpt", "FORMAT02.rpt", "FORMAT03.rpt", "FORMAT15.rpt", "FORMATXRAY.rpt",
                             "rptBioChem.rpt", "rptTOG.rpt"})
        row(name, 24, 100, true);
    // The account book of a large laboratory's year: totals of nine digits beside their labels.
    QTest::newRow("rptDailyCollectionReport.rpt, nine digits")
        << folder.filePath(QStringLiteral("rptDailyCollectionReport.rpt")) << 40001 << 4909.565 << false;
}

// Every word of the first and the last page lies inside the box of the text that printed it and
// inside the page, over no other word, and a list prints whole or with the number of what it leaves
// out.
void TestReport::shippedLayoutsKeepLongTexts()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(double, amount);
    QFETCH(bool, longest);
    Report r = opened(file);
    QVERIFY(r.isOpen());
    // The tables as bound are kept to find out below whether this layout prints the list of tests.
    const std::array<ReportTable, 3> tables =
        bindLongValues(r, rows, amount, longest ? Names::Longest : Names::Long);
    QVERIFY(r.setPaperSize(9).ok());
    // Rendering comes before the check of the pages, which reads the finished document and does
    // not start one itself.
    QVERIFY(r.render().ok());
    QList<QList<PdfWord>> words;
    const QStringList faults = firstAndLastPageFaults(r, &words);
    QSet<QString> listWords;
    bool marked = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (const PdfWord &w : std::as_const(words[i])) {
            // In the list each name but the last has its comma attached, "CBC,", so it is taken
            // off before the comparison. The set counts a name once even if several rows print it.
            const QString bare = QString(w.text).remove(u',');
            if (i == 0 && longList.contains(bare))
                listWords.insert(bare);
            // The word "more" belongs to the mark that a shortened list ends with.
            marked = marked || w.text == u"more";
        }
    }
    const bool hasList = tables[0].columnIndex(QStringLiteral("Values")) >= 0 ||
                         tables[0].columnIndex(QStringLiteral("TEST_ALIAS")) >= 0;
    // A list may be shortened if it says so. Without a mark all thirty names have to be on the
    // first page; otherwise some were dropped silently.
    if (hasList && !marked)
        QVERIFY2(listWords.size() == longList.size(), qPrintable(QStringList(listWords.values()).join(u' ')));
    // The first thirty faults are enough to see a pattern: a column that is too narrow repeats the
    // same fault in each row.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 30).join(u'\n')));
    // Seven-digit record numbers are whole on the last page.
    if (rows > 99999 && r.layout().detail.items.size() > 0) {
        QString lastText;
        for (const PdfWord &w : std::as_const(words.last()))
            lastText += w.text + u' ';
        // Only layouts with a record number in the detail band are checked. The last row's number
        // equals the number of rows, so 100001 has to appear uncut on the last page.
        for (const ReportItem &item : r.layout().detail.items)
            if (item.source == ReportItem::Source::Special &&
                item.special == ReportItem::Special::RecordNumber)
                QVERIFY2(lastText.contains(QString::number(rows)), qPrintable(lastText.left(2000)));
    }
}

void TestReport::namesCutBetweenWholeCharacters_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    // One word each, so that a box cuts or breaks inside it: syllables with their vowel signs, a
    // name run into emoji, one word of 120 letters.
    const QString devanagari = QStringLiteral("सीतारामानाथाबाबूलालाजी").repeated(3);
    // Each emoji takes two UTF-16 units, so a cut at an odd distance behind the 25 letters would
    // split one.
    const QString emoji =
        QStringLiteral("Venkatalakshmisubramaniam") + QStringLiteral("\U0001F600").repeated(40);
    // Five times 25 letters, cut to 120. There is no blank at which the line could break.
    const QString word = QStringLiteral("Venkatalakshmisubramaniam").repeated(5).left(120);
    const QDir folder(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports"));
    for (const char *file :
         {"rptInvoice.rpt", "rptInvoice_Bal.rpt", "rptInvoice_Refund.rpt", "rptEnvelopPatient.rpt",
          "rptlabel.rpt", "rptLabel.rpt", "RptPatientsLabel.rpt"}) {
        const QString path = folder.filePath(QString::fromLatin1(file));
        // Layouts and names are combined, and the row's name holds both, so a failure tells which
        // script on which paper.
        QTest::addRow("%s, Devanagari", file) << path << devanagari;
        QTest::addRow("%s, emoji", file) << path << emoji;
        QTest::addRow("%s, one long word", file) << path << word;
    }
}

// A patient's name on the papers printed for the patient prints whole, broken inside its box, or as
// whole characters followed by the mark: never half a syllable or half a surrogate pair, never a
// word out of its box or off the page.
void TestReport::namesCutBetweenWholeCharacters()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    Report r = opened(file);
    QVERIFY(r.isOpen());
    // Only the patient's name is replaced by the name under test; the other columns keep their
    // usual long values, so the name is cut among realistic neighbours.
    auto valueOf = [&name](const QString &column) -> QVariant {
        if (column.compare(u"PATIENT_Name", Qt::CaseInsensitive) == 0 || column == u"Name")
            return name;
        return longValue(column, 0, 100);
    };
    std::array<ReportTable, 3> tables = ReportSampleData::tables(r.layout());
    for (int t = 0; t < 3; ++t) {
        const QStringList columns = tables[std::size_t(t)].columns();
        if (columns.isEmpty())
            continue;
        QVariantList values;
        for (const QString &c : columns)
            values << valueOf(c);
        QVERIFY(r.setDataSource(ReportTable(columns, {values}), t + 1).ok());
    }
    for (const QString &formula : r.layout().formulaNames) {
        const QVariant v = valueOf(formula);
        QVERIFY(r.setFormula(formula, v.typeId() == QMetaType::QDateTime ? v.toDate().toString(u"dd-MMM-yyyy")
                                                                         : v.toString())
                    .ok());
    }
    QVERIFY(r.setPaperSize(9).ok());
    // The export also renders, so the document read below is the one that was written to the PDF.
    const QString pdf = pdfOf(r);
    QVERIFY(!pdf.isEmpty());
    const std::vector<PagePrimitive> &items = r.document()->pages.front().items;
    const QSizeF page = r.pageSizePoints();
    QList<PdfWord> words = PdfProbe(pdf).words(1);
    // What the PDF can give back: its text map holds no characters beyond the first plane.
    auto readable = [](QString text) {
        text.removeIf([](QChar c) { return c.isSpace() || c.isSurrogate() || c == QChar::LineSeparator; });
        return text;
    };
    // Finds the places between what a reader sees as single characters: a syllable's vowel sign
    // belongs to its letter, and both halves of a surrogate pair belong together.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    int printed = 0;
    for (const PagePrimitive &p : items) {
        // Looks for the texts that print the name, known by its first six units. A text with
        // something before the name is passed over here and still checked for its place at the
        // end.
        if (p.kind != PagePrimitive::Kind::Text || !p.text.startsWith(name.left(6)))
            continue;
        ++printed;
        // Where the engine broke the name inside its box it put a line separator. Without these,
        // and without the mark at the end, what is left has to be the beginning of the name,
        // unchanged.
        QString shown = QString(p.text).remove(QChar::LineSeparator);
        if (shown.endsWith(u'…'))
            shown.chop(1);
        QVERIFY2(name.startsWith(shown), qPrintable(p.text));
        // A boundary is required at the length that was printed. In the emoji name 25 and 27 are
        // boundaries and 26 is not, as it lies inside the first pair.
        characters.setPosition(shown.size());
        QVERIFY2(characters.isAtBoundary(),
                 qPrintable(QStringLiteral("cut inside a character after %1 of %2: %3")
                                .arg(shown.size())
                                .arg(name.size())
                                .arg(p.text.right(8))));
        // Joins the words whose centre lies in this text's box. The name can be spread over
        // several lines, and their pieces together must give the text of the document again.
        QString readBack;
        for (const PdfWord &w : std::as_const(words))
            if (p.rect.adjusted(-0.75, -0.75, 0.75, 0.75).contains(w.box.center()))
                readBack += w.text;
        QCOMPARE(readable(readBack), readable(p.text));
    }
    // Without this a layout that prints no name at all would pass, as the loop above would have
    // nothing to check.
    QVERIFY(printed > 0);
    for (const PdfWord &w : std::as_const(words)) {
        // Covers the whole page, so a long name may not push any other text out of its box either.
        QVERIFY2(QRectF(QPointF(0, 0), page).contains(w.box), qPrintable(w.text + " off the page"));
        QVERIFY2(heldBySomeText(w.box, items, 1), qPrintable(w.text + " out of its box"));
    }
}

// The radiology report is signed by the company's radiologist with the qualification its row keeps,
// after the narration however long it runs.
void TestReport::radiologyReportSignedByTheRadiologist()
{
    Report r = opened(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/FORMATXRAY.rpt"));
    QVERIFY(r.isOpen());
    std::array<ReportTable, 3> tables = ReportSampleData::tables(r.layout());
    for (int t = 0; t < 2; ++t) {
        const QStringList columns = tables[std::size_t(t)].columns();
        QVariantList values;
        // Radiologist and pathologist get different names, so the signature shows which column was
        // read. The other columns are filled with the usual long values.
        for (const QString &c : columns)
            values << (c == u"COMPANY_Radiologist"   ? QVariant(QStringLiteral("Dr. S. Deshmukh"))
                       : c == u"COMPANY_RadDegree"   ? QVariant(QStringLiteral("MD (Radio-Diagnosis), FRCR"))
                       : c == u"COMPANY_Pathologist" ? QVariant(QStringLiteral("Dr. S. Iyer"))
                                                     : longValue(c, 0, 100));
        QVERIFY(r.setDataSource(ReportTable(columns, {values}), t + 1).ok());
    }
    QStringList lines;
    // Ninety numbered lines need more than one page, and the last of them marks the end of the
    // narration.
    for (int i = 1; i <= 90; ++i)
        lines << QStringLiteral("Finding %1: both lung fields are clear.").arg(i);
    QVERIFY(r.setFormula(QStringLiteral("Narration"), lines.join(u'\n')).ok());
    PdfProbe pdf(pdfOf(r));
    QVERIFY(pdf.pageCount() > 1);
    const QString last = pdf.text(pdf.pageCount()).simplified();
    // The order on the last page is compared by position in the text: the last finding, then the
    // name, then the qualification and the closing line. A signature at its fixed place in the
    // layout would print before the end of the narration.
    const qsizetype narration = last.indexOf(QLatin1String("Finding 90"));
    const qsizetype name = last.indexOf(QLatin1String("Dr. S. Deshmukh"));
    QVERIFY2(narration >= 0 && name > narration, qPrintable(last));
    QVERIFY2(last.indexOf(QLatin1String("MD (Radio-Diagnosis), FRCR Consultant Radiologist")) > name,
             qPrintable(last));
    QVERIFY2(last.indexOf(QLatin1String("*** End of Report ***")) > name, qPrintable(last));
    // Looked for in the whole document, not on the last page alone: the pathologist does not sign
    // this report on any page.
    QVERIFY(!pdf.text().contains(QLatin1String("Dr. S. Iyer")));
}

namespace {

// A narration as the rich-text editor stores it: bold and italic words, a table of counts with
// borders, and a list.
const QString richNarration =
    QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs20"
                   "\\pard Marrow is {\\b hypercellular} with {\\i sheets} of blasts.\\par"
                   "\\trowd\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx4000"
                   "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx6000"
                   "\\pard\\intbl {\\b Cell type}\\cell {\\b Percent}\\cell\\row"
                   "\\trowd\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx4000"
                   "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx6000"
                   "\\pard\\intbl Blasts\\cell 42\\cell\\row"
                   "\\pard{\\listtext \\'95\\tab}\\ls1 Granulomas absent\\par"
                   "{\\listtext \\'95\\tab}\\ls1 Iron stores reduced\\par"
                   "\\pard Impression follows.\\par}");

} // namespace

// A rich text prints its document: bold and italic runs in their fonts, the table's cells in their
// columns with rules, the list with its marks; what follows it moves down as for a grown text.
void TestReport::richTextPrintsAsWritten()
{
    // The rich text is one line high in the layout and has a text 10 points below it, which has to
    // move down as the narration grows.
    Report r =
        opened(layout(QString::fromUtf8(R"(
  <font font="DejaVu Sans" size="10"/>
  <reportFooter height="60">
    <text x="0" y="0" w="260" h="12" bold="true">HEADING</text>
    <richText x="0" y="16" w="260" h="14" column="Narration" grow="true"/>
    <text x="0" y="40" w="260" h="12">AFTERWARDS</text>
  </reportFooter>)"),
                      QStringLiteral(R"(<page width="300" height="400" top="20" bottom="20" left="20" )"
                                     R"(right="20"/>)")));
    ReportTable t({"Narration"});
    t.appendRow({richNarration});
    QVERIFY(r.setDataSource(t).ok());
    const QString file = pdfOf(r);
    PdfProbe pdf(file);
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.text(1);
    // Neither the header of the format nor a backslash may reach the paper: the source has to be
    // interpreted, not printed.
    QVERIFY2(!text.contains(QLatin1String("rtf1")) && !text.contains(u'\\'), qPrintable(text));

    QStringList bold, regular;
    // Sorts the runs by weight, so a word can be shown to be bold and another shown not to be.
    for (const PdfProbe::Run &run : pdf.runs(1))
        (run.bold ? bold : regular) << run.text;
    for (const char *word : {"hypercellular", "Cell type", "Percent"})
        QVERIFY2(bold.join(u'|').contains(QLatin1String(word)), qPrintable(bold.join(u'|')));
    // "Blasts" stands in the table's second row. Its absence here shows that bold ends with the
    // group that set it and does not run on through the table.
    QVERIFY2(!bold.join(u'|').contains(QLatin1String("Blasts")), qPrintable(bold.join(u'|')));
    // pdffonts lists the fonts used in the PDF. A slanted face must be among them, since the runs
    // tell the weight but not the slant.
    const QString fonts = test::toolOutput(QStringLiteral("pdffonts"), {file});
    QVERIFY2(fonts.contains(QLatin1String("DejaVuSans-Bold")) && fonts.contains(QLatin1String("Oblique")),
             qPrintable(fonts));

    // The cells: a row's cells on one line, the second column where the first ends (4000 of 6000
    // twips of a 260-point box, so about 173 points in).
    const QRectF heading = pdf.wordBox(1, "HEADING"), marrow = pdf.wordBox(1, "Marrow");
    const QRectF cellType = pdf.wordBox(1, "Cell"), percent = pdf.wordBox(1, "Percent");
    const QRectF blasts = pdf.wordBox(1, "Blasts"), count = pdf.wordBox(1, "42");
    const QRectF granulomas = pdf.wordBox(1, "Granulomas"), iron = pdf.wordBox(1, "Iron");
    const QRectF impression = pdf.wordBox(1, "Impression"), after = pdf.wordBox(1, "AFTERWARDS");
    for (const QRectF &b :
         {heading, marrow, cellType, percent, blasts, count, granulomas, iron, impression, after})
        QVERIFY2(!b.isNull(), qPrintable(text));
    // The rich text begins 16 points under the heading, as in the layout, with no margin of its
    // own added above the first line.
    QVERIFY(qAbs(marrow.top() - heading.top() - 16) < 2);
    QVERIFY(cellType.top() > marrow.bottom() && qAbs(cellType.top() - percent.top()) < 1);
    QVERIFY(blasts.top() > cellType.bottom() && qAbs(blasts.top() - count.top()) < 1);
    // Both cells of the second column start at the same place: the page's margin of 20 plus 173,
    // and up to 12 points for the space inside a cell.
    QVERIFY2(qAbs(percent.left() - count.left()) < 1 && percent.left() > 20 + 173 &&
                 percent.left() < 20 + 173 + 12,
             qPrintable(QString::number(percent.left())));
    QVERIFY(granulomas.top() > blasts.bottom() && iron.top() > granulomas.bottom());
    QVERIFY2(granulomas.left() > marrow.left() + 10, "a list item stands in from the text");
    QVERIFY(impression.top() > iron.bottom());
    // Its place in the layout is 40 points below the top of the band, in the middle of the grown
    // narration.
    QVERIFY2(after.top() > impression.bottom(), "what follows the text moves below its end");

    // The table's rules: a dark pixel row between the heading row and the next.
    const QString png = m_dir.filePath("rich");
    // 144 dots per inch are two pixels to a point, so coordinates from the PDF are doubled for the
    // picture.
    test::toolOutput("pdftoppm", {"-r", "144", "-png", "-gray", "-singlefile", file, png});
    const QImage page(png + ".png");
    QVERIFY(!page.isNull());
    bool rule = false;
    // Goes down from the first row's text to the second's in steps of half a pixel, so that a thin
    // rule cannot be stepped over. The column of pixels lies 20 points into the first cell.
    for (qreal y = cellType.bottom(); y < blasts.top() && !rule; y += 0.25)
        rule = qGray(page.pixel(qRound((cellType.left() + 20) * 2), qRound(y * 2))) < 128;
    QVERIFY2(rule, "the cells have their borders");
    // Each list item has its bullet, a dark disc left of its text.
    for (const QRectF &item : {granulomas, iron}) {
        int disc = 0;
        // Counts dark pixels between the left edge of ordinary text and the item's first letter.
        // Two pixels are left free before the letter, so that its own edge is not taken for the
        // mark.
        for (int x = qRound(marrow.left() * 2); x < qRound(item.left() * 2) - 2; ++x)
            for (int y = qRound(item.top() * 2); y < qRound(item.bottom() * 2); ++y)
                disc += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY2(disc > 4, "a list item has its mark");
    }

    // The printer and the report window paint the same pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath("rich-printed.pdf"));
    QVERIFY(ReportPrinter::printOn(r, printer).ok());
    // The printed file has to hold the same lines as the export, table and list included.
    QCOMPARE(linesOf(PdfProbe(m_dir.filePath("rich-printed.pdf")).text()), linesOf(text));
    const QImage shown = r.pageImage(0, 144);
    QVERIFY(!shown.isNull());
    int dark = 0;
    // The area covers the table row with "Blasts" and "42" and a little beyond on both sides. The
    // threshold is well above what a stray dot would give.
    for (int x = qRound((blasts.left() - 20) * 2); x < qRound((count.right() + 10) * 2); ++x)
        for (int y = qRound(blasts.top() * 2); y < qRound(blasts.bottom() * 2); ++y)
            dark += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    QVERIFY2(dark > 20, "the preview draws the cells' text");
}

void TestReport::richTextRunsOverPages_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("pages");
    QTest::newRow("fits the first page") << 5 << 1;
    QTest::newRow("two pages") << 40 << 2;
    QTest::newRow("three pages") << 60 << 3;
}

// A long narration goes on over pages under each page's header, never cutting a line or a table
// row, and what follows it comes after its end.
void TestReport::richTextRunsOverPages()
{
    QFETCH(int, paragraphs);
    QFETCH(int, pages);
    Report r =
        opened(layout(QString::fromUtf8(R"(
  <font font="DejaVu Sans" size="10"/>
  <pageHeader height="30"><text x="0" y="0" w="260" h="12">LETTERHEAD</text></pageHeader>
  <reportFooter height="40">
    <text x="0" y="0" w="260" h="12">HEADING</text>
    <richText x="0" y="14" w="260" h="12" column="Narration" grow="true"/>
    <text x="0" y="28" w="260" h="12">ENDOFREPORT</text>
  </reportFooter>
  <pageFooter height="20"><special kind="pageNofM" x="0" y="4" w="260" h="12"/></pageFooter>)"),
                      QStringLiteral(R"(<page width="300" height="400" top="20" bottom="20" left="20" )"
                                     R"(right="20"/>)")));
    // Nine paragraphs of text alternate with a table row of two cells, the second of which holds
    // two paragraphs. The table rows test that a break does not go through a row that is taller
    // than one line.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\fs20 ");
    for (int i = 1; i <= paragraphs; ++i) {
        if (i % 10 == 0)
            rtf += QStringLiteral("\\trowd\\clbrdrb\\brdrs\\cellx3000\\cellx6000\\pard\\intbl Cell%1a\\cell "
                                  "Cell%1b\\par second\\cell\\row")
                       .arg(i);
        else
            rtf += QStringLiteral("\\pard Para%1 of the {\\b findings}.\\par ").arg(i);
    }
    rtf += u'}';
    ReportTable t({"Narration"});
    t.appendRow({rtf});
    QVERIFY(r.setDataSource(t).ok());
    PdfProbe pdf(pdfOf(r));
    QCOMPARE(pdf.pageCount(), pages);
    // How often each numbered word was printed over all pages, and how far down the narration
    // reaches on the last page.
    QHash<QString, int> seen;
    qreal lastBottom = 0;
    for (int page = 1; page <= pages; ++page) {
        const QRectF head = pdf.wordBox(page, "LETTERHEAD");
        const QRectF foot = pdf.wordBox(page, QStringLiteral("Page"));
        QVERIFY2(!head.isNull() && !foot.isNull(), qPrintable(pdf.text(page)));
        for (const PdfWord &w : pdf.words(page)) {
            // The numbered words alone are counted; words such as "findings" occur in many
            // paragraphs and would say nothing.
            if (!w.text.startsWith(QLatin1String("Para")) && !w.text.startsWith(QLatin1String("Cell")))
                continue;
            ++seen[w.text];
            // Page header and page footer are the limits on each page, also on those where the
            // text only continues.
            QVERIFY2(w.box.top() > head.bottom() && w.box.bottom() < foot.top(), qPrintable(w.text));
            lastBottom = page == pages ? std::max(lastBottom, w.box.bottom()) : lastBottom;
        }
    }
    // Every line once: a line cut at the page's end would print on both pages.
    for (int i = 1; i <= paragraphs; ++i) {
        // Paragraph 10 is expected as Cell10a and Cell10b, paragraph 11 as Para11.
        const QStringList words =
            i % 10 == 0 ? QStringList{QStringLiteral("Cell%1a").arg(i), QStringLiteral("Cell%1b").arg(i)}
                        : QStringList{QStringLiteral("Para%1").arg(i)};
        for (const QString &w : words)
            QVERIFY2(seen.value(w) == 1,
                     qPrintable(QStringLiteral("%1 printed %2 times").arg(w).arg(seen.value(w))));
    }
    QVERIFY(pdf.text(1).contains(QLatin1String("HEADING")));
    // The closing text follows the last line of the narration on the same page; its height is
    // compared with the lowest word found there.
    const QRectF end = pdf.wordBox(pages, "ENDOFREPORT");
    QVERIFY2(!end.isNull() && end.top() > lastBottom, qPrintable(pdf.text(pages)));
}

void TestReport::reportFooterKeptWithTheLastRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("withFooter"); // the row on the footer's page
    // A page holds 13 rows of 10 points below the 20-point header; the footer is 30 points.
    QTest::newRow("room for the footer") << 8 << true << 1 << "Row08";
    QTest::newRow("footer alone, the option off") << 13 << false << 2 << "";
    // The rows fill the page exactly. The last one is taken over, although it would have fitted,
    // to stand with the footer; with the option off in the case above, the footer goes alone.
    QTest::newRow("footer would be alone") << 13 << true << 2 << "Row13";
    // The same at the end of page 2: 13 + 13 rows would fill two pages, and the last row opens the
    // third.
    QTest::newRow("a full second page") << 26 << true << 3 << "Row26";
    // The fourteenth row is on page 2 anyway and has the footer below it, so no further row may be
    // moved.
    QTest::newRow("one row over") << 14 << true << 2 << "Row14";
}

// Signatures in the report footer never stand alone on a page: the last row goes over with them.
void TestReport::reportFooterKeptWithTheLastRow()
{
    QFETCH(int, rows);
    QFETCH(bool, keep);
    QFETCH(int, pages);
    QFETCH(QString, withFooter);
    Report r =
        opened(layout(QStringLiteral(R"(
  <pageHeader height="20"><text x="0" y="0" w="200" h="12">HEAD</text></pageHeader>
  <detail height="10"><field x="0" y="0" w="200" h="10" column="Name"/></detail>
  <reportFooter height="30" keepWithRows="%1"><text x="0" y="10" w="200" h="12">SIGNATURES</text></reportFooter>
  <pageFooter height="20"><text x="0" y="4" w="200" h="12">FOOT</text></pageFooter>)")
                          .arg(keep ? QStringLiteral("true") : QStringLiteral("false")),
                      QStringLiteral(R"(<page width="300" height="210" top="20" bottom="20" left="20" )"
                                     R"(right="20"/>)")));
    QVERIFY(r.setDataSource(namedRows(rows)).ok());
    PdfProbe pdf(pdfOf(r));
    QCOMPARE(pdf.pageCount(), pages);
    const QString last = pdf.text(pages);
    QVERIFY(last.contains(QLatin1String("SIGNATURES")));
    // An empty expectation means the footer stands alone, so no row at all may be on its page.
    if (withFooter.isEmpty())
        QVERIFY2(!last.contains(QLatin1String("Row")), qPrintable(last));
    else
        QVERIFY2(last.contains(withFooter), qPrintable(last));
    // Every row once.
    for (int i = 1; i <= rows; ++i)
        QCOMPARE(pdf.text().count(QStringLiteral("Row%1").arg(i, 2, 10, QLatin1Char('0'))), 1);
}

namespace {

const QString shippedFolder = QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports");

// The words of a PDF's page ordered by text, then down and across: the same order on a page of
// any size when one is the other shrunk.
QList<PdfWord> wordsInOrder(const PdfProbe &pdf, int page)
{
    QList<PdfWord> words = pdf.words(page);
    // Equal words, such as a unit repeated in a table, are told apart by their place. Shrinking
    // keeps that order, so the n-th word of one page belongs to the n-th of the other.
    std::sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        return std::tuple(a.text, a.box.top(), a.box.left()) < std::tuple(b.text, b.box.top(), b.box.left());
    });
    return words;
}

} // namespace

// On a paper narrower than the layout every word prints where the layout puts it, shrunk by the
// paper's width over the layout's: across from the paper's left edge, down from the program's top
// margin or up from its bottom margin (the page footer); its letters shrink by as much. On a
// paper as wide as the layout or wider nothing moves across.
void TestReport::narrowerPaperShrinksTheLayout()
{
    const QString file = shippedFolder + QStringLiteral("/FORMAT01.rpt");
    const qreal margin = 36; // 720 twips, half an inch
    // Opens, fills and renders the same report for a given paper. The print time is fixed, as the
    // words of the two papers are compared one by one and a clock read twice could make them
    // differ.
    auto rendered = [&](int paper) {
        Report r = opened(file);
        bindLongValues(r, 1, 100, Names::Long);
        r.setTopMargin(720);
        r.setBottomMargin(720);
        r.setPrintTime(QDateTime(QDate(2025, 4, 27), QTime(10, 0)));
        if (!r.setPaperSize(paper).ok() || !r.render().ok())
            qFatal("FORMAT01 does not print on paper %d", paper);
        return r;
    };
    Report a4 = rendered(9);
    Report a5 = rendered(11);
    QCOMPARE(a4.document()->scale, 1.0);
    // A5 is 148 mm wide and the layout 210, a factor of about 0.705.
    const qreal s = 148.0 / 210.0;
    QVERIFY(qAbs(a5.document()->scale - s) < 1e-6);
    const PdfProbe onA4(pdfOf(a4)), onA5(pdfOf(a5));
    QCOMPARE(onA5.pageCount(), 1);
    QCOMPARE(onA5.pageSize(1).toSize(), QSize(420, 595));
    const QList<PdfWord> big = wordsInOrder(onA4, 1), small = wordsInOrder(onA5, 1);
    QCOMPARE(small.size(), big.size());
    // Makes sure there is something to compare: two empty pages would agree in everything.
    QVERIFY(big.size() > 60);
    // The page footer stands on the bottom margin: 8 mm of the layout above it.
    const qreal footerTop4 = 842 - margin - 8 * 72 / 25.4;
    for (qsizetype i = 0; i < big.size(); ++i) {
        const PdfWord &b = big[i], &w = small[i];
        QCOMPARE(w.text, b.text);
        const bool footer = b.box.top() >= footerTop4;
        // A word 100 points below the top margin on A4, at 136, is expected at 36 + 70.5 = 106.5
        // on A5. In the footer the distance to the bottom margin shrinks instead: a word at 790 is
        // 16 above it on A4 and 11.3 on A5, so at 547.7. The margins themselves are the program's
        // and keep their 36 points.
        const qreal top =
            footer ? 595 - margin - (842 - margin - b.box.top()) * s : margin + (b.box.top() - margin) * s;
        // Width and height of each word shrink by the same factor as the places, which shows that
        // the letters became smaller and were not just moved together.
        QVERIFY2(qAbs(w.box.left() - b.box.left() * s) < 0.5 && qAbs(w.box.top() - top) < 0.5 &&
                     qAbs(w.box.width() - b.box.width() * s) < 0.5 &&
                     qAbs(w.box.height() - b.box.height() * s) < 0.5,
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 on A5, %6,%7 %8x%9 on A4")
                                .arg(w.text)
                                .arg(w.box.left())
                                .arg(w.box.top())
                                .arg(w.box.width())
                                .arg(w.box.height())
                                .arg(b.box.left())
                                .arg(b.box.top())
                                .arg(b.box.width())
                                .arg(b.box.height())));
    }
    // The paper the layout was drawn on, the printer's default, and wider ones.
    for (int paper : {0, 1, 8, 10}) {
        Report r = rendered(paper);
        // The scale never goes above 1: on a wider paper the layout is not enlarged, and the items
        // keep their distance from the left edge to the last digit.
        QCOMPARE(r.document()->scale, 1.0);
        const std::vector<PagePrimitive> &items = r.document()->pages.front().items;
        const std::vector<PagePrimitive> &own = a4.document()->pages.front().items;
        QCOMPARE(items.size(), own.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            QCOMPARE(items[i].rect.left(), own[i].rect.left());
    }
}

void TestReport::paperTooNarrowIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("paper");
    QTest::addColumn<QStringList>("refusal"); // in the message; none: it prints
    QTest::newRow("result report on Envelope DL")
        << "FORMAT01.rpt" << 27
        << QStringList{
               "The report FORMAT01.rpt is 210 mm wide and can not be printed on Envelope DL paper (110 mm "
               "wide): shrunk to its width, the report's smallest text would be 3.7 pt, too small to read. "
               "Choose a paper at least 135 mm wide."};
    QTest::newRow("compact result report on Statement")
        << "FORMAT03.rpt" << 6
        << QStringList{"FORMAT03.rpt", "Statement paper (140 mm wide)", "4.3 pt", "146 mm"};
    QTest::newRow("compact result report on A5") << "FORMAT03.rpt" << 11 << QStringList{};
    QTest::newRow("standard result report on Statement") << "FORMAT01.rpt" << 6 << QStringList{};
    // A landscape layout uses the paper turned, so the long side of A5, 210 mm, is set against the
    // layout's 297.
    QTest::newRow("register on A5, turned") << "rptDailyRegister.rpt" << 11 << QStringList{};
    QTest::newRow("register on Envelope #10, turned") << "rptDailyRegister.rpt" << 20 << QStringList{};
    // Turned, this envelope offers 125 mm for a layout of 297, a factor of about 0.42.
    QTest::newRow("register on Envelope B6, turned")
        << "rptDailyRegister.rpt" << 35
        << QStringList{"rptDailyRegister.rpt is 297 mm wide", "Envelope B6 paper (125 mm wide)"};
    // Labels are never shrunk: they would print across the edges of the label stock.
    QTest::newRow("label sheet on A5")
        << "RptPatientsLabel.rpt" << 11
        << QStringList{"The labels of the report RptPatientsLabel.rpt need a paper 210 mm wide; A5 paper is "
                       "148 mm wide."};
    // Letter is 216 mm wide and so has the 210 mm that the labels need, at full size.
    QTest::newRow("label sheet on Letter") << "RptPatientsLabel.rpt" << 1 << QStringList{};
}

// A paper on which the layout would print too small to read is refused with a message naming the
// report, the paper and what it needs, and nothing is written; the same report prints on a paper
// that takes it.
void TestReport::paperTooNarrowIsRefused()
{
    QFETCH(QString, file);
    QFETCH(int, paper);
    QFETCH(QStringList, refusal);
    Report r = opened(shippedFolder + u'/' + file);
    bindLongValues(r, 3, 100, Names::Long);
    // The paper itself is known and accepted; whether the report fits it is decided at export.
    QVERIFY(r.setPaperSize(paper).ok());
    const QString pdf = m_dir.filePath(QStringLiteral("refused%1.pdf").arg(++m_serial));
    const ReportError e = r.exportPdf(pdf);
    // An empty list means the report must print, at full size or shrunk, with its words in place
    // on the first and last page.
    if (refusal.isEmpty()) {
        QVERIFY2(e.ok(), qPrintable(e.message()));
        QVERIFY(r.document()->scale <= 1);
        QCOMPARE(firstAndLastPageFaults(r), QStringList());
        return;
    }
    QCOMPARE(e.kind(), ReportError::Kind::PaperTooNarrow);
    for (const QString &part : refusal)
        QVERIFY2(e.message().contains(part), qPrintable(e.message()));
    // The width is checked before the file is created, and the report is left without pages, so
    // nothing stale can be previewed or printed after the refusal.
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(r.pageCount(), 0);
    // The refusal does not spoil the report: with A4 chosen the same object exports to the same
    // path.
    QVERIFY(r.setPaperSize(9).ok());
    QVERIFY(r.exportPdf(pdf).ok());
}

void TestReport::shippedLayoutsOnEveryPaper_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &name :
         QDir(shippedFolder).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << QDir(shippedFolder).filePath(name);
}

// Every shipped layout with forty rows of the longest names, on every paper a company can choose:
// it prints with every word on the paper, inside its text and over no other, or the paper is
// refused for it because it is narrower than the layout. A paper is refused, but for label sheets,
// only where it is narrower than A5 is beside A4: an A4 layout prints on A5, a landscape one on A4.
void TestReport::shippedLayoutsOnEveryPaper()
{
    QFETCH(QString, file);
    // Sizes already tested, in whole millimetres. A code that means the same sheet under another
    // name would repeat the same work for each layout.
    QSet<std::pair<int, int>> sizes;
    for (int code = WindowsPaperSize::firstCode; code <= WindowsPaperSize::lastCode; ++code) {
        const QPageSize paper = *WindowsPaperSize::pageSize(code);
        const QSize mm = paper.size(QPageSize::Millimeter).toSize();
        if (sizes.contains({mm.width(), mm.height()}))
            continue; // Letter Small, Note, A4 Small, 11x17 and German Legal Fanfold are their twins
        sizes.insert({mm.width(), mm.height()});
        // A new report for each paper, so that nothing carries over from the one before.
        Report r = opened(file);
        bindLongValues(r, 40, 5000, Names::Longest);
        QVERIFY(r.setPaperSize(code).ok());
        const ReportError e = r.render();
        const QString what = QStringLiteral("%1 on %2").arg(QFileInfo(file).fileName(), paper.name());
        const bool turned = r.layout().orientation == QPageLayout::Landscape;
        // The width the layout is printed on, and below the width it was drawn for, both turned
        // for a landscape layout.
        const qreal width = turned ? mm.height() : mm.width();
        const QSizeF own = r.layout().pageSize.size(QPageSize::Millimeter);
        const qreal ownWidth = turned ? own.height() : own.width();
        if (!e.ok()) {
            // Too narrow is the one reason accepted for a refusal, and the message has to name the
            // paper. Any other error is a failure of the test.
            QVERIFY2(e.kind() == ReportError::Kind::PaperTooNarrow,
                     qPrintable(what + QStringLiteral(": ") + e.message()));
            QVERIFY2(e.message().contains(paper.name()), qPrintable(e.message()));
            // 148 / 210 is the width of A5 over that of A4. A layout 210 mm wide may be refused
            // below 148 mm, one of 297 mm below 209.3, so a landscape layout still has to print on
            // a turned A5 with its 210. Label sheets are exempt, as they are not shrunk.
            QVERIFY2(width < ownWidth * 148 / 210 || r.layout().labels.active(),
                     qPrintable(what + QStringLiteral(": ") + e.message()));
            continue;
        }
        const QStringList faults = firstAndLastPageFaults(r);
        // The message gives layout and paper with the first twenty faults, since one test row goes
        // through many papers.
        QVERIFY2(faults.isEmpty(), qPrintable(what + u'\n' + faults.mid(0, 20).join(u'\n')));
    }
}

ORVANE_TEST(TestReport)
