// Times the engine's PDF output of a large register and of a one-page result against drawing its strings
// bare.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

// Points to the folder made in main, so it is null until the set-up callback has run. The layouts
// and PDFs written there go when that QTemporaryDir is destroyed at exit.
QTemporaryDir *workDir = nullptr;

// The layout's file; empty, with setUpFailure told, when it cannot be written.
QString writeLayout(const QString &name, const QString &xml)
{
    if (!workDir->isValid()) {
        datagen::noteSetUpFailure(QStringLiteral("the work folder: ") + workDir->errorString());
        return {};
    }
    const QString path = workDir->filePath(name);
    QFile f(path);
    const QByteArray bytes = xml.toUtf8();
    // A short write counts as a failure, as does -1. Truncating matters because a benchmark
    // function can be called several times and writes the same name each time.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        datagen::noteSetUpFailure(path + QStringLiteral(": ") + f.errorString());
        return {};
    }
    return path;
}

// Table 2 is the company row given by setDataSource with 2; the other fields take their columns
// from the rows, so the names must match those in registerRows. The headings repeat the x and w of
// the detail's fields: Patient stands at 22 with width 60 in both, and moving one means moving the
// other.
const char *registerLayout = R"(<report unit="mm" title="Daily Register">
  <font font="DejaVu Sans" size="8"/>
  <page paper="9" top="10" bottom="10" left="10" right="10"/>
  <pageHeader height="24">
    <field x="0" y="0" w="190" h="7" table="2" column="COMPANY_Name" size="14" bold="true" align="center"/>
    <field x="0" y="7" w="190" h="5" table="2" column="COMPANY_Address1,COMPANY_City" align="center"/>
    <text x="0" y="13" w="190" h="5" bold="true" align="center">Daily Register</text>
    <text x="0" y="19" w="20" h="5" bold="true">Lab No</text><text x="22" y="19" w="60" h="5" bold="true">Patient</text>
    <text x="84" y="19" w="25" h="5" bold="true">Date</text><text x="110" y="19" w="50" h="5" bold="true">Test</text>
    <text x="160" y="19" w="30" h="5" bold="true" align="right">Amount</text>
    <line x1="0" y1="24" x2="190" y2="24"/>
  </pageHeader>
  <group column="Doctor">
    <header height="6"><field x="0" y="1" w="190" h="5" column="Doctor" prefix="Referred by : " bold="true"/></header>
    <footer height="7"><total function="count" x="22" y="1" w="60" h="5" prefix="Patients : "/>
      <total function="sum" column="Amount" format="#,##0.00" x="140" y="1" w="50" h="5" align="right" bold="true"/></footer>
  </group>
  <detail height="4.5">
    <field x="0" y="0" w="20" h="4.5" column="LabNo"/><field x="22" y="0" w="60" h="4.5" column="Patient"/>
    <field x="84" y="0" w="25" h="4.5" column="Date" format="dd-MMM-yyyy"/><field x="110" y="0" w="50" h="4.5" column="Test"/>
    <field x="160" y="0" w="30" h="4.5" column="Amount" format="#,##0.00" align="right"/>
  </detail>
  <reportFooter height="8"><text x="100" y="2" w="40" h="5" bold="true">Grand Total</text>
    <total function="sum" column="Amount" format="#,##0.00" x="140" y="2" w="50" h="5" align="right" bold="true"/></reportFooter>
  <pageFooter height="6"><special kind="printDate" x="0" y="1" w="60" h="5"/>
    <special kind="pageNofM" x="130" y="1" w="60" h="5" align="right"/></pageFooter>
</report>)";

