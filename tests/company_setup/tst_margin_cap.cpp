// The largest margins the company program accepts keep what its refusal promises: every shipped
// result layout, printed with few or many results, long names, a long remark or a long narration,
// keeps its letterhead, its last results and its signatures on a page, every word within the
// margins and clear of every other. The pages are written to a PDF and read back (pdftotext -bbox).
#include "company_setup/CompanyRules.h"
#include "platform/report/Report.h"
#include "platform/report/ReportSampleData.h"
#include "support/PdfText.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

using orvane::test::PdfWord;

constexpr int ownMargins = -1;

// One report of the booklet a case prints.
struct Printout
{
    QString name;
    int results = 1;
    bool sections = false; // under sub-headings, the last result opening its own
    bool tallLast = false; // the last result's reference interval takes three lines
    int remarkRow = -1;    // the row whose result is a long remark
    int sentences = 0;     // of the narration
    int firstPage = 0;     // of the booklet, from 1
    int pages = 0;
};

// Names as long as a laboratory meets them; each signatory's first word is met nowhere else.
const QString patientName = QStringLiteral("Venkatasubramanian Raghunathan Chandrasekharan Iyer Subrahmanya");
const QString doctorName = QStringLiteral("Dr. Purushothaman Krishnamoorthy Ramalingeswara Sastry, MD, DM");
const QString centreName =
    QStringLiteral("Sri Lakshmi Narasimha Swamy Diagnostic and Collection Centre, Ward 12");
const QString technicianName = QStringLiteral("Thiruvenkadam Muthukumaraswamy Palaniappan Chettiar, DMLT");
const QString pathologist = QStringLiteral("Dr. Anantharamakrishnan Padmanabhan Raghavendra, MD (Pathology)");
const QString radiologist = QStringLiteral("Dr. Balasubramanyam Gopalakrishnan Narayanaswamy, MD, DMRD");

// 300 characters, as a technician writes about a sample.
QString remark()
{
    const QString text = QStringLiteral(
        "Sample received grossly haemolysed and lipaemic; the value is reported with reservation. "
        "Kindly repeat on a fresh fasting sample collected in a plain vacutainer, transported at room "
        "temperature and delivered within two hours. Clinical correlation is advised before any change "
        "of treatment; contact the laboratory for queries.");
    return text.left(300);
}

QString narration(int sentences)
{
    QStringList s;
    for (int i = 1; i <= sentences; ++i)
        s << QStringLiteral(
                 "Sentence%1: the liver, spleen and both kidneys are normal in size and echotexture.")
                 .arg(i);
    return s.join(u' ');
}

QString fieldName(const Printout &p, int row)
{
    QString name = QStringLiteral("Analyte%1").arg(row + 1, 2, 10, QLatin1Char('0'));
    if (row == p.results - 1)
        name += QStringLiteral(" Glycosylated Haemoglobin (HbA1c) by HPLC, Whole Blood EDTA");
    return name;
}

