// The quick window's print run: which documents become reports, what a missing layout says, the
// biochemistry documents together, previews in windows of their own, and no print counted.
#include "QuickFixture.h"

#include "ProgramScreens.h"
#include "core/LoginState.h"
#include "masters/ui/ResultGrid.h"
#include "quick_registration/ui/QuickPathologyPage.h"
#include "quick_registration/ui/QuickReportPrinting.h"
#include "registration/RegistrationStore.h"
#include "result_printing/ui/ResultReportPrinting.h"
#include "support/PdfText.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// The run's reports written as PDF files named by their first document, to be read back.
QuickReportRoutines pdfRoutines(const QString &folder, QStringList *made)
{
    auto options = [folder](const QuickReportRequest &request, const QString &name) {
        ResultPrintOptions o;
        o.lines = ResultLines::Valued;
        o.output = ResultOutput::Pdf;
        o.missingFile = request.missingFile;
        o.pdfFile = QDir(folder).filePath(name + QStringLiteral(".pdf"));
        return o;
    };
    auto outcome = [](const Result<ResultPrinted> &printed) -> Result<QuickReportOutcome> {
        if (!printed)
            return printed.outcome();
        return printed.value() == ResultPrinted::Done ? QuickReportOutcome::Done
                                                      : QuickReportOutcome::NothingToPrint;
    };
    QuickReportRoutines r;
    r.printDocument = [=](qint32 id, const QString &format, const QuickReportRequest &request) {
        *made << QString::number(id);
        return outcome(PrintResultDocument(id, format, options(request, QString::number(id))));
    };
    r.printBioChem = [=](const QList<qint32> &ids, const QuickReportRequest &request) {
        *made << QStringLiteral("biochem");
        return outcome(PrintBioChemReport(ids, options(request, QStringLiteral("biochem"))));
    };
    return r;
}

// A patient with every kind of document the run meets.
struct RunData
{
    qint32 patient = 0;
    qint32 mean = 0;     // values, FORMAT01
    qint32 noLayout = 0; // values, a layout that is not there
    qint32 emptyNoLayout = 0;
    qint32 xray = 0;       // no values
    qint32 sugar1 = 0;     // biochemistry with a value
    qint32 sugar2 = 0;     // biochemistry with a value
    qint32 sugarEmpty = 0; // biochemistry without one
    qint32 hbEmpty = 0;    // no values, FORMAT01
    qint32 hbOld = 0;      // values, before the period
};

RunData addRunData(QuickFixture &f)
{
    RunData d;
    d.patient = f.addPatient(QStringLiteral("Meera Nair"));
    const QDate day = f.today();
    d.hbOld = f.addDocument(d.patient, f.haemoglobin, day.addDays(-5));
    d.mean = f.addDocument(d.patient, f.average, day);
    d.noLayout = f.addDocument(d.patient, f.noLayout, day);
    d.emptyNoLayout = f.addDocument(d.patient, f.noLayout, day);
    d.xray = f.addDocument(d.patient, f.chestXray, day);
    d.sugar1 = f.addDocument(d.patient, f.glucose, day);
    d.sugar2 = f.addDocument(d.patient, f.glucose, day);
    d.sugarEmpty = f.addDocument(d.patient, f.glucose, day);
    d.hbEmpty = f.addDocument(d.patient, f.haemoglobin, day);
    f.setValue(d.hbOld, 1, QStringLiteral("9.9"));
    f.setValue(d.mean, 1, QStringLiteral("31"));
    f.setValue(d.mean, 2, QStringLiteral("35"));
    f.setValue(d.mean, 3, QStringLiteral("33.00"));
    f.setValue(d.noLayout, 1, QStringLiteral("4"));
    f.setValue(d.sugar1, 1, QStringLiteral("182"));
    f.setValue(d.sugar2, 1, QStringLiteral("97"));
    return d;
}

QString counts(const QuickFixture &f, qint32 patient)
{
    return f
        .rows(QStringLiteral("SELECT NoOfPrintOuts || MarkComplete FROM DOCHDR WHERE DOCHDR_lPatientId = ? "
                             "ORDER BY DOCHDR_lDocumentId"),
              {patient})
        .join(QLatin1Char(','));
}

} // namespace

class PrintRunTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { registerQuickReportRoutines({}); }

    void runToPdf()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const RunData d = addRunData(f);
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const QString before = counts(f, d.patient);
        QTemporaryDir out;
        QStringList made;
        registerQuickReportRoutines(pdfRoutines(out.path(), &made));

        const Result<QuickPrintRun> run = printPatientReports(d.patient, false, nullptr);
        QVERIFY2(run.ok(), qPrintable(run.message()));
        // By test name; the documents without values are never opened, so the empty one without a
        // layout says nothing; the one with values names itself, and the run goes on.
        QCOMPARE(made, (QStringList{QString::number(d.mean), QString::number(d.noLayout),
                                    QStringLiteral("biochem")}));
        QCOMPARE(run.value().printed, QList<qint32>{d.mean});
        QCOMPARE(run.value().missing, QList<qint32>{d.noLayout});
        QCOMPARE(run.value().bioChem, (QList<qint32>{d.sugar1, d.sugar2}));
        QCOMPARE(run.value().skipped, (QList<qint32>{d.emptyNoLayout, d.xray, d.sugarEmpty, d.hbEmpty}));
        const QString layout = QDir(loginState().gReportLocation).filePath(QStringLiteral("FORMAT77.rpt"));
        QCOMPARE(
            f.messages.texts(),
            QStringList{QStringLiteral("Bleeding Time (Lab No %1, document %2): The File %3 Does not exists")
                            .arg(d.patient)
                            .arg(d.noLayout)
                            .arg(layout)});

        const QString mean =
            pdfText(QDir(out.path()).filePath(QString::number(d.mean) + QStringLiteral(".pdf")));
        QVERIFY2(mean.contains(QStringLiteral("Meera Nair")), qPrintable(mean));
        QVERIFY2(mean.contains(QStringLiteral("First Count")) && mean.contains(QStringLiteral("33.00")),
                 qPrintable(mean));
        const QString sugar = pdfText(QDir(out.path()).filePath(QStringLiteral("biochem.pdf")));
        QVERIFY2(sugar.contains(QStringLiteral("182")) && sugar.contains(QStringLiteral("97")),
                 qPrintable(sugar));
        QVERIFY2(!sugar.contains(QStringLiteral("9.9")), qPrintable(sugar));
        QCOMPARE(counts(f, d.patient), before);
    }

    void onlyEmptyBioChemistryPrintsNothing()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Meera Nair"));
        const qint32 sugar = f.addDocument(p, f.glucose, f.today());
        QTemporaryDir out;
        QStringList made;
        registerQuickReportRoutines(pdfRoutines(out.path(), &made));
        const Result<QuickPrintRun> run = printPatientReports(p, false, nullptr);
        QVERIFY(run.ok());
        QCOMPARE(made, QStringList{});
        QCOMPARE(run.value().skipped, QList<qint32>{sugar});
        QVERIFY(f.messages.shown.isEmpty());
    }

    // Save & Print Preview through the program's own routines: the grid saved first, a report
    // window per report left open, nothing counted.
    void previewFromThePage()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const RunData d = addRunData(f);
        f.exec(QStringLiteral("DELETE FROM DOCDET WHERE DOCDET_lHeaderId = ?"), {d.noLayout});
        const QString before = counts(f, d.patient);
        registerQuickReportRoutines(quickReportRoutines());
        f.windows.pass(QStringLiteral("frmProcess"));
        QuickPathologyPage page;
        page.show();
        QVERIFY(page.FillPathologyGrid(d.patient));
        gLastPatientId = d.patient;
        // The value typed now reaches the report: the grid is saved before anything prints.
        ResultGridModel *grid = page.grdFields->resultModel();
        const int hbRow = grid->rowOfField(grid->blockCount() - 1, 2);
        QVERIFY(grid->editValue(hbRow, QStringLiteral("41")));
        page.LVButtonSave_Preview->click();
        QCOMPARE(page.gridRowCount(), 0);
        QCOMPARE(f.messages.texts(), QStringList{});
        QList<QWidget *> viewers;
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("frmViewer") && w->isVisible())
                viewers << w;
        // Average Count, Haemoglobin with its new value, and the biochemistry report.
        QCOMPARE(viewers.size(), 3);
        QCOMPARE(f.value(d.hbEmpty, 2), QStringLiteral("41"));
        QCOMPARE(counts(f, d.patient), before);
        QVERIFY(!QApplication::overrideCursor());
        qDeleteAll(viewers);
    }
};

ORVANE_TEST(PrintRunTest)

#include "tst_print_run.moc"
