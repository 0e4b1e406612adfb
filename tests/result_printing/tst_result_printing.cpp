// Result reports of a laboratory day on the shipped layouts: PDFs read back for values, units,
// reference intervals, bold abnormal results and histograms; messages and print counts.
#include "ResultFixture.h"

#include "company_setup/CompanyRules.h"
#include "company_setup/PaperSizes.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/PatientPrinting.h"
#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"
#include "platform/report/WindowsPaperSize.h"
#include "platform/report/ui/ReportPreview.h"
#include "result_printing/BioChemGathering.h"
#include "result_printing/ui/ResultReportPrinting.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace orvane;
using orvane::test::ResultFixture;

// Prints a patient's result documents through each of the program's print routes and reads the
// PDFs back for text, bold runs, pictures, word positions and page counts, along with the messages
// shown and the print counts kept. A test builds its own ResultFixture, adds rows to its database
// where the day's documents are not enough, prints, and then checks. The fixture has to report
// ok() before printing, because a failed setup would otherwise look like a failed report. Routes
// that write a file are reached through toPdf; reports that go to the report window come back as
// the PDFs the fixture exported. The metatype declarations let ResultLines, ResultOutput and
// ResultStatus stand as columns of test data.
Q_DECLARE_METATYPE(orvane::ResultLines)
Q_DECLARE_METATYPE(orvane::ResultOutput)
Q_DECLARE_METATYPE(orvane::ResultPrinted)
Q_DECLARE_METATYPE(orvane::ResultStatus)

namespace {

// Without blanks: pdftotext keeps or drops the narrow ones between words of a small size ("0 - 2").
QString blankless(QString text)
{
    // Callers put both the expected words and the page text through this, so "0 - 2" is compared
    // as "0-2" on either side. Word boundaries are lost with the blanks, so an expected text must
    // be distinctive enough not to match across two neighbouring words.
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Counting stays off unless the caller sets `counted` on the returned options, and the tests that
// expect a print count of 0 after a successful print rely on that. Histogram and missing-file
// wording also keep their defaults here.
ResultPrintOptions toPdf(const QString &pdf, ResultLines lines = ResultLines::All)
{
    ResultPrintOptions o;
    o.lines = lines;
    o.output = ResultOutput::Pdf;
    o.pdfFile = pdf;
    return o;
}

// The letterhead, the patient block, the signatories and the page footer of every result report.
const QStringList paper{QLatin1String(ResultFixture::CompanyName),
                        QStringLiteral("14 Station Road, Opp. City Hospital, Lakeside, Maharashtra, 411001"),
                        QStringLiteral("Phone : 020 2556 1100"),
                        QStringLiteral("E-mail : lab@riverside.example"),
                        QStringLiteral("Asha Kulkarni"),
                        QStringLiteral("Lab No. : 7"),
                        QStringLiteral("Age / Sex : 34 Y / F"),
                        QStringLiteral("Registered : 27-Apr-2025"),
                        QStringLiteral("Dr. A. Mehta"),
                        QStringLiteral("Centre : Main Centre"),
                        QLatin1String(ResultFixture::Technician),
                        QStringLiteral("Lab Technician"),
                        QLatin1String(ResultFixture::Pathologist),
                        QStringLiteral("MD (Pathology)"),
                        QStringLiteral("Page 1 of 1")};

// How a result layout is reached: one document on its test's format, the biochemistry report, or
// the documents printed together.
enum Route { Single, BioChem, Together };

// Prints the documents and returns the PDF (empty after a failure, the reason in `why`).
QString printed(ResultFixture &f, int route, const QList<qint32> &documents, const QString &layout,
                QString &why)
{
    // Named after the layout, so a second print of the same layout in one fixture goes to the same
    // path. The Together route does not use this path.
    const QString pdf = f.file(layout + QStringLiteral(".pdf"));
    if (route == Together) {
        // Printing together takes no output options: the report goes to the report window, and the
        // fixture exports what the window was given. An empty `shown` is treated as a failure too,
        // which also keeps last() from being called on an empty list.
        if (!PrintDocumentsTogether(documents) || f.shown.isEmpty()) {
            why = f.messages.join(u'\n');
            return {};
        }
        // The last one, because a test may print many times with one fixture and `shown` keeps
        // growing.
        return f.shown.last().pdf;
    }
    // The biochemistry report takes the whole list and leaves out lines without a value; a single
    // document is printed with every line, and the rest of the list is ignored. The list must
    // therefore hold at least one document.
    const Result<ResultPrinted> r = route == BioChem
                                        ? PrintBioChemReport(documents, toPdf(pdf, ResultLines::Valued))
                                        : PrintResultDocument(documents.first(), layout, toPdf(pdf));
    if (!r) {
        why = r.message();
        return {};
    }
    return pdf;
}

// Every shipped layout that prints result lines, with a document and a field of it.
void resultLayouts()
{
    // The columns have to exist before the first row is added. Route is cast to int in the rows
    // because it has no metatype declaration of its own. A test that has no use for `field` simply
    // does not fetch it.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("route");
    QTest::addColumn<QList<qint32>>("documents");
    QTest::addColumn<int>("field"); // of the first document
    QTest::newRow("FORMAT01") << "FORMAT01" << int(Single) << QList<qint32>{ResultFixture::Thyroid} << 1;
    // The smear is a narrative document, and its field 4 is the one a test may overwrite, where
    // the other layouts use field 1 or 3. The number must be a field the document really has,
    // since the long-result test changes it with an UPDATE, which adds no row.
    QTest::newRow("FORMAT02") << "FORMAT02" << int(Single) << QList<qint32>{ResultFixture::PeripheralSmear}
                              << 4;
    QTest::newRow("FORMAT03") << "FORMAT03" << int(Single) << QList<qint32>{ResultFixture::UrineRoutine} << 3;
    QTest::newRow("FORMAT15") << "FORMAT15" << int(Single) << QList<qint32>{ResultFixture::BloodCount} << 1;
    // Two documents, so that the report really joins several tests. The field number belongs to
    // the first of them.
    QTest::newRow("rptBioChem") << "rptBioChem" << int(BioChem)
                                << QList<qint32>{ResultFixture::FastingSugar, ResultFixture::Creatinine} << 1;
    QTest::newRow("rptTOG") << "rptTOG" << int(Together)
                            << QList<qint32>{ResultFixture::Thyroid, ResultFixture::FastingSugar} << 1;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls the slot named with
// `_data` first to fill the rows of its partner. The two names must match exactly, or the test
// runs without its rows and QFETCH fails.
class ResultPrintingTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutsPrintTheirDocument_data();
    void layoutsPrintTheirDocument();
    void histogramsOfTheDocumentItself_data();
    void histogramsOfTheDocumentItself();
    void bioChemistryTestsOnOneReport();
    void bioChemistryWithEveryLine();
    void bioChemistryWithoutValuesPrintsNothing_data();
    void bioChemistryWithoutValuesPrintsNothing();
    void missingLayoutFile_data();
    void missingLayoutFile();
    void countsAfterSuccessOnly_data();
    void countsAfterSuccessOnly();
    void previewsWithoutWaiting();
    void singleTestScreenPrint_data();
    void singleTestScreenPrint();
    void longResultsWrapInTheirColumn_data();
    void longResultsWrapInTheirColumn();
    void agePrintedAsALaboratoryWritesIt_data();
    void agePrintedAsALaboratoryWritesIt();
    void printTogetherMarksValuesOutOfRange();
    void radiologyNarrationPrintsAsWritten_data();
    void radiologyNarrationPrintsAsWritten();
    void longTestKeepsItsSubHeadings_data();
    void longTestKeepsItsSubHeadings();
    void signaturesStayWithTheLastResults_data();
    void signaturesStayWithTheLastResults();
    void resultReportsStayOnTheirPaper_data();
    void resultReportsStayOnTheirPaper();
};

namespace {

// A test of `fields` numeric fields in `groups` sub-headings of equal size (none when 0), and a
// document of it with every value entered.
void addLongTest(ResultFixture &f, int testId, qint32 documentId, const QString &format, int fields,
                 int groups, const QString &nameTail = {})
{
    // The caller chooses both ids and must keep them clear of those the fixture already uses. The
    // tests here take 20 for the test and 120 for the document.
    f.exec(QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, "
                          "TESTMST_ReportHeading, TESTMST_Alias, TESTMST_TestType) "
                          "VALUES (?, 'Extended Metabolic Panel', 'P', ?, 'BIOCHEMISTRY', 'EMP', 'B')"),
           {testId, format});
    f.exec(
        QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, "
                       "DOCHDR_lDoctorId, DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_lEmployeeid, "
                       "labno, Sample_Date) VALUES (?, ?, ?, 1, '2025-04-27', ?, 1, 1, 7, '2025-04-27')"),
        {documentId, QStringLiteral("27042025-%1").arg(documentId), ResultFixture::Patient, testId});
    // Field numbers start at 1, and the field definition and the document's value are written with
    // the same number, which is what pairs them.
    for (int i = 1; i <= fields; ++i) {
        // Integer division cuts the fields into equal runs. With 40 fields in 4 groups, field 10
        // gives 9 * 4 / 40 = 0, SECTION A; field 11 gives 40 / 40 = 1, SECTION B; field 40 gives
        // 156 / 40 = 3, SECTION D. Zero groups needs the other branch, as the formula would put
        // all fields under SECTION A.
        const QString group = groups > 0
                                  ? QStringLiteral("SECTION %1").arg(QChar(u'A' + (i - 1) * groups / fields))
                                  : QString();
        // The number is padded to two digits, giving Analyte01 up to Analyte40, so no name is the
        // beginning of another below a hundred fields. A name tail has to begin with a blank, or
        // it would grow onto the word the tests look for.
        f.exec(
            QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, "
                           "TESTDET_sUnit, TESTDET_NormalValue, TESTDET_MinValue, TESTDET_MaxValue, "
                           "TESTDET_GroupName, TESTDET_FieldStyle) "
                           "VALUES (?, ?, ?, 'mg/dL', '10 - 90', 10, 90, ?, 1)"),
            {testId, i, QStringLiteral("Analyte%1").arg(i, 2, 10, QLatin1Char('0')) + nameTail, group});
        // The values run from 40 to 46 (field 6 gets 46, field 7 gets 40 again), all inside the 10
        // to 90 interval, so no result of a long test is out of range.
        f.exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                              "DOCDET_lTestCatId) VALUES (?, ?, ?, ?)"),
               {documentId, i, QString::number(40 + i % 7), testId});
    }
}