QVariant valueOf(const Printout &p, const QString &column, int row)
{
    static const QHash<QString, QString> fixed{
        {QStringLiteral("PATIENT_Name"), patientName},
        {QStringLiteral("DOCTOR_Name"), doctorName},
        {QStringLiteral("CENTER_Name"), centreName},
        {QStringLiteral("EMPLOYEE_Name"), technicianName},
        {QStringLiteral("COMPANY_Name"), QStringLiteral("Riverside Pathology Laboratory")},
        {QStringLiteral("COMPANY_Address1"), QStringLiteral("14 Station Road")},
        {QStringLiteral("COMPANY_City"), QStringLiteral("Lakeside")},
        {QStringLiteral("COMPANY_PhoneNumber"), QStringLiteral("020 2556 1100")},
        {QStringLiteral("COMPANY_Email"), QStringLiteral("lab@riverside.example")},
        {QStringLiteral("COMPANY_Pathologist"), pathologist},
        {QStringLiteral("COMPANY_PathoDegree"), QStringLiteral("Consultant Pathologist, Reg. No. 45871")},
        {QStringLiteral("COMPANY_Radiologist"), radiologist},
        {QStringLiteral("COMPANY_RadDegree"), QStringLiteral("Reg. No. 51209")},
        {QStringLiteral("COMPANY_Abnormal"),
         QStringLiteral("Values marked H or L lie outside the reference interval.")},
        {QStringLiteral("TESTMST_Name"), QStringLiteral("Complete Blood Count")},
        {QStringLiteral("TESTMST_ReportHeading"), QStringLiteral("HAEMATOLOGY")},
        {QStringLiteral("TESTDET_sUnit"), QStringLiteral("mg/dL")},
        {QStringLiteral("labno"), QStringLiteral("1047")},
        {QStringLiteral("PATIENT_Age"), QStringLiteral("34 Y")},
        {QStringLiteral("PATIENT_Gender"), QStringLiteral("F")}};
    if (column == u"TESTDET_FieldName")
        return fieldName(p, row);
    if (column == u"DOCDET_tFieldValue")
        return row == p.remarkRow ? remark() : QStringLiteral("%1.%2").arg(4 + row % 5).arg(row % 10);
    if (column == u"TESTDET_NormalValue")
        return p.tallLast && row == p.results - 1
                   ? QStringLiteral(
                         "Men 13.0 - 17.0; Women 12.0 - 15.0; Children 11.0 - 14.0; Newborn 14 - 24")
                   : QStringLiteral("4.0 - 9.0");
    if (column == u"TESTDET_GroupName") {
        if (!p.sections)
            return QString();
        // The last result alone in the last section.
        return row == p.results - 1 ? QStringLiteral("LAST SECTION") : QStringLiteral("FIRST SECTION");
    }
    if (column == u"DOCHDR_lDocumentId")
        return 1;
    if (column.endsWith(u"_HISTO") || column == u"AbnormalMark" || column == u"AbnormalFlag")
        return QVariant();
    if (column.endsWith(u"Date"))
        return QStringLiteral("2025-04-27");
    return fixed.value(column);
}

// The words that belong to the results (or the narration), by which a page shows it holds some.
QStringList bodyWords(const Printout &p, int row)
{
    if (p.sentences > 0)
        return narration(p.sentences).split(u' ');
    QStringList words = fieldName(p, row).split(u' ');
    if (row == p.remarkRow)
        words << remark().split(u' ', Qt::SkipEmptyParts);
    return words;
}