// The formulas Patient, LabNo, Doctor and Date are filled by setFormula in BM_ResultReport. LabNo
// is used twice, as text and as the barcode below it, so one value feeds both.
const char *resultLayout = R"(<report unit="mm">
  <font font="DejaVu Sans" size="9"/>
  <page paper="9" top="15" bottom="15" left="15" right="15"/>
  <pageHeader height="52">
    <field x="0" y="0" w="180" h="8" table="2" column="COMPANY_Name" size="16" bold="true" align="center"/>
    <field x="0" y="8" w="180" h="5" table="2" column="COMPANY_Address1,COMPANY_City,COMPANY_PostalCode" align="center"/>
    <line x1="0" y1="15" x2="180" y2="15" pen="1"/>
    <formula name="Patient" x="0" y="18" w="100" h="5" prefix="Patient : "/><formula name="LabNo" x="120" y="18" w="60" h="5" prefix="Lab No : "/>
    <formula name="Doctor" x="0" y="24" w="100" h="5" prefix="Ref. by : "/><formula name="Date" x="120" y="24" w="60" h="5" prefix="Date : "/>
    <barcode type="code128" formula="LabNo" x="120" y="30" w="60" h="14"/>
    <text x="0" y="46" w="70" h="5" bold="true">Investigation</text><text x="70" y="46" w="35" h="5" bold="true">Result</text>
    <text x="105" y="46" w="25" h="5" bold="true">Unit</text><text x="130" y="46" w="50" h="5" bold="true">Normal Value</text>
  </pageHeader>
  <group column="TestName"><header height="7"><field x="0" y="1" w="180" h="5" column="TestName" bold="true" underline="true"/></header></group>
  <detail height="5.5"><field x="3" y="0" w="67" h="5" column="Field"/><field x="70" y="0" w="35" h="5" column="Value" bold="true"/>
    <field x="105" y="0" w="25" h="5" column="Unit"/><field x="130" y="0" w="50" h="5" column="Normal"/></detail>
  <reportFooter height="20"><text x="0" y="10" w="180" h="5" align="center">*** End of Report ***</text>
    <field x="120" y="14" w="60" h="5" table="2" column="COMPANY_Pathologist" align="right"/></reportFooter>
  <pageFooter height="6"><special kind="pageNofM" x="0" y="0" w="180" h="5" align="center"/></pageFooter>
</report>)";

ReportTable companyTable()
{
    return ReportTable(
        {"COMPANY_Name", "COMPANY_Address1", "COMPANY_City", "COMPANY_PostalCode", "COMPANY_Pathologist"},
        {{"Sunrise Pathology Laboratory", "12 Station Road", "Pune", "411001", "Dr. A. Kulkarni, MD"}});
}

