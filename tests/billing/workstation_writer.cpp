// A workstation for the several-workstation test: registers N patients of 1 July 2025 (one CBC each,
// paid in full, each asking for lab number 1) and makes each one's pathology bill.
#include "billing/BillMaker.h"
#include "core/Connections.h"
#include "registration/RegistrationStore.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

using namespace orvane;

// Runs one process's share of the load through a single database connection, which the
// registration store and the bill maker both use. Each pass saves a patient, then feeds the
// returned id and lab number into the bill, so the order is fixed. The first failure ends the run;
// exit code 2 means a wrong argument count, 1 a failed connection, registration or bill, and 0 a
// full run.
int main(int argc, char **argv)
{
    // Must exist before the database is opened, since Qt needs it to load SQL driver plugins.
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QSqlDatabase db = orvane::test::openWriterDatabase(QStringLiteral("workstation"), argv[1]);
    if (!db.isValid())
        return 1;
    RegistrationStore store(db);
    const BillMaker maker(db);
    // Text that is not a number gives 0, so the loop is skipped and the exit code is 0.
    const int count = QByteArray(argv[2]).toInt();
    const QString desk = QString::fromLocal8Bit(argv[3]);
    for (int i = 0; i < count; ++i) {
        SavePatientRequest r;
        r.patient.PATIENT_Name = QStringLiteral("%1 %2").arg(desk).arg(i);
        r.patient.PATIENT_Date = QDate(2025, 7, 1);
        r.patient.Sample_Date = r.patient.PATIENT_Date;
        r.patient.labno = 1;
        r.patient.TotalAmount = 250;
        r.patient.PATIENT_AmountPaid = 250;
        r.grdTestList.append({QStringLiteral("P"), 1, QStringLiteral("Complete Blood Count"), 250});
        r.labNoSeries = QStringLiteral("M");
        r.userName = desk;
        const auto saved = store.SavePatient(r);
        if (!saved || !saved.value().saved) {
            std::fprintf(stderr, "registration %d: %s\n", i, qPrintable(saved.message()));
            return 1;
        }
        BillRequest b;
        b.patientId = saved.value().patientId;
        b.patientName = r.patient.PATIENT_Name;
        // Taken from the save result, not from the request, which holds 1 on every pass.
        b.labno = QString::number(saved.value().labno);
        b.patientDate = r.patient.PATIENT_Date;
        b.category = 0;
        b.billDate = QDate(2025, 7, 1);
        const Result<MadeBill> made = maker.makeBill(b);
        // One test was registered, so a bill with 0 or 2 lines fails even when the call succeeds.
        if (!made || made.value().lines != 1) {
            std::fprintf(stderr, "bill %d: %s\n", i, qPrintable(made.message()));
            return 1;
        }
    }
    return 0;
}
