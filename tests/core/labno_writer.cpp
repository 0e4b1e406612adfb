// A second writer for the series test (another workstation for the server's tests): registers N
// patients of today, each number taken inside the transaction that inserts its row, and prints the
// milliseconds its registrations took, waits for the writer lock included.
#include "core/Connections.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

using namespace orvane;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QSqlDatabase db = orvane::test::openWriterDatabase(QStringLiteral("writer"), argv[1]);
    if (!db.isValid())
        return 1;
    const int count = QByteArray(argv[2]).toInt();
    const QDate today(2025, 7, 1);
    QElapsedTimer took;
    took.start();
    for (int i = 0; i < count; ++i) {
        UnitOfWork t(db);
        if (!t.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(t.message()));
            return 1;
        }
        const auto id = NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), db);
        const auto labNo = NextLabNo(QStringLiteral("D"), today, db);
        if (!id || !labNo)
            return 1;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, labno, PATIENT_Date) VALUES (?, ?, ?)"));
        q.addBindValue(id.value());
        q.addBindValue(labNo.value());
        q.addBindValue(today.toString(Qt::ISODate) + QStringLiteral(" 10:00:00"));
        if (!q.exec() || !t.commit()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 1;
        }
    }
    std::printf("%lld\n", static_cast<long long>(took.elapsed()));
    return 0;
}