// The page each word is on, for the words that begin with `prefix`.
QHash<QString, int> pagesOf(const QList<test::PdfWord> &words, const QString &prefix)
{
    // Keyed by the word itself, so the size of the result counts distinct words, and a word
    // printed on two pages keeps the page of its last occurrence in the list.
    QHash<QString, int> pages;
    for (const test::PdfWord &w : words)
        if (w.text.startsWith(prefix))
            pages.insert(w.text, w.page);
    return pages;
}

} // namespace

// The rows spell a result line as the report prints it: name, value, the mark H or L when the
// value is out of range, unit, reference interval. A value given as bold must be one the line
// marks, unless it is a heading.
void ResultPrintingTest::layoutsPrintTheirDocument_data()
{
    QTest::addColumn<qint32>("document");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("shows");   // in the squeezed text, in this order
    QTest::addColumn<QStringList>("bold");    // runs in a bold font
    QTest::addColumn<QStringList>("regular"); // runs in a regular font
    // TSH at 6.80 lies above 4.20, so the value and its H are bold, while T3 at 1.20 lies within
    // 0.80 to 2.00 and stays regular. The reference interval itself is regular text.
    QTest::newRow("standard") << ResultFixture::Thyroid << "FORMAT01"
                              << QStringList{"Patient Name : Asha Kulkarni",
                                             "Referred By : Dr. A. Mehta",
                                             "Sample On : 27-Apr-2025",
                                             "IMMUNOASSAY",
                                             "Thyroid Function Test",
                                             "TEST RESULT UNIT REFERENCE INTERVAL",
                                             "Triiodothyronine (T3) 1.20 ng/mL 0.80 - 2.00",
                                             "Thyroxine (T4) 8.40 ug/dL 5.10 - 14.10",
                                             "Thyroid Stimulating Hormone (TSH) 6.80 H uIU/mL 0.27 - 4.20",
                                             "outside the reference interval.",
                                             "*** End of Report ***"}
                              << QStringList{"6.80", "H"} << QStringList{"1.20", "8.40", "0.80 - 2.00"};
    // The two adjacent literals about nucleated red cells have no comma between them, so they form
    // one expected text. It is found even where the report breaks the line inside it, because line
    // breaks are removed before comparing.
    QTest::newRow("narrative") << ResultFixture::PeripheralSmear << "FORMAT02"
                               << QStringList{"HAEMATOLOGY",
                                              "Peripheral Smear Examination",
                                              "RBC Morphology",
                                              "Red cells are predominantly microcytic and hypochromic",
                                              "No nucleated red cells are seen "
                                              "in the smear examined.",
                                              "WBC Morphology",
                                              "Haemoparasites",
                                              "Not seen",
                                              "Impression",
                                              "a repeat count after treatment."}
                               << QStringList{"RBC Morphology", "Impression"} << QStringList{"Not seen"};
    // A result in words is not marked even when it differs from its reference: "Trace" against
    // "Nil" stays regular and carries no letter. Pus cells at 8 exceed 5 and get the H in bold.
    QTest::newRow("compact") << ResultFixture::UrineRoutine << "FORMAT03"
                             << QStringList{"Name : Asha Kulkarni",
                                            "Ref. By : Dr. A. Mehta",
                                            "Urine Routine Examination",
                                            "PHYSICAL EXAMINATION",
                                            "Quantity 30 ml",
                                            "Specific Gravity 1.015 1.005 - 1.030",
                                            "CHEMICAL EXAMINATION",
                                            "Albumin Trace Nil",
                                            "Urobilinogen Normal Normal",
                                            "MICROSCOPIC EXAMINATION",
                                            "Pus Cells 8 H /hpf 0 - 5",
                                            "Bacteria Present Absent"}
                             << QStringList{"8", "PHYSICAL EXAMINATION"} << QStringList{"2", "Trace"};
    // Marks in both directions: haemoglobin 10.2 is below 12.0 and gets L, RDW 15.8 is above 14.0
    // and gets H, platelets at 135000 are below 150000 and get L. The last three texts are
    // searched for after the platelet line, so the "RBC" in "Total RBC Count" cannot satisfy them.
    QTest::newRow("blood count") << ResultFixture::BloodCount << "FORMAT15"
                                 << QStringList{"HAEMATOLOGY",
                                                "Complete Blood Count",
                                                "Haemoglobin 10.2 L g/dL 12.0 - 15.0",
                                                "Total RBC Count 4.10 million/cumm 3.8 - 4.8",
                                                "RBC INDICES",
                                                "Red Cell Distribution Width (RDW-CV) 15.8 H % 11.6 - 14.0",
                                                "DIFFERENTIAL LEUCOCYTE COUNT",
                                                "Neutrophils 62 % 40 - 80",
                                                "Basophils 0 % 0 - 2",
                                                "Platelet Count 135000 L /cumm 150000 - 410000",
                                                "WBC",
                                                "RBC",
                                                "PLT"}
                                 << QStringList{"10.2", "15.8", "135000"}
                                 << QStringList{"4.10", "62", "7600"};
}