// What is wrong with a printout's pages, empty when nothing is: a word past a margin or over
// another, a page without results, signatures apart from the last result, something left out.
QString faultOf(const Printout &p, const QHash<int, QList<PdfWord>> &byPage, const QString &signature,
                qreal top, qreal bottom, qreal paperWidth, bool promised)
{
    QSet<QString> body, last;
    for (int row = 0; row < p.results; ++row)
        for (const QString &w : bodyWords(p, row))
            (row == p.results - 1 ? last : body) << w;
    body += last;
    QList<PdfWord> own; // the printout's words, page by page
    int signedOn = 0;
    for (int page = p.firstPage; page < p.firstPage + p.pages; ++page) {
        const QList<PdfWord> onPage = byPage.value(page);
        const int number = page - p.firstPage + 1;
        bool holdsResults = false;
        for (qsizetype i = 0; i < onPage.size(); ++i) {
            const PdfWord &w = onPage[i];
            if (w.box.left() < -0.5 || w.box.right() > paperWidth + 0.5)
                return QStringLiteral("\"%1\" at %2..%3 pt on page %4, past the paper's edge")
                    .arg(w.text)
                    .arg(w.box.left())
                    .arg(w.box.right())
                    .arg(number);
            if (w.box.top() < top - 0.5 || w.box.bottom() > bottom + 0.5)
                return QStringLiteral("\"%1\" at %2..%3 pt on page %4, past a margin")
                    .arg(w.text)
                    .arg(w.box.top())
                    .arg(w.box.bottom())
                    .arg(number);
            for (qsizetype j = i + 1; j < onPage.size(); ++j) {
                const QRectF both = w.box.intersected(onPage[j].box);
                if (both.width() > 0.5 && both.height() > 0.5)
                    return QStringLiteral("\"%1\" over \"%2\" on page %3")
                        .arg(w.text, onPage[j].text)
                        .arg(number);
            }
            holdsResults = holdsResults || body.contains(w.text);
            if (w.text.startsWith(signature))
                signedOn = page;
        }
        if (!holdsResults && promised)
            return QStringLiteral("page %1 of %2 holds no result").arg(number).arg(p.pages);
        // In the order of the lines: a reader's flow may take the columns of a table in any order.
        QList<PdfWord> lines = onPage;
        std::stable_sort(lines.begin(), lines.end(), [](const PdfWord &a, const PdfWord &b) {
            return a.box.top() != b.box.top() ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
        });
        own << lines;
    }
    if (signedOn != p.firstPage + p.pages - 1)
        return QStringLiteral("not signed on its last page");
    const QList<PdfWord> signedPage = byPage.value(signedOn);
    if (promised && std::none_of(signedPage.cbegin(), signedPage.cend(),
                                 [&](const PdfWord &w) { return last.contains(w.text); }))
        return QStringLiteral("the signatures stand without the last result");
    // Nothing left out: the results in their order, the remark and the narration word by word.
    QList<QStringList> sequences{{}};
    for (int row = 0; row < p.results && p.sentences == 0; ++row)
        sequences[0] << fieldName(p, row).section(u' ', 0, 0);
    if (p.remarkRow >= 0)
        sequences << remark().split(u' ', Qt::SkipEmptyParts);
    if (p.sentences > 0)
        sequences << narration(p.sentences).split(u' ');
    for (const QStringList &expected : sequences) {
        qsizetype found = 0;
        for (const PdfWord &w : own)
            if (found < expected.size() && w.text == expected[found])
                ++found;
        if (found < expected.size())
            return QStringLiteral("\"%1\" and what follows it did not print").arg(expected[found]);
    }
    return {};
}

} // namespace

class tst_MarginCap : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase();
    void resultLayoutsKeepThePromise_data();
    void resultLayoutsKeepThePromise();
};

void tst_MarginCap::initTestCase()
{
    if (orvane::test::onTestServer())
        QSKIP("pages on paper, no data: the run on the data file covers them");
    QVERIFY(m_dir.isValid());
}

void tst_MarginCap::resultLayoutsKeepThePromise_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("paper"); // 0: the layout's own (A4)
    QTest::addColumn<int>("top");   // twips, or ownMargins
    QTest::addColumn<int>("bottom");
    QTest::addColumn<bool>("promised"); // the signatures with the last result, no page without results
    for (const char *layout :
         {"FORMAT01", "FORMAT02", "FORMAT03", "FORMAT15", "rptBioChem", "rptTOG", "FORMATXRAY"}) {
        QTest::addRow("%s at its own margins", layout)
            << QString::fromLatin1(layout) << 0 << ownMargins << ownMargins << true;
        // Margins stored when the cap was higher still load and print, every word in its place,
        // though a blood count's signatures may then go over alone.
        const int before = int(5.59 * 1440);
        QTest::addRow("%s on A4, margins stored before the cap", layout)
            << QString::fromLatin1(layout) << 9 << before / 2 << before - before / 2 << false;
        for (const auto &[paperName, code] :
             {std::pair{"A4", 9}, std::pair{"Letter", 1}, std::pair{"A5", 11}}) {
            const int room = int(std::floor(company::marginRoomInches(code) * 1440));
            QTest::addRow("%s on %s, the cap halved", layout, paperName)
                << QString::fromLatin1(layout) << code << room / 2 << room - room / 2 << true;
            QTest::addRow("%s on %s, the cap all at the top", layout, paperName)
                << QString::fromLatin1(layout) << code << room << 0 << true;
            QTest::addRow("%s on %s, the cap all at the bottom", layout, paperName)
                << QString::fromLatin1(layout) << code << 0 << room << true;
        }
    }
}

