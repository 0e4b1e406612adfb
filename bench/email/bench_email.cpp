// The pathology report e-mail screen on the data of a laboratory with 1,000,000 patients: the
// pending documents of one day and of one month (November 2026, the last one) into the screen's
// grid for patients, for the busiest doctor and for the busiest centre, and the month's drop-down of
// doctors and of centres.
//   bench_email [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// The shared benchmark installation, generated once. Its mail log is empty when generated: the
// first run logs every document before the last month as mailed to all three kinds of recipient,
// as a laboratory that mails its reports has it, so that the pending lists look past the log.
#include "bench/datagen/BenchInstallation.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "messaging/ui/frmEmailSmartReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
const QDate monthStart(2026, 11, 1);

qint32 busiestDoctor = 0;
qint32 busiestCentre = 0;

// The doctor or centre with the most completed pathology documents on the last day among those
// with an address, so that the day's drop-down offers it too.
qint32 busiest(QSqlDatabase db, const char *party)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT Party FROM (SELECT %1 AS Party FROM DOCHDR H JOIN TESTMST T ON "
                       "T.TESTMST_CurrentId = H.DOCHDR_TestCatID WHERE H.DOCHDR_dDate >= ? AND "
                       "H.DOCHDR_dDate < ? AND T.Type = 'P' AND H.MarkComplete = 'Y') M WHERE Party IS NOT "
                       "NULL GROUP BY Party ORDER BY COUNT(*) DESC LIMIT 1")
            .arg(QLatin1String(party)));
    q.addBindValue(isoDate(endDate));
    q.addBindValue(isoDate(endDate.addDays(1)));
    if (!q.exec() || !q.next())
        qFatal("no documents on the last day: %s", qPrintable(q.lastError().text()));
    return q.value(0).toInt();
}

void setUp()
{
    const QString folder = datagen::benchInstallation(QStringLiteral("orvane-bench"), endDate);
    const QString data = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    if (Result<> o = openDatabaseFile(QLatin1String(DataConnectionName), data, DatabaseKind::Data); !o)
        qFatal("%s", qPrintable(o.message()));
    loginState().gCompanyId = 1;
    loginState().gDataLocation = QFileInfo(data).path();
    QSqlDatabase db = gDataConnection();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT 1 FROM EMAILLOG LIMIT 1")))
        qFatal("%s", qPrintable(q.lastError().text()));
    if (!q.next()) {
        std::fprintf(stderr, "logging the documents before %s as mailed ...\n",
                     qPrintable(isoDate(monthStart)));
        db.transaction();
        for (const char *kind : {"P", "D", "C"}) {
            QSqlQuery fill(db);
            fill.prepare(QStringLiteral("INSERT INTO EMAILLOG (DOCID, TYPE) SELECT DOCHDR_lDocumentId, ? "
                                        "FROM DOCHDR WHERE DOCHDR_dDate < ? ON CONFLICT DO NOTHING"));
            fill.addBindValue(QLatin1String(kind));
            fill.addBindValue(isoDate(monthStart));
            if (!fill.exec())
                qFatal("%s", qPrintable(fill.lastError().text()));
        }
        if (!db.commit())
            qFatal("%s", qPrintable(db.lastError().text()));
    }
    busiestDoctor = busiest(db, "(SELECT D.DOCTOR_id FROM DOCTOR D WHERE D.DOCTOR_id = H.DOCHDR_lDoctorId "
                                "AND D.DOCTOR_Email <> '')");
    busiestCentre = busiest(db, "(SELECT C.CENTER_id FROM COLLECTIONCENTER C WHERE C.CENTER_id = "
                                "H.DOCHDR_Sample AND C.CENTER_Status = 0 AND C.CENTER_Country <> '')");
}

enum class Party { Patients, Doctor, Centre };

// Picks the grouping as the person does, and the doctor or centre by its id in the drop-down.
void choose(frmEmailSmartReport &screen, Party party, const QDate &from)
{
    screen.dtpstartdate->setDate(from);
    screen.dtpenddate->setDate(endDate);
    QRadioButton *option = party == Party::Patients
                               ? screen.Option1
                               : (party == Party::Doctor ? screen.Option2 : screen.Option3);
    option->click();
    if (party == Party::Patients)
        return;
    screen.Combo1_DropDown();
    const int entry = screen.Combo1->findData(party == Party::Doctor ? busiestDoctor : busiestCentre);
    if (entry < 0)
        qFatal("the busiest doctor or centre is not offered");
    screen.Combo1->setCurrentIndex(entry);
}

void pendingIntoGrid(benchmark::State &state, Party party, const QDate &from)
{
    frmEmailSmartReport screen;
    choose(screen, party, from);
    for (auto _ : state)
        screen.Command1_Click();
    state.counters["rows"] = double(screen.grdTests->rowCount());
}

void BM_PendingDayPatients(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Patients, endDate);
}
BENCHMARK(BM_PendingDayPatients)->Unit(benchmark::kMillisecond);

void BM_PendingDayDoctor(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Doctor, endDate);
}
BENCHMARK(BM_PendingDayDoctor)->Unit(benchmark::kMillisecond);

void BM_PendingDayCentre(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Centre, endDate);
}
BENCHMARK(BM_PendingDayCentre)->Unit(benchmark::kMillisecond);

void BM_PendingMonthPatients(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Patients, monthStart);
}
BENCHMARK(BM_PendingMonthPatients)->Unit(benchmark::kMillisecond);

void BM_PendingMonthDoctor(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Doctor, monthStart);
}
BENCHMARK(BM_PendingMonthDoctor)->Unit(benchmark::kMillisecond);

void BM_PendingMonthCentre(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Centre, monthStart);
}
BENCHMARK(BM_PendingMonthCentre)->Unit(benchmark::kMillisecond);

void dropDown(benchmark::State &state, Party party)
{
    frmEmailSmartReport screen;
    screen.dtpstartdate->setDate(monthStart);
    screen.dtpenddate->setDate(endDate);
    (party == Party::Doctor ? screen.Option2 : screen.Option3)->click();
    for (auto _ : state)
        screen.Combo1_DropDown();
    state.counters["names"] = double(screen.Combo1->count());
}

void BM_MonthDoctorDropDown(benchmark::State &state)
{
    dropDown(state, Party::Doctor);
}
BENCHMARK(BM_MonthDoctorDropDown)->Unit(benchmark::kMillisecond);

void BM_MonthCentreDropDown(benchmark::State &state)
{
    dropDown(state, Party::Centre);
}
BENCHMARK(BM_MonthCentreDropDown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
