// A second workstation for the bill number test: makes N pathology bills of one fully paid registration.
#include "billing/BillMaker.h"
#include "core/Connections.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

using namespace orvane;

// Makes argv[2] pathology bills for patient 1 in the data file argv[1], one after another on one
// connection, and reports through its exit code: 2 for a wrong argument count, 1 for no valid
// database or a failed bill, 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QSqlDatabase db = orvane::test::openWriterDatabase(QStringLiteral("writer"), argv[1]);
    if (!db.isValid())
        return 1;
    BillRequest r;
    r.patientId = 1;
    r.patientName = QStringLiteral("Asha Kulkarni");
    r.labno = QStringLiteral("7");
    r.patientDate = QDate(2025, 4, 27);
    r.category = 0;
    r.billDate = QDate(2025, 6, 15);
    const BillMaker maker(db);
    const int count = QByteArray(argv[2]).toInt();
    for (int i = 0; i < count; ++i) {
        const Result<MadeBill> made = maker.makeBill(r);
        // This registration has two pathology tests, so any other line count is a failed bill.
        if (!made || made.value().lines != 2) {
            std::fprintf(stderr, "bill %d: %s\n", i, qPrintable(made.message()));
            return 1;
        }
    }
    return 0;
}