void ResultPrintingTest::layoutsPrintTheirDocument()
{
    QFETCH(qint32, document);
    QFETCH(QString, format);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, bold);
    QFETCH(QStringList, regular);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString pdf = f.file(format + QStringLiteral(".pdf"));
    const Result<ResultPrinted> r = PrintResultDocument(document, format, toPdf(pdf));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r.value(), ResultPrinted::Done);
    QVERIFY(f.messages.isEmpty());
    ResultFixture::keep(pdf, format);

    // One page is also what the "Page 1 of 1" among the common texts expects, so a document that
    // grows onto a second page fails here first, with a clearer message.
    QCOMPARE(test::pdfPageCount(pdf), 1);
    const QString text = blankless(test::pdfPlainText(pdf));
    qsizetype at = 0;
    // These may stand anywhere on the page, since the layouts place them differently. The texts of
    // the row below must follow one another.
    for (const QString &s : paper)
        QVERIFY2(text.contains(blankless(s)), qPrintable(s + QStringLiteral("\n in: ") + text));
    for (const QString &s : shows) {
        // The search starts where the previous match ended. A text that is present but printed too
        // early counts as missing, and the failure message shows what remained of the page from
        // that point.
        const qsizetype found = text.indexOf(blankless(s), at);
        QVERIFY2(found >= 0, qPrintable(s + QStringLiteral("\n after ") + text.mid(at)));
        at = found + blankless(s).size();
    }
    // The letterhead is the logged-in company's, never another of the installation.
    QVERIFY(!text.contains(QStringLiteral("Hillside")) && !text.contains(QStringLiteral("Dr.Other")));

    // The name is compared whole against the fonts listed for the PDF, so a bold look produced
    // from the regular font would not pass.
    QVERIFY(test::pdfFonts(pdf).contains(QStringLiteral("DejaVuSans-Bold")));
    // Here a run must equal the expected text exactly. "6.80" passes only when the value is a run
    // of its own, so a whole line set in bold would not count as a bold value.
    const QStringList boldRuns = test::boldTexts(pdf), plainRuns = test::plainTexts(pdf);
    for (const QString &s : bold)
        QVERIFY2(boldRuns.contains(s), qPrintable(s + QStringLiteral(" not bold in ") + boldRuns.join(u'|')));
    for (const QString &s : regular)
        QVERIFY2(plainRuns.contains(s),
                 qPrintable(s + QStringLiteral(" not regular in ") + plainRuns.join(u'|')));
}

void ResultPrintingTest::histogramsOfTheDocumentItself_data()
{
    QTest::addColumn<qint32>("document");
    QTest::addColumn<bool>("histogram");
    QTest::addColumn<QList<QSize>>("pictures");
    // The two blood counts have pictures of different pixel sizes, 256 by 128 and 200 by 100, so
    // the size alone tells whose pictures a report took.
    const QSize first = ResultFixture::HistogramSize, later = ResultFixture::LaterHistogramSize;
    QTest::newRow("first blood count")
        << ResultFixture::BloodCount << true << QList<QSize>{first, first, first};
    // The patient's other blood count has pictures of its own; each report shows its document's.
    QTest::newRow("later blood count")
        << ResultFixture::LaterBloodCount << true << QList<QSize>{later, later, later};
    // The same document as the first row, which does have pictures. Only the option differs, so an
    // empty list here shows that the option is obeyed.
    QTest::newRow("no histogram table asked for") << ResultFixture::BloodCount << false << QList<QSize>{};
    QTest::newRow("blood count without pictures") << ResultFixture::EmptyBloodCount << true << QList<QSize>{};
}

void ResultPrintingTest::histogramsOfTheDocumentItself()
{
    QFETCH(qint32, document);
    QFETCH(bool, histogram);
    QFETCH(QList<QSize>, pictures);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString pdf = f.file(QStringLiteral("count.pdf"));
    ResultPrintOptions o = toPdf(pdf);
    o.histogram = histogram;
    const Result<ResultPrinted> r = PrintResultDocument(document, QStringLiteral("FORMAT15"), o);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // The whole list is compared, so a missing picture, an extra one or one of the other
    // document's size all fail.
    QCOMPARE(test::pdfImages(pdf), pictures);
    // In the rows that expect no pictures, an empty list would also come from a blank page. This
    // shows that the report itself was printed.
    QVERIFY(test::pdfPlainText(pdf).contains(QStringLiteral("WBC")));
}

void ResultPrintingTest::bioChemistryTestsOnOneReport()
{
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // A run meets the documents in its own order and gathers only the biochemistry ones.
    BioChemGathering run;
    QVERIFY(!run.gather(ResultFixture::BloodCount, QStringLiteral("H")));
    QVERIFY(run.gather(ResultFixture::LipidProfile, QStringLiteral("B")));
    QVERIFY(!run.gather(ResultFixture::Thyroid, QStringLiteral("b")));
    QVERIFY(run.gather(ResultFixture::FastingSugar, QStringLiteral("B")));
    QVERIFY(run.gather(ResultFixture::Creatinine, QStringLiteral("B")));
    QCOMPARE(run.idList(), QStringLiteral("104,102,103,"));

    const QString pdf = f.file(QStringLiteral("biochemistry.pdf"));
    ResultPrintOptions o = toPdf(pdf, ResultLines::Valued);
    o.counted = true;
    // The id list goes in as the run built it, with its trailing comma, so the print must accept
    // that form.
    const Result<ResultPrinted> r = PrintBioChemReport(run.idList(), o);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r.value(), ResultPrinted::Done);
    QVERIFY(f.messages.isEmpty());
    ResultFixture::keep(pdf, QStringLiteral("rptBioChem"));

    QCOMPARE(test::pdfPageCount(pdf), 1);
    const QString text = blankless(test::pdfPlainText(pdf));
    for (const QString &s : paper)
        QVERIFY2(text.contains(blankless(s)), qPrintable(s + QStringLiteral("\n in: ") + text));
    // One letterhead and patient block over all three tests, in the order of the run.
    QCOMPARE(text.count(blankless(QLatin1String(ResultFixture::CompanyName))), 1);
    // Three tests that had merely been printed one after another would repeat the patient block
    // and still pass the searches above. The count tells them apart.
    QCOMPARE(text.count(QStringLiteral("AshaKulkarni")), 1);
    // The lipid profile comes first because it was gathered first, although its id 104 is the
    // highest. Cholesterol at 212 is marked against the one-sided "Desirable < 200", and the ratio
    // 5.58 is above 5.0 and has no unit, so its interval follows the mark directly.
    const QStringList order{"BIOCHEMISTRY",
                            "Lipid Profile",
                            "Total Cholesterol 212 H mg/dL Desirable < 200",
                            "HDL Cholesterol 38 L mg/dL 40 - 60",
                            "Total Cholesterol / HDL Ratio 5.58 H 3.5 - 5.0",
                            "Blood Sugar Fasting",
                            "Fasting Blood Sugar (FBS) 126 H mg/dL 70 - 110",
                            "Serum Creatinine",
                            "Serum Creatinine 0.9 mg/dL 0.6 - 1.1",
                            "*** End of Report ***"};
    qsizetype at = 0;
    for (const QString &s : order) {
        const qsizetype found = text.indexOf(blankless(s), at);
        QVERIFY2(found >= 0, qPrintable(s + QStringLiteral("\n after ") + text.mid(at)));
        at = found + blankless(s).size();
    }
    // The field of the lipid profile that was left empty. With ResultLines::Valued it must not
    // appear even as a bare name.
    QVERIFY2(!text.contains(QStringLiteral("Lipaemia")), "a line without a value stays off");
    const QStringList boldRuns = test::boldTexts(pdf);
    for (const char *s : {"212", "38", "126"})
        QVERIFY2(boldRuns.contains(QLatin1String(s)), s);
    QVERIFY(test::plainTexts(pdf).contains(QStringLiteral("0.9")));
    // Each document on the report counts once; the others not at all.
    for (qint32 id : {ResultFixture::LipidProfile, ResultFixture::FastingSugar, ResultFixture::Creatinine})
        QCOMPARE(f.printCount(id), 1);
    QCOMPARE(f.printCount(ResultFixture::BloodCount), 0);
}

// An export of every line (the upload's) keeps the lines nobody filled in, and counts nothing.
void ResultPrintingTest::bioChemistryWithEveryLine()
{
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString pdf = f.file(QStringLiteral("every-line.pdf"));
    // One document with a single empty field and one with no value at all, so that asking for
    // every line is bound to give more lines than asking for valued ones.
    const QList<qint32> ids{ResultFixture::LipidProfile, ResultFixture::EmptyThyroid};
    const Result<ResultPrinted> r = PrintBioChemReport(ids, toPdf(pdf, ResultLines::All));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(r.value(), ResultPrinted::Done);
    const QString text = blankless(test::pdfPlainText(pdf));
    QVERIFY2(text.contains(QStringLiteral("Lipaemia")), qPrintable(text));
    QVERIFY(text.contains(blankless(QStringLiteral("Total Cholesterol 212 H mg/dL"))));
    // The store is asked directly as well, since the page text alone does not tell how many lines
    // were read. The second call leaves the choice of lines to its default, which must be the
    // narrower one for the row counts to differ.
    const Result<ReportTable> all = ResultReportStore::bioChemLines(ids, ResultLines::All);
    const Result<ReportTable> valued = ResultReportStore::bioChemLines(ids);
    QVERIFY(all.ok() && valued.ok());
    QVERIFY(all.value().rowCount() > valued.value().rowCount());
    // The options never asked for counting, so a report that was printed successfully still leaves
    // both counts at 0.
    for (qint32 id : ids)
        QCOMPARE(f.printCount(id), 0);
}