// The doctor changes every 100 rows, so each group is one unbroken run: 5000 rows give 50 doctors,
// 00 to 49. The day, i % 28 + 1, exists in any month. Row 250 is Dr. Referrer 02, M240250, 27
// March, tests[4] and 150 + 12 * 25.5 = 456.
ReportTable registerRows(int count)
{
    static const char *tests[] = {"Complete Blood Count", "Lipid Profile",       "Blood Sugar Fasting",
                                  "Thyroid Profile",      "Liver Function Test", "Urine Routine"};
    ReportTable t({"Doctor", "LabNo", "Patient", "Date", "Test", "Amount"});
    for (int i = 0; i < count; ++i)
        t.appendRow({QStringLiteral("Dr. Referrer %1").arg(i / 100, 2, 10, QLatin1Char('0')),
                     QStringLiteral("M%1").arg(240000 + i), QStringLiteral("Patient Name %1").arg(i),
                     QStringLiteral("2024-03-%1 09:30:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                     QString::fromLatin1(tests[i % 6]), 150.0 + (i % 17) * 25.5});
    return t;
}

ReportTable resultRows()
{
    ReportTable t({"TestName", "Field", "Value", "Unit", "Normal"});
    for (int i = 0; i < 28; ++i)
        t.appendRow({i < 14 ? "Complete Blood Count" : "Lipid Profile", QStringLiteral("Parameter %1").arg(i),
                     QString::number(4.5 + i * 0.3, 'f', 1), "g/dL", "4.0 - 11.0"});
    return t;
}

// Makes a new Report per call, so a timed iteration covers opening the layout, taking the tables
// and writing the PDF. The numbers 1 and 2 are those the layout's table attribute refers to.
ReportError renderRegister(const QString &layout, const ReportTable &rows, const QString &pdf)
{
    Report r;
    r.open(layout);
    r.setDataSource(rows, 1);
    r.setDataSource(companyTable(), 2);
    return r.exportPdf(pdf);
}

void BM_Register5000(benchmark::State &state)
{
    const QString layout = writeLayout("register.rpt", QString::fromLatin1(registerLayout));
    if (layout.isEmpty()) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const ReportTable rows = registerRows(5000);
    const QString pdf = workDir->filePath("register.pdf");
    int pages = 0;
    for (auto _ : state) {
        if (const ReportError e = renderRegister(layout, rows, pdf); !e.ok()) {
            state.SkipWithError(qPrintable(e.message()));
            break;
        }
    }
    // Counted after the loop on a Report of its own, so the counting is not timed.
    Report r;
    r.open(layout);
    r.setDataSource(rows, 1);
    pages = r.pageCount();
    state.counters["pages"] = pages;
}

// The floor: the same strings in the same fonts at the same places, drawn by QPdfWriter directly.
void BM_RegisterFloor(benchmark::State &state)
{
    const QString layout = writeLayout("register.rpt", QString::fromLatin1(registerLayout));
    if (layout.isEmpty()) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    Report r;
    if (const ReportError e = r.open(layout); !e.ok()) {
        state.SkipWithError(qPrintable(e.message()));
        return;
    }
    r.setDataSource(registerRows(5000), 1);
    r.setDataSource(companyTable(), 2);
    // Obtained before the loop, so the engine's layout work is not part of the floor. The pointer
    // comes from r, which has to live until the drawing is done.
    const ReportDocument *doc = r.document();
    const QString pdf = workDir->filePath("floor.pdf");
    for (auto _ : state) {
        // Declared before the painter, so the painter is destroyed first and finishes the PDF
        // within the timed iteration. Resolution and page layout are set before the painter
        // begins, because that opens the first page.
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        writer.setPageLayout(doc->pageLayout);
        QPainter p(&writer);
        // Scales item positions from 72 units per inch to the writer's own: at 1200 dpi k is about
        // 16.67, so an item at 36 is drawn at 600.
        const qreal k = writer.resolution() / 72.0;
        for (std::size_t page = 0; page < doc->pages.size(); ++page) {
            // The painter already starts on a page; calling newPage for page 0 would put a blank
            // one in front.
            if (page > 0)
                writer.newPage();
            int font = -1;
            for (const PagePrimitive &item : doc->pages[page].items) {
                // Items of other kinds are passed over, so the floor is text alone.
                if (item.kind != PagePrimitive::Kind::Text)
                    continue;
                // The font is set just when its index changes; starting a page at -1 makes its
                // first text set one.
                if (item.font != font) {
                    p.setFont(doc->fonts[std::size_t(item.font)]);
                    font = item.font;
                }
                // Drawing at a point puts the baseline there, so the bottom of the rectangle
                // serves as the baseline.
                p.drawText(QPointF(item.rect.left() * k, item.rect.bottom() * k), item.text);
            }
        }
    }
    state.counters["pages"] = double(doc->pages.size());
}

void BM_ResultReport(benchmark::State &state)
{
    const QString layout = writeLayout("FORMAT01.rpt", QString::fromLatin1(resultLayout));
    if (layout.isEmpty()) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const ReportTable rows = resultRows();
    const QString pdf = workDir->filePath("result.pdf");
    for (auto _ : state) {
        Report r;
        r.open(layout);
        r.setDataSource(rows, 1);
        r.setDataSource(companyTable(), 2);
        r.setFormula("Patient", "Mrs. Sunita Deshpande");
        r.setFormula("LabNo", "M240517");
        r.setFormula("Doctor", "Dr. R. Joshi");
        r.setFormula("Date", "17-May-2024");
        const ReportError e = r.exportPdf(pdf);
        if (!e.ok()) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
    }
}

} // namespace

// MinTime makes the library repeat until 3 seconds are measured; the register and its floor share
// the value, so their figures rest on a like amount of time.
BENCHMARK(BM_Register5000)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RegisterFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ResultReport)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QGuiApplication>(argc, argv, [] {
        // Static, so the folder outlives the callback; an automatic object would delete it on
        // return and leave workDir dangling. If the folder cannot be made, writeLayout reports it
        // when a benchmark needs it.
        static QTemporaryDir dir;
        workDir = &dir;
    });
}
