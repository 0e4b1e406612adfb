// Generating the benchmarks' installation once.
#include "BenchInstallation.h"

#include "DataGenerator.h"
#include "core/Connections.h"
#include "core/Installation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>

#include <cstdio>

namespace datagen {

QString benchInstallation(const QString &prefix, const QDate &endDate)
{
    const qint64 patients = qEnvironmentVariableIsSet("ORVANE_BENCH_PATIENTS")
                                ? qEnvironmentVariable("ORVANE_BENCH_PATIENTS").toLongLong()
                                : 1000000;
    QString folder = qEnvironmentVariable("ORVANE_BENCH_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp/%1-%2").arg(prefix).arg(patients);
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("RerereRuzedor.mdb"))))
        return folder;
    orvane::InstallationRequest r;
    r.folder = folder;
    r.adminName = QStringLiteral("admin");
    r.adminPassword = QStringLiteral("bench");
    if (orvane::Result<> o = orvane::layOutInstallation(r); !o)
        qFatal("%s", qPrintable(o.message()));
    const QString data = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    if (orvane::Result<> o =
            orvane::openDatabaseFile(QStringLiteral("generate"), data, orvane::DatabaseKind::Data);
        !o)
        qFatal("%s", qPrintable(o.message()));
    Options options;
    options.patients = patients;
    options.years = 5;
    options.endDate = endDate;
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "generating %lld patients over 5 years in %s ...\n", patients, qPrintable(folder));
    const orvane::Result<> generated = generate(QSqlDatabase::database(QStringLiteral("generate")), options);
    if (!generated)
        qFatal("%s", qPrintable(generated.message()));
    std::fprintf(stderr, "generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
    orvane::dropConnection(QStringLiteral("generate"));
    return folder;
}

} // namespace datagen