void ResultPrintingTest::bioChemistryWithoutValuesPrintsNothing_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("message");
    // These are the blood count and thyroid documents without values; the trailing comma is the
    // form a gathering run produces.
    QTest::newRow("documents without a value") << QStringLiteral("109,112,") << QString();
    QTest::newRow("no document") << QString() << QString();
    // An unknown id is not an error. It brings no lines, so it ends like a document without
    // values.
    QTest::newRow("a document that does not exist") << QStringLiteral("9999") << QString();
    // One part that is no number refuses the whole list. 102 is a valid document with a value, yet
    // it must be neither printed nor counted.
    QTest::newRow("not a list of ids")
        << QStringLiteral("102,x1,") << QStringLiteral("Invalid document id list : 102,x1,");
}

void ResultPrintingTest::bioChemistryWithoutValuesPrintsNothing()
{
    QFETCH(QString, ids);
    QFETCH(QString, message);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString pdf = f.file(QStringLiteral("nothing.pdf"));
    ResultPrintOptions o = toPdf(pdf, ResultLines::Valued);
    o.counted = true;
    const Result<ResultPrinted> r = PrintBioChemReport(ids, o);
    // Having nothing to print is silent, so an empty expected message means an empty list of
    // messages, not a list holding an empty text.
    QCOMPARE(f.messages, message.isEmpty() ? QStringList() : QStringList{message});
    if (message.isEmpty()) {
        QVERIFY(r.ok());
        // NothingToPrint is a success with a value of its own. A caller that checks only ok()
        // cannot tell it from a printed report.
        QCOMPARE(r.value(), ResultPrinted::NothingToPrint);
    } else {
        QVERIFY(!r.ok());
    }
    // Nothing may be left on disk in either case, not even an empty PDF. Counting was asked for,
    // so the zero counts below come from the outcome and not from the option.
    QVERIFY(!QFile::exists(pdf));
    for (qint32 id :
         {ResultFixture::EmptyThyroid, ResultFixture::EmptyBloodCount, ResultFixture::FastingSugar})
        QCOMPARE(f.printCount(id), 0);
}

void ResultPrintingTest::missingLayoutFile_data()
{
    QTest::addColumn<QString>("format"); // empty: the biochemistry report
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("file");
    // The caller's words are put straight before the path, so the blank at their end is part of
    // them. The next row leaves it out, and there the path must follow "The File" without a gap.
    QTest::newRow("a format without a layout") << "FORMAT09"
                                               << "The File "
                                               << "FORMAT09.rpt";
    QTest::newRow("the test-wise list's words") << "FORMAT09"
                                                << "The File"
                                                << "FORMAT09.rpt";
    // File names keep their letter case: "format01" is not FORMAT01.
    QTest::newRow("letter case") << "format01"
                                 << "The File "
                                 << "format01.rpt";
    QTest::newRow("the biochemistry report") << QString() << "The File "
                                             << "rptBioChem.rpt";
}

void ResultPrintingTest::missingLayoutFile()
{
    QFETCH(QString, format);
    QFETCH(QString, caller);
    QFETCH(QString, file);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The biochemistry layout is present in the fixture's report folder, so it has to be removed
    // to be missing. The formats in the other rows have no file there to begin with.
    if (format.isEmpty())
        QVERIFY(QFile::remove(QDir(f.reportFolder()).filePath(file)));
    const QString pdf = f.file(QStringLiteral("missing.pdf"));
    ResultPrintOptions o = toPdf(pdf);
    o.counted = true;
    o.missingFile = caller;
    // The format is passed by the caller and not looked up from the document, which is why the
    // Widal document can be asked for on "format01" as well.
    const Result<ResultPrinted> r = format.isEmpty() ? PrintBioChemReport(QStringLiteral("102,103,"), o)
                                                     : PrintResultDocument(ResultFixture::Widal, format, o);
    // Refused, not merely failed: the print stopped on a condition it checks for. A damaged layout
    // file, by contrast, ends as Failed in countsAfterSuccessOnly.
    QVERIFY(r.isRefused());
    const QString expected =
        caller + QDir(f.reportFolder()).filePath(file) + QStringLiteral(" Does not exists");
    QCOMPARE(f.messages, QStringList{expected});
    // The same text goes to the user once and into the result, so a caller that also showed the
    // result's message would say it twice.
    QCOMPARE(r.message(), expected);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(f.printCount(ResultFixture::Widal), 0);
    QCOMPARE(f.printCount(ResultFixture::FastingSugar), 0);
    // A cursor set for the time of printing must be taken back on this early way out too, or the
    // whole application would keep it.
    QVERIFY(!QApplication::overrideCursor());
}

void ResultPrintingTest::countsAfterSuccessOnly_data()
{
    QTest::addColumn<qint32>("document");
    QTest::addColumn<QString>("format");
    QTest::addColumn<ResultLines>("lines");
    QTest::addColumn<ResultOutput>("output");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<QString>("fault"); // "broken": a layout that is not one; "unwritable": no PDF folder
    QTest::addColumn<ResultStatus>("status");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("shown"); // reports in the report window
    const qint32 thyroid = ResultFixture::Thyroid;
    const QString f01 = QStringLiteral("FORMAT01");
    const auto ok = ResultStatus::Ok, failed = ResultStatus::Failed;
    const auto all = ResultLines::All, valued = ResultLines::Valued;
    const auto pdf = ResultOutput::Pdf, preview = ResultOutput::Preview;
    // Values are streamed by position and must match the column types exactly. The last three
    // numbers in a row are the print count, the messages shown and the reports shown, here 1, 0
    // and 0 for a PDF written without a window.
    QTest::newRow("written") << thyroid << f01 << all << pdf << true << QString() << ok << 1 << 0 << 0;
    QTest::newRow("previewed") << thyroid << f01 << valued << preview << true << QString() << ok << 1 << 0
                               << 1;
    QTest::newRow("not counted") << thyroid << f01 << all << preview << false << QString() << ok << 0 << 0
                                 << 1;
    // Only valued lines asked for and none has one: nothing shown or said, so nothing counted.
    QTest::newRow("valued, no value") << qint32(ResultFixture::EmptyThyroid) << f01 << valued << preview
                                      << true << QString() << ok << 0 << 0 << 0;
    // The blood count's histograms are not looked for when there is nothing to print.
    QTest::newRow("blood count, valued, no value")
        << qint32(ResultFixture::EmptyBloodCount) << "FORMAT15" << valued << preview << true << QString()
        << ok << 0 << 0 << 0;
    // Every line asked for: the report shows with its results empty, and counts.
    QTest::newRow("all lines, no value") << qint32(ResultFixture::EmptyThyroid) << f01 << all << preview
                                         << true << QString() << ok << 1 << 0 << 1;
    // The layout file exists but cannot be read as a layout. The print fails with one message,
    // opens no window and leaves the count alone.
    QTest::newRow("a layout that is no layout")
        << thyroid << f01 << all << preview << true << "broken" << failed << 0 << 1 << 0;
    // The data and the layout are good and only the writing goes wrong, at the end of the work.
    // The count must still be 0, so counting has to wait until the file is written.
    QTest::newRow("the PDF cannot be written")
        << thyroid << f01 << all << pdf << true << "unwritable" << failed << 0 << 1 << 0;
}

void ResultPrintingTest::countsAfterSuccessOnly()
{
    QFETCH(qint32, document);
    QFETCH(QString, format);
    QFETCH(ResultLines, lines);
    QFETCH(ResultOutput, output);
    QFETCH(bool, counted);
    QFETCH(QString, fault);
    QFETCH(ResultStatus, status);
    QFETCH(int, count);
    QFETCH(int, messages);
    QFETCH(int, shown);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    if (fault == u"broken") {
        // The QFile lives only in this block. Leaving it closes the file and flushes the text, so
        // the print below reads the damaged layout from disk. Truncating removes the real layout
        // first, leaving nothing valid behind the new text.
        QFile layout(QDir(f.reportFolder()).filePath(format + QStringLiteral(".rpt")));
        QVERIFY(layout.open(QIODevice::WriteOnly | QIODevice::Truncate));
        layout.write("{ this is no report layout");
    }
    ResultPrintOptions o;
    o.lines = lines;
    o.output = output;
    o.counted = counted;
    // Nothing creates the folder "no-such-folder", so the PDF has no place to be written.
    o.pdfFile = fault == u"unwritable" ? f.file(QStringLiteral("no-such-folder/out.pdf")) : f.file("out.pdf");
    const Result<ResultPrinted> r = PrintResultDocument(document, format, o);
    // The data connection is closed again once the report is done.
    QVERIFY(!gDataConnection().isOpen());
    QCOMPARE(r.status(), status);
    QCOMPARE(f.printCount(document), count);
    QVERIFY2(f.messages.size() == messages, qPrintable(f.messages.join(u'\n')));
    // Compared before the list is used, so first() below runs only on a list known to have an
    // entry.
    QCOMPARE(f.shown.size(), shown);
    if (shown > 0)
        QCOMPARE(f.shown.first().layout, format + QStringLiteral(".rpt"));
    QVERIFY(!QApplication::overrideCursor());
}

