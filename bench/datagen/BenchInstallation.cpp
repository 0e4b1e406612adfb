// Generating the benchmarks' installation once.
#include "BenchInstallation.h"

#include "DataGenerator.h"
#include "core/Connections.h"
#include "core/DataFileCopy.h"
#include "core/DataServer.h"
#include "core/Installation.h"
#include "core/LoginState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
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

QString openBenchCompany(const QString &prefix, const QDate &endDate)
{
    const QString folder = benchInstallation(prefix, endDate);
    const QString data = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    if (orvane::Result<> o = orvane::openDatabaseFile(QLatin1String(orvane::DataConnectionName), data,
                                                      orvane::DatabaseKind::Data);
        !o)
        qFatal("%s", qPrintable(o.message()));
    orvane::LoginState &s = orvane::loginState();
    s.gCompanyId = 1;
    s.gDataLocation = QFileInfo(data).path();
    return folder;
}

bool benchServerSet()
{
    return !qEnvironmentVariable("ORVANE_BENCH_SERVER").isEmpty();
}

bool openBenchData(const QString &connectionName, const QString &folder, Engine engine)
{
    static QHash<QString, Engine> opened;
    if (opened.contains(connectionName) && opened.value(connectionName) == engine &&
        QSqlDatabase::contains(connectionName))
        return true;
    const QString file = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    QString location = file;
    if (engine == Engine::Server) {
        if (!benchServerSet())
            return false;
        location = orvane::serverLocation(qEnvironmentVariable("ORVANE_BENCH_SERVER"));
        orvane::dropConnection(connectionName);
        QElapsedTimer timer;
        timer.start();
        const auto copied = orvane::copyDataFileToServer(file, location);
        if (copied)
            std::fprintf(stderr, "copied %lld rows of %s to the %s in %.1f s\n", copied.value().rows(),
                         qPrintable(file), qPrintable(orvane::describeServer(location)),
                         double(timer.elapsed()) / 1000.0);
        else if (!copied.message().contains(QLatin1String(orvane::NotEmptyMessage)))
            qFatal("%s", qPrintable(copied.message()));
    }
    if (orvane::Result<> o = orvane::openDatabaseFile(connectionName, location, orvane::DatabaseKind::Data);
        !o)
        qFatal("%s", qPrintable(o.message()));
    opened.insert(connectionName, engine);
    return true;
}

} // namespace datagen
