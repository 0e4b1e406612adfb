// A second saving program for the lab-number test: saves N registrations of 1 July 2025, each asking
// for lab number 1, and prints how many numbers the save had to replace.
#include "core/Connections.h"
#include "registration/RegistrationStore.h"
#include "support/TestServer.h"

#include <QCoreApplication>

#include <cstdio>

using namespace orvane;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QSqlDatabase db = orvane::test::openWriterDatabase(QStringLiteral("writer"), argv[1]);
    if (!db.isValid())
        return 1;
    RegistrationStore store(db);
    const int count = QByteArray(argv[2]).toInt();
    int replaced = 0;
    for (int i = 0; i < count; ++i) {
        SavePatientRequest r;
        r.patient.PATIENT_Name = QStringLiteral("Writer %1").arg(i);
        r.patient.PATIENT_Date = QDate(2025, 7, 1);
        r.patient.Sample_Date = r.patient.PATIENT_Date;
        r.patient.labno = 1;
        r.grdTestList.append(
            {QStringLiteral("P"), QByteArray(argv[3]).toInt(), QStringLiteral("Glucose"), 150});
        r.labNoSeries = QStringLiteral("M");
        r.userName = QStringLiteral("writer");
        const auto out = store.SavePatient(r);
        if (!out || !out.value().saved) {
            std::fprintf(stderr, "%s\n", qPrintable(out.message()));
            return 1;
        }
        replaced += out.value().labNoReplaced ? 1 : 0;
    }
    std::printf("%d\n", replaced);
    return 0;
}