void ResultPrintingTest::previewsWithoutWaiting()
{
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    ResultPrintOptions o;
    o.lines = ResultLines::Valued;
    o.output = ResultOutput::PreviewWithoutWaiting;
    o.counted = true;
    // A save-and-preview run: each report in a window of its own, all standing at once.
    QVERIFY(PrintResultDocument(ResultFixture::Thyroid, QStringLiteral("FORMAT01"), o).ok());
    QVERIFY(PrintResultDocument(ResultFixture::BloodCount, QStringLiteral("FORMAT15"), o).ok());
    QVERIFY(PrintBioChemReport(QStringLiteral("102,103"), o).ok());
    QVERIFY(f.shown.isEmpty()); // none went through the modal seam
    QList<frmViewer *> windows;
    // The list of top-level widgets also holds hidden ones and other kinds of window, so only
    // visible report windows are taken.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<frmViewer *>(w); v && v->isVisible())
            windows << v;
    QCOMPARE(windows.size(), 3);
    QStringList layouts;
    for (frmViewer *v : windows) {
        // The window must still own its report after the print call has returned, and the viewer
        // must have laid out its single page.
        QVERIFY(v->objRep && v->CRViewer1->pageCount() == 1);
        layouts << QFileInfo(v->objRep->fileName()).fileName();
    }
    // Qt promises no order for top-level widgets, so the names are sorted before they are
    // compared.
    layouts.sort();
    QCOMPARE(layouts, (QStringList{"FORMAT01.rpt", "FORMAT15.rpt", "rptBioChem.rpt"}));
    for (qint32 id : {ResultFixture::Thyroid, ResultFixture::BloodCount, ResultFixture::FastingSugar,
                      ResultFixture::Creatinine})
        QCOMPARE(f.printCount(id), 1);
    // Closing a window takes its report with it.
    for (frmViewer *v : windows) {
        // A QPointer turns null when its object is destroyed, which makes the deletion visible.
        // After the events are sent `v` may no longer be used, and only the guard is read.
        QPointer<frmViewer> guard(v);
        v->close();
        // A deferred deletion is carried out by the event loop, which this test does not return
        // to. Sending the pending deletions by hand destroys the window now, before the next one
        // is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }
}

void ResultPrintingTest::singleTestScreenPrint_data()
{
    QTest::addColumn<qint32>("document");
    QTest::addColumn<QString>("shown"); // the layout previewed, or the message
    // The expected text serves two purposes: ending in ".rpt" it is the layout that must be shown,
    // otherwise it is a message. The message also names a layout file, but ends in "exists", so
    // the two kinds stay apart.
    QTest::newRow("blood count") << ResultFixture::BloodCount << "FORMAT15.rpt";
    QTest::newRow("standard") << ResultFixture::Thyroid << "FORMAT01.rpt";
    QTest::newRow("a format without a layout")
        << ResultFixture::Widal << "The File %1/FORMAT09.rpt Does not exists";
}

// The single-test result screen's preview takes the layout of the document's test and never counts.
void ResultPrintingTest::singleTestScreenPrint()
{
    QFETCH(qint32, document);
    QFETCH(QString, shown);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // No format is given here: the thyroid document must find FORMAT01 by itself and the blood
    // count FORMAT15.
    const Result<> r = PrintResultDocumentOfItsTest(document, true, nullptr);
    if (shown.endsWith(QLatin1String(".rpt"))) {
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.shown.size(), 1);
        QCOMPARE(f.shown.first().layout, shown);
        QVERIFY(test::pdfPlainText(f.shown.first().pdf).contains(QLatin1String(ResultFixture::PatientName)));
    } else {
        QVERIFY(r.isRefused());
        // %1 stands for the report folder, which differs with each fixture and so is not known
        // when the rows are built.
        QCOMPARE(f.messages, QStringList{shown.arg(f.reportFolder())});
        QVERIFY(f.shown.isEmpty());
    }
    QCOMPARE(f.printCount(document), 0);
}

void ResultPrintingTest::longResultsWrapInTheirColumn_data()
{
    resultLayouts();
}

// A text result wraps inside the result column instead of running over unit, reference and margin.
void ResultPrintingTest::longResultsWrapInTheirColumn()
{
    QFETCH(QString, layout);
    QFETCH(int, route);
    QFETCH(QList<qint32>, documents);
    QFETCH(int, field);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString text =
        QStringLiteral("Grossly haemolysed specimen; kindly recollect after overnight fasting "
                       "into a plain vacutainer");
    // exec returns nothing, so the fixture is asked for ok() again before the print.
    f.exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = ? WHERE DOCDET_lHeaderId = ? AND "
                          "DOCDET_lFieldNo = ?"),
           {text, documents.first(), field});
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QString why;
    const QString pdf = printed(f, route, documents, layout, why);
    QVERIFY2(!pdf.isEmpty(), qPrintable(why));
    ResultFixture::keep(pdf, layout + QStringLiteral("-long"));

    // The column is read from the layout file and not written down here, so moving or widening it
    // in the layout needs no change to the test. Both this box and the word boxes are in points
    // from the left edge of the page.
    const QRectF column =
        test::detailFieldBox(QDir(f.reportFolder()).filePath(layout + QStringLiteral(".rpt")),
                             QStringLiteral("DOCDET_tFieldValue"));
    QVERIFY(!column.isNull());
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    // The tops at which the words of the result were found. More than one top means that the text
    // went onto more than one line.
    QSet<double> lines;
    // Tokens keep their punctuation, so "specimen;" must be printed as one word with its
    // semicolon. Every place a token is found has to lie in the column, so the text must not use
    // long words that the layout prints elsewhere.
    for (const QString &token : text.split(u' ')) {
        if (token.size() < 5)
            continue; // "a", "into" may stand elsewhere on the page
        int found = 0;
        for (const test::PdfWord &w : words) {
            if (w.text != token)
                continue;
            ++found;
            lines.insert(w.box.top());
            // One point of tolerance on either side allows for rounding in the measured boxes.
            QVERIFY2(w.box.left() >= column.left() - 1 && w.box.right() <= column.right() + 1,
                     qPrintable(QStringLiteral("%1 at %2..%3, column %4..%5")
                                    .arg(token)
                                    .arg(w.box.left())
                                    .arg(w.box.right())
                                    .arg(column.left())
                                    .arg(column.right())));
        }
        QVERIFY2(found > 0, qPrintable(token + QStringLiteral(" not printed")));
    }
    // A column as wide as the page holds the text on one line.
    QVERIFY2(lines.size() > 1 || column.width() > 300, "the long text did not wrap");
}

void ResultPrintingTest::agePrintedAsALaboratoryWritesIt_data()
{
    resultLayouts();
}

void ResultPrintingTest::agePrintedAsALaboratoryWritesIt()
{
    QFETCH(QString, layout);
    QFETCH(int, route);
    QFETCH(QList<qint32>, documents);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The age is stored as three numbers joined by semicolons. 2;3;0 must print as "2 Yrs 3 Mths":
    // the first two parts get their units and the zero at the end is left out.
    f.exec(QStringLiteral("UPDATE PATIENT SET PATIENT_Age = '2;3;0'"));
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QString why;
    const QString pdf = printed(f, route, documents, layout, why);
    QVERIFY2(!pdf.isEmpty(), qPrintable(why));
    // Some layouts set a colon between label and value, rptTOG none.
    const QString text = blankless(test::pdfPlainText(pdf)).remove(u':');
    QVERIFY2(text.contains(blankless(QStringLiteral("Age / Sex 2 Yrs 3 Mths / F"))), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("2;3;0")));
}