void tst_MarginCap::resultLayoutsKeepThePromise()
{
    QFETCH(QString, layout);
    QFETCH(int, paper);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(bool, promised);
    if (top != ownMargins && promised)
        QVERIFY(company::marginRefusal(top / 1440.0, bottom / 1440.0, paper).isEmpty());

    std::vector<Printout> printouts;
    if (layout == u"FORMATXRAY") {
        for (int s = 1; s <= 60; ++s)
            printouts.push_back({QStringLiteral("%1 sentences").arg(s), 1, false, false, -1, s});
    } else {
        for (int n = 1; n <= 40; ++n) {
            printouts.push_back({QStringLiteral("%1 results").arg(n), n});
            printouts.push_back(
                {QStringLiteral("%1 results in sections, the last tall").arg(n), n, true, true});
        }
        for (const auto &[results, row] :
             {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 0}, std::pair{40, 39}})
            printouts.push_back({QStringLiteral("a remark on result %1 of %2").arg(row + 1).arg(results),
                                 results, false, false, row});
    }

    // Every printout in one booklet: one PDF to write and read back, kept for a person to look at
    // where ORVANE_KEEP_PDF names a folder.
    const QString pdf = QDir(qEnvironmentVariable("ORVANE_KEEP_PDF", m_dir.path()))
                            .filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    QPainter painter;
    int pageCount = 0;
    qreal topMargin = 0, bottomMargin = 0;
    for (Printout &p : printouts) {
        orvane::Report r;
        const orvane::ReportError opened =
            r.open(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/") + layout + QStringLiteral(".rpt"));
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        const std::array<orvane::ReportTable, 3> sample = orvane::ReportSampleData::tables(r.layout());
        for (int t = 0; t < 3; ++t) {
            const QStringList columns = sample[std::size_t(t)].columns();
            if (columns.isEmpty())
                continue;
            orvane::ReportTable table(columns);
            for (int row = 0; row < (t == 0 ? p.results : 1); ++row) {
                QVariantList values;
                for (const QString &c : columns)
                    values << valueOf(p, c, row);
                table.appendRow(values);
            }
            QVERIFY(r.setDataSource(table, t + 1).ok());
        }
        if (p.sentences > 0)
            QVERIFY(r.setFormula(QStringLiteral("Narration"), narration(p.sentences)).ok());
        QVERIFY(r.setPaperSize(paper).ok());
        if (top != ownMargins) {
            r.setTopMargin(top);
            r.setBottomMargin(bottom);
        }
        QVERIFY(r.render().ok());
        topMargin = top == ownMargins ? r.layout().topMargin : top / 20.0;
        bottomMargin = bottom == ownMargins ? r.layout().bottomMargin : bottom / 20.0;
        if (pageCount == 0) {
            writer.setPageLayout(r.pageLayout());
            QVERIFY(painter.begin(&writer));
        }
        p.firstPage = pageCount + 1;
        p.pages = r.pageCount();
        for (int i = 0; i < p.pages; ++i, ++pageCount) {
            if (pageCount > 0)
                writer.newPage();
            r.paintPage(painter, i, writer.resolution() / 72.0);
        }
    }
    painter.end();

    const QList<PdfWord> words = orvane::test::pdfWords(pdf);
    QVERIFY(!words.isEmpty());
    const QSizeF paperSize = QPageSize(QPageSize::id(paper == 0 ? 9 : paper)).sizePoints();
    const qreal pageHeight = paperSize.height();
    QHash<int, QList<PdfWord>> byPage;
    for (const PdfWord &w : words)
        byPage[w.page] << w;
    const QString signature =
        layout == u"FORMATXRAY" ? radiologist.section(u' ', 1, 1) : pathologist.section(u' ', 1, 1);
    for (const Printout &p : printouts) {
        const QString fault =
            faultOf(p, byPage, signature, topMargin, pageHeight - bottomMargin, paperSize.width(), promised);
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QStringLiteral("%1, %2: %3")
                                .arg(QString::fromLatin1(QTest::currentDataTag()), p.name, fault)));
    }
}

ORVANE_TEST(tst_MarginCap)
#include "tst_margin_cap.moc"