// Printed together, results are marked as on their own report: only those out of range bold, with H or L.
void ResultPrintingTest::printTogetherMarksValuesOutOfRange()
{
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QVERIFY(PrintDocumentsTogether(
        QList<qint32>{ResultFixture::Thyroid, ResultFixture::FastingSugar, ResultFixture::Creatinine}));
    QCOMPARE(f.shown.size(), 1);
    const QString pdf = f.shown.first().pdf;
    ResultFixture::keep(pdf, QStringLiteral("rptTOG"));
    const QString text = blankless(test::pdfPlainText(pdf));
    // The lines are looked for one by one and their order is not checked. What matters is that
    // value, mark, unit and interval stand together as on the single report.
    for (const char *line :
         {"Triiodothyronine (T3) 1.20 ng/mL 0.80 - 2.00",
          "Thyroid Stimulating Hormone (TSH) 6.80 H uIU/mL 0.27 - 4.20",
          "Fasting Blood Sugar (FBS) 126 H mg/dL 70 - 110", "Serum Creatinine 0.9 mg/dL 0.6 - 1.1"})
        QVERIFY2(text.contains(blankless(QLatin1String(line))),
                 qPrintable(QLatin1String(line) + u'\n' + text));
    const QStringList boldRuns = test::boldTexts(pdf), plainRuns = test::plainTexts(pdf);
    for (const char *value : {"6.80", "126", "H"})
        QVERIFY2(boldRuns.contains(QLatin1String(value)), value);
    // Values within their interval must be found as regular runs, which a report set entirely in
    // bold would fail.
    for (const char *value : {"1.20", "8.40", "0.9"})
        QVERIFY2(plainRuns.contains(QLatin1String(value)), value);
}

void ResultPrintingTest::radiologyNarrationPrintsAsWritten_data()
{
    QTest::addColumn<QString>("layout"); // FORMATXRAY, or a copy of it saved under this name
    QTest::addColumn<QString>("narration");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("shows"); // in the squeezed text, in this order
    QTest::addColumn<QStringList>("bold");
    // One narration with the constructs a word processor leaves: bold and italic words, a table of
    // two rows and a list item. RTF describes each table row anew, and \cellx gives the right edge
    // of a cell in twentieths of a point, so the columns end at 200 and 300 points. \fs counts
    // half points, so \fs20 is 10 point text.
    const QString tableAndList =
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs20"
                       "\\pard Marrow is {\\b hypercellular} with {\\i sheets} of blasts.\\par"
                       "\\trowd\\clbrdrt\\brdrs\\cellx4000\\clbrdrt\\brdrs\\cellx6000"
                       "\\pard\\intbl {\\b Cell type}\\cell {\\b Percent}\\cell\\row"
                       "\\trowd\\clbrdrt\\brdrs\\cellx4000\\clbrdrt\\brdrs\\cellx6000"
                       "\\pard\\intbl Blasts\\cell 42\\cell\\row"
                       "\\pard{\\listtext \\'95\\tab}\\ls1 Iron stores reduced\\par"
                       "\\pard{\\b IMPRESSION:} Acute leukaemia.\\par}");
    // Cells of one table row are expected side by side, "Blasts 42", so a table printed one cell
    // below another still reads alike here. The bullet of the list item is not part of what is
    // expected.
    const QStringList tableAndListShows{"Marrow is hypercellular with sheets of blasts.",
                                        "Cell type Percent",
                                        "Blasts 42",
                                        "Iron stores reduced",
                                        "IMPRESSION: Acute leukaemia.",
                                        "*** End of Report ***"};
    const QStringList tableAndListBold{"hypercellular", "Cell type", "Percent", "IMPRESSION:"};
    QTest::newRow("bold, a table and a list")
        << QStringLiteral("FORMATXRAY") << tableAndList << 1 << tableAndListShows << tableAndListBold;
    // A laboratory's own layout made from the radiology one: the rich-text item asks for the
    // narration, whatever the file is called.
    QTest::newRow("a copy under another name")
        << QStringLiteral("FORMATMRI") << tableAndList << 1 << tableAndListShows << tableAndListBold;
    QTest::newRow("a copy in small letters")
        << QStringLiteral("formatxray") << tableAndList << 1 << tableAndListShows << tableAndListBold;
    // A narration without the RTF header is printed as plain text, and the words after its line
    // break must still appear. It has no bold words to look for.
    QTest::newRow("plain text") << QStringLiteral("FORMATXRAY")
                                << QStringLiteral("Both lung fields are clear.\nNo effusion.") << 1
                                << QStringList{"Both lung fields are clear.", "No effusion.",
                                               "*** End of Report ***"}
                                << QStringList{};
    // Seventy short paragraphs need more than one page. The first and the last are checked, so
    // neither the start nor the end may be lost at the page break. The brace added after the loop
    // closes the RTF group opened here.
    QString longer = QStringLiteral("{\\rtf1\\ansi\\fs20 ");
    for (int i = 1; i <= 70; ++i)
        longer += QStringLiteral("\\pard Observation%1 of the {\\b abdomen}.\\par ").arg(i);
    longer += u'}';
    QTest::newRow("over two pages") << QStringLiteral("FORMATXRAY") << longer << 2
                                    << QStringList{"Observation1 of the abdomen.",
                                                   "Observation70 of the abdomen.", "*** End of Report ***"}
                                    << QStringList{"abdomen"};
}

// A narration prints as the radiologist wrote it, under the letterhead and the test's heading, on
// as many pages as it takes, each with the letterhead.
void ResultPrintingTest::radiologyNarrationPrintsAsWritten()
{
    QFETCH(QString, layout);
    QFETCH(QString, narration);
    QFETCH(int, pages);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, bold);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.exec(QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, "
                          "TESTMST_ReportHeading, TESTMST_Alias, TESTMST_TestType) "
                          "VALUES (21, 'Bone Marrow Study', 'X', ?, 'RADIOLOGY AND IMAGING', 'BMS', 'X')"),
           {layout});
    // The copy makes the new name a layout of its own, and the test's print format above carries
    // that same name. QFile::copy does not overwrite, so the row in small letters needs a file
    // system that tells letter case apart.
    if (layout != QLatin1String("FORMATXRAY"))
        QVERIFY(QFile::copy(QDir(f.reportFolder()).filePath(QStringLiteral("FORMATXRAY.rpt")),
                            QDir(f.reportFolder()).filePath(layout + QStringLiteral(".rpt"))));
    f.exec(QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName) "
                          "VALUES (21, 1, 'Findings')"));
    f.exec(
        QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, "
                       "DOCHDR_lDoctorId, DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_lEmployeeid, "
                       "labno, Sample_Date) VALUES (121, '27042025-121', ?, 1, '2025-04-27', 21, 1, 1, 7, "
                       "'2025-04-27')"),
        {ResultFixture::Patient});
    // The narration goes into DOCDET_tFieldValue1, while DOCDET_tFieldValue, which holds the
    // result in the other tests, is left empty.
    f.exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                          "DOCDET_tFieldValue1, DOCDET_lTestCatId) VALUES (121, 1, '', ?, 21)"),
           {narration});
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString pdf = f.file(QStringLiteral("narration.pdf"));
    const Result<ResultPrinted> r = PrintResultDocument(121, layout, toPdf(pdf));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QVERIFY(f.messages.isEmpty());
    // Several rows print on FORMATXRAY, so the row's name is added to keep one PDF from replacing
    // another.
    ResultFixture::keep(pdf, layout + u'-' + QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(test::pdfPageCount(pdf), pages);

    const QString text = blankless(test::pdfPlainText(pdf));
    // RTF that was not interpreted would show its control words on the page. None of the
    // narrations has a backslash in its readable text, so a single one is enough to reveal it.
    QVERIFY2(!text.contains(QLatin1String("rtf1")) && !text.contains(u'\\'), qPrintable(text));
    qsizetype at = 0;
    for (const QString &s : shows) {
        const qsizetype found = text.indexOf(blankless(s), at);
        QVERIFY2(found >= 0, qPrintable(s + QStringLiteral("\n after ") + text.mid(at)));
        at = found + blankless(s).size();
    }
    const QStringList boldRuns = test::boldTexts(pdf);
    // The runs are joined so that an expected word may be part of a longer bold run. The separator
    // keeps a match from reaching across two runs.
    for (const QString &s : bold)
        QVERIFY2(boldRuns.join(u'|').contains(s),
                 qPrintable(s + QStringLiteral(" not bold in ") + boldRuns.join(u'|')));

    // The letterhead's first line, then the patient, then the heading and the test's name.
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    // Gives the top of the first such word on the page, or -1 when there is none. Both returns
    // must be of the same floating type for the lambda's type to be deduced, hence -1.0.
    auto top = [&words](int page, const QString &word) {
        for (const test::PdfWord &w : words)
            if (w.page == page && w.text == word)
                return w.box.top();
        return -1.0;
    };
    const qreal company = top(1, QStringLiteral("Riverside")), patient = top(1, QStringLiteral("Kulkarni"));
    const qreal heading = top(1, QStringLiteral("IMAGING")), name = top(1, QStringLiteral("Marrow"));
    // Checked before the order, because a missing word gives -1 and a missing letterhead would
    // then pass as the topmost line.
    QVERIFY(company >= 0 && patient >= 0 && heading >= 0 && name >= 0);
    QVERIFY2(company < patient && patient < heading && heading < name,
             qPrintable(QStringLiteral("company %1, patient %2, heading %3, test %4")
                            .arg(company)
                            .arg(patient)
                            .arg(heading)
                            .arg(name)));
    for (int page = 1; page <= pages; ++page) {
        QVERIFY2(top(page, QStringLiteral("Riverside")) >= 0, "every page has the letterhead");
        QVERIFY(top(page, QString::number(pages)) >= 0); // "Page n of 2"
    }
}

void ResultPrintingTest::longTestKeepsItsSubHeadings_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("pages");
    QTest::newRow("FORMAT01") << "FORMAT01" << 2;
    QTest::newRow("FORMAT03") << "FORMAT03" << 2;
}

// Forty fields in four sub-headings: each heading stands over its own fields, on their page.
void ResultPrintingTest::longTestKeepsItsSubHeadings()
{
    QFETCH(QString, layout);
    QFETCH(int, pages);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    addLongTest(f, 20, 120, layout, 40, 4);
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString pdf = f.file(layout + QStringLiteral("-groups.pdf"));
    const Result<ResultPrinted> r = PrintResultDocument(120, layout, toPdf(pdf));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    ResultFixture::keep(pdf, layout + QStringLiteral("-groups"));
    QCOMPARE(test::pdfPageCount(pdf), pages);
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    // All forty names must be found as whole, distinct words. A name cut short, or a field lost at
    // the page break, lowers the number.
    QCOMPARE(pagesOf(words, QStringLiteral("Analyte")).size(), 40);
    // The heading nearest above each field on its page.
    QHash<QString, QString> under;
    QHash<QString, int> headings; // how many times each heading printed
    for (const test::PdfWord &w : words) {
        // The heading reaches the test as two words, "SECTION" and its letter. The letter is the
        // word on the same page, within one point of the same height, that begins less than 10
        // points to the right.
        if (w.text != u"SECTION")
            continue;
        for (const test::PdfWord &letter : words)
            if (letter.page == w.page && qAbs(letter.box.top() - w.box.top()) < 1 &&
                letter.box.left() > w.box.right() && letter.box.left() < w.box.right() + 10)
                ++headings[letter.text];
    }
    // Only the distinct letters are counted, so a heading may print again on a following page.
    QCOMPARE(headings.keys().size(), 4);
    for (const test::PdfWord &field : words) {
        if (!field.text.startsWith(QLatin1String("Analyte")))
            continue;
        // "Analyte" has seven letters, so "Analyte07" leaves "07", which reads as 7.
        const int n = field.text.mid(7).toInt();
        qreal best = -1;
        QString heading;
        // Looks for the lowest heading that is still above the field on the same page. `best`
        // keeps the top of the closest one so far, and a heading on an earlier page does not
        // count, so `heading` may stay empty.
        for (const test::PdfWord &w : words) {
            if (w.page != field.page || w.text != u"SECTION" || w.box.top() >= field.box.top() ||
                w.box.top() <= best)
                continue;
            best = w.box.top();
            for (const test::PdfWord &letter : words)
                if (letter.page == w.page && qAbs(letter.box.top() - w.box.top()) < 1 &&
                    letter.box.left() > w.box.right() && letter.box.left() < w.box.right() + 10)
                    heading = letter.text;
        }
        // The same division as in addLongTest for 40 fields in 4 groups: field 10 gives 9 / 10 =
        // 0, A, and field 11 gives 1, B. The ten here and in the test below must change with those
        // two numbers.
        const QString own = QString(QChar(u'A' + (n - 1) / 10));
        // The first field of a section has its heading over it; later ones the heading or, on a
        // page the section continues on, none but their own.
        if ((n - 1) % 10 == 0)
            QVERIFY2(heading == own, qPrintable(field.text + QStringLiteral(" under ") + heading));
        else
            QVERIFY2(heading.isEmpty() || heading == own,
                     qPrintable(field.text + QStringLiteral(" under ") + heading));
    }
}

void ResultPrintingTest::signaturesStayWithTheLastResults_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("fields");
    // Around the counts at which the signatures would begin a page of their own.
    const QList<std::pair<const char *, std::pair<int, int>>> ranges{
        {"FORMAT01", {22, 31}}, {"FORMAT01", {51, 60}}, {"FORMAT03", {42, 53}}};
    // Each count becomes a row of its own, both ends of the range included, so FORMAT01 is printed
    // with 22 to 31 fields and again with 51 to 60. A failure then names the exact number of
    // fields.
    for (const auto &[layout, range] : ranges)
        for (int n = range.first; n <= range.second; ++n)
            QTest::addRow("%s, %d fields", layout, n) << QString::fromLatin1(layout) << n;
}

// However many results a test has, the signatures never stand alone on a page.
void ResultPrintingTest::signaturesStayWithTheLastResults()
{
    QFETCH(QString, layout);
    QFETCH(int, fields);
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Without sub-headings the height of the results depends on the number of fields alone, so
    // adding one field moves the end of the list by one line.
    addLongTest(f, 20, 120, layout, fields, 0);
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString pdf = f.file(layout + QStringLiteral("-long.pdf"));
    const Result<ResultPrinted> r = PrintResultDocument(120, layout, toPdf(pdf));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    const int pages = test::pdfPageCount(pdf);
    const QHash<QString, int> analytes = pagesOf(words, QStringLiteral("Analyte"));
    QCOMPARE(analytes.size(), fields);
    // Stays 0 when the technician's line is not printed at all, which cannot equal the page count,
    // so missing signatures fail as well.
    int signature = 0;
    for (const test::PdfWord &w : words)
        if (w.text == u"Technician")
            signature = w.page;
    QCOMPARE(signature, pages);
    // Signatures on the last page are not enough by themselves; the last result must be there too.
    // A name that is not found gives page 0 and fails.
    QCOMPARE(analytes.value(QStringLiteral("Analyte%1").arg(fields, 2, 10, QLatin1Char('0'))), pages);
}

namespace {

// Names as long as the masters take them: the patient, the doctor, the centre, the technician and
// the company's pathologist with the qualification.
void useLongNames(ResultFixture &f)
{
    // These updates have no WHERE, so all patients, doctors, centres and employees get the long
    // name, whichever one the printed document refers to.
    f.exec(QStringLiteral("UPDATE PATIENT SET PATIENT_Name = ?"),
           {QStringLiteral("Venkatalakshmi Subramaniam Iyer Ramachandran Krishnamurthy Gopalak")});
    f.exec(QStringLiteral("UPDATE DOCTOR SET DOCTOR_Name = ?"),
           {QStringLiteral("Dr Sunita Deshpande-Kulkarni (MD Pathology, DNB, FRCPath, PhD Pune)")});
    f.exec(QStringLiteral("UPDATE COLLECTIONCENTER SET CENTER_Name = ?"),
           {QStringLiteral("Shivaji Nagar Collection Centre Annexe, Jangli Maharaj Road, Pune")});
    f.exec(QStringLiteral("UPDATE EMPLOYEE SET EMPLOYEE_Name = ?"),
           {QStringLiteral("Rajashekharan Pattabhiraman Venkatasubramanian Chandrashekharan")});
    // The company's record is kept in the system database, which is reached by its own connection
    // and not by the fixture's exec. The query is declared after the connection use and so is
    // destroyed before it.
    ConnectionUse use(SystemConnectionName);
    QSqlQuery q(use.database());
    // Both signatories are written because the radiology layout is expected to print the
    // radiologist where the others print the pathologist. Other companies of the installation keep
    // their names.
    q.prepare(QStringLiteral("UPDATE COMPANY SET COMPANY_Pathologist = ?, COMPANY_PathoDegree = ?, "
                             "COMPANY_Radiologist = ?, COMPANY_RadDegree = ? WHERE COMPANY_Setupid = 1"));
    q.addBindValue(QStringLiteral("Dr Meenakshisundaram Ramaswamy Iyer-Venkataraghavan (Consultant)"));
    q.addBindValue(QStringLiteral("MD (Pathology), DNB, Fellow of the Indian College of Pathologists"));
    q.addBindValue(QStringLiteral("Dr Chandrasekharan Padmanabhan Subramanya-Raghunathan (Senior)"));
    q.addBindValue(QStringLiteral("MD (Radio-diagnosis), DNB, Fellow of the Indian College of Radiology"));
    // A failed check here returns from this helper only. The test is recorded as failed, but its
    // body goes on.
    QVERIFY2(q.exec(), "the company's pathologist is written");
}

} // namespace

void ResultPrintingTest::resultReportsStayOnTheirPaper_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("results");
    // Seven layouts, each with one result and with forty, make fourteen rows: the short report
    // shows the layout's fixed parts on small paper, the long one its page breaks.
    for (int results : {1, 40}) {
        for (const char *layout : {"FORMAT01", "FORMAT02", "FORMAT03", "FORMAT15", "FORMATXRAY"})
            QTest::addRow("%s, %d", layout, results) << QString::fromLatin1(layout) << int(Single) << results;
        QTest::addRow("rptBioChem, %d", results) << "rptBioChem" << int(BioChem) << results;
        QTest::addRow("rptTOG, %d", results) << "rptTOG" << int(Together) << results;
    }
}

// A result report of one or forty results with long names, on every paper the company program
// offers, at the layout's own margins and at the most the company program allows: every word on the
// paper and over no other, the last result and the signatures printed; or, on a paper narrower
// than A5, the print refused with a message that says why. Nothing is counted for a refused print.
void ResultPrintingTest::resultReportsStayOnTheirPaper()
{
    QFETCH(QString, layout);
    QFETCH(int, route);
    QFETCH(int, results);
    if (test::onTestServer())
        QSKIP("paper and scale are the report's, whatever keeps the data");
    ResultFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    useLongNames(f);
    // The leading blank keeps "Analyte40" a word of its own, while the rest makes the name long
    // enough to press on the neighbouring columns.
    const QString tail = QStringLiteral(" measured in whole blood by an enzymatic method");
    // The last result and the signatures.
    QStringList closing{QStringLiteral("Analyte%1").arg(results, 2, 10, QLatin1Char('0')),
                        QStringLiteral("DrMeenakshisundaram")};
    // The report of documents printed together is not expected to carry the technician's line, so
    // only the pathologist is asked for there.
    if (layout != u"rptTOG")
        closing << QStringLiteral("LabTechnician");
    // The radiology layout prints a narration and not a list of fields, so here `results` is the
    // number of sentences in one field, each on a line of its own.
    if (layout == u"FORMATXRAY") {
        f.exec(
            QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, "
                           "TESTMST_ReportHeading, TESTMST_Alias, TESTMST_TestType) VALUES (20, "
                           "'Ultrasonography of the Whole Abdomen and Pelvis', 'X', 'FORMATXRAY', "
                           "'RADIOLOGY AND IMAGING', 'USG', 'X')"));
        f.exec(
            QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName) "
                           "VALUES (20, 1, 'Findings')"));
        f.exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, "
                              "DOCHDR_lDoctorId, DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, "
                              "DOCHDR_lEmployeeid, labno, Sample_Date) VALUES (120, '27042025-120', 1, 1, "
                              "'2025-04-27', 20, 1, 1, 7, '2025-04-27')"));
        QStringList sentences;
        for (int i = 1; i <= results; ++i)
            sentences << QStringLiteral("Observation%1 of the liver, the gall bladder and the kidneys, which "
                                        "are normal in size and echotexture.")
                             .arg(i);
        f.exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                              "DOCDET_tFieldValue1, DOCDET_lTestCatId) VALUES (120, 1, '', ?, 20)"),
               {sentences.join(u'\n')});
        // Replaces the expected texts set above: the radiologist signs in place of the
        // pathologist, and the last sentence stands for the last result.
        closing = QStringList{QStringLiteral("Observation%1").arg(results),
                              QStringLiteral("DrChandrasekharan"), QStringLiteral("ConsultantRadiologist")};
    } else {
        addLongTest(f, 20, 120, layout, results, results > 1 ? 4 : 0, tail);
    }
    QVERIFY2(f.ok(), qPrintable(f.message()));

    // A reference, so that the paper and margins set in the loop reach the login state the program
    // itself uses. A copy would leave the prints on the old paper.
    LoginState &s = loginState();
    QSet<std::pair<int, int>> sizes;
    for (const company::PaperSize &paper : company::paperSizes()) {
        // A paper code without a page size of its own falls back to A4.
        const QPageSize size = WindowsPaperSize::pageSize(paper.code).value_or(QPageSize(QPageSize::A4));
        // Whole millimetres are precise enough to recognise papers of equal size under different
        // names, so A4 is printed once as 210 by 297 and its twins are skipped.
        const QSize mm = size.size(QPageSize::Millimeter).toSize();
        if (sizes.contains({mm.width(), mm.height()}))
            continue; // "Default" is the layouts' A4; "Small Letter", "Note", "A4 Small" ... are twins
        sizes.insert({mm.width(), mm.height()});
        const qreal width = size.size(QPageSize::Millimeter).width();
        // The room is for the top and bottom margin together, so half of it on each side uses it
        // up completely. This is the tightest page height the loop tries on a paper.
        const double cap = company::marginRoomInches(paper.code) / 2;
        // The smaller margin is 10 mm, which is 10 / 25.4 = 0.39 inches, as the login state takes
        // inches.
        for (const double margin : {10 / 25.4, cap}) {
            const QString what =
                QStringLiteral("%1 at margins of %2 in").arg(paper.name).arg(margin, 0, 'f', 2);
            s.gPaperSize = paper.code;
            s.gTopMargin = s.gBottomMargin = margin;
            // The messages are cleared for each print, because a refusal below must find exactly
            // its own message and none of an earlier paper's.
            f.messages.clear();
            QString why;
            const int counted = f.printCount(120);
            const QString pdf = printed(f, route, {120}, layout, why);
            if (pdf.isEmpty()) {
                // A refusal is accepted only on paper narrower than 148 mm, the width of A5. On A5
                // itself and on anything wider the report has to print. The width compared is the
                // unrounded one.
                QVERIFY2(width < 148, qPrintable(what + QStringLiteral(": ") + why));
                // The message must give the reason and name the paper, so that the user knows
                // which setting to change. It has to be the one message shown.
                QVERIFY2(why.contains(QStringLiteral("too small to read")) && why.contains(size.name()),
                         qPrintable(what + QStringLiteral(": ") + why));
                QCOMPARE(f.messages, QStringList{why});
                if (route != Together)
                    QCOMPARE(f.printCount(120), counted);
                continue;
            }
            // One paper is enough for a person to look at. The margin is part of the name, so both
            // prints on it are kept.
            if (paper.code == 11)
                ResultFixture::keep(
                    pdf, QStringLiteral("%1-A5-%2-%3").arg(layout).arg(results).arg(margin, 0, 'f', 2));
            QString text;
            // One reading of the PDF gives both the misplaced words and the text searched below.
            // The expected texts are written without blanks to suit that text.
            const QStringList faults = test::pdfWordFaults(pdf, &text);
            QVERIFY2(faults.isEmpty(), qPrintable(what + u'\n' + faults.mid(0, 20).join(u'\n')));
            // as_const keeps the loop from detaching the list, which a range loop over a Qt
            // container that is not const may do.
            for (const QString &shown : std::as_const(closing))
                QVERIFY2(text.contains(shown), qPrintable(what + QStringLiteral(": no ") + shown));
        }
    }
}

// With Qt Widgets in use this creates a QApplication, which the report windows and the override
// cursor need. The class is declared in a source file, so its moc output has to be included after
// it.
QTEST_MAIN(ResultPrintingTest)
#include "tst_result_printing.moc"
