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

namespace {

// Makes the shared installation when it does not exist yet, opens connections on its data file or
// on a server copy of it, and keeps one failure text for the whole process. benchInstallation
// gives the folder and the openers start from it; an empty folder means failure, which they pass
// on without replacing the reason already kept. A later success does not clear the text, so it
// counts only after a helper has failed.
QByteArray &failure()
{
    static QByteArray text;
    return text;
}

// The empty string returned is the folder functions' failure value, so they can tell the reason
// and leave in one statement.
QString failed(const QString &text)
{
    failure() = text.toUtf8();
    std::fprintf(stderr, "%s\n", failure().constData());
    return {};
}

} // namespace

const char *setUpFailure()
{
    if (failure().isEmpty())
        return benchServerSet() ? "the benchmark's data could not be opened"
                                : "ORVANE_BENCH_SERVER is not set";
    return failure().constData();
}

void noteSetUpFailure(const QString &text)
{
    failed(text);
}

bool setUpReady(benchmark::State &state, bool ready)
{
    if (!ready)
        state.SkipWithError(setUpFailure());
    return ready;
}

QString benchInstallation(const QString &prefix, const QDate &endDate)
{
    const qint64 patients = qEnvironmentVariableIsSet("ORVANE_BENCH_PATIENTS")
                                ? qEnvironmentVariable("ORVANE_BENCH_PATIENTS").toLongLong()
                                : 1000000;
    QString folder = qEnvironmentVariable("ORVANE_BENCH_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp/%1-%2").arg(prefix).arg(patients);
    // This one file decides that the folder is taken as it stands. Neither the patient count nor
    // the end date is compared with its contents, so another size or date under ORVANE_BENCH_DIR
    // needs another folder.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("RerereRuzedor.mdb"))))
        return folder;
    // Laid out first, so a generation that stops part way must not leave a folder the next run takes.
    const bool fresh = !QFileInfo::exists(folder);
    // The connection is dropped first, so that it does not hold the data file while the folder is
    // removed. A folder that existed before the call is kept, since it may hold other files.
    const auto abandon = [&](const QString &text) {
        orvane::dropConnection(QStringLiteral("generate"));
        if (fresh)
            QDir(folder).removeRecursively();
        return failed(QStringLiteral("the benchmarks' installation in %1: %2").arg(folder, text));
    };
    orvane::InstallationRequest r;
    r.folder = folder;
    r.adminName = QStringLiteral("admin");
    r.adminPassword = QStringLiteral("bench");
    if (orvane::Result<> o = orvane::layOutInstallation(r); !o)
        return abandon(o.message());
    const QString data = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    if (orvane::Result<> o =
            orvane::openDatabaseFile(QStringLiteral("generate"), data, orvane::DatabaseKind::Data);
        !o)
        return abandon(o.message());
    Options options;
    options.patients = patients;
    options.years = 5;
    options.endDate = endDate;
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "generating %lld patients over 5 years in %s ...\n", patients, qPrintable(folder));
    const orvane::Result<> generated = generate(QSqlDatabase::database(QStringLiteral("generate")), options);
    if (!generated)
        return abandon(generated.message());
    std::fprintf(stderr, "generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
    orvane::dropConnection(QStringLiteral("generate"));
    return folder;
}

QString openBenchCompany(const QString &prefix, const QDate &endDate)
{
    const QString folder = benchInstallation(prefix, endDate);
    if (folder.isEmpty())
        return {};
    const QString data = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    if (orvane::Result<> o = orvane::openDatabaseFile(QLatin1String(orvane::DataConnectionName), data,
                                                      orvane::DatabaseKind::Data);
        !o)
        return failed(o.message());
    // Set only once the file is open, so a failed open leaves these fields as they were. The data
    // location is the Templates directory, not the installation folder.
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
    if (folder.isEmpty())
        return false; // the installation's failure is told
    static QHash<QString, Engine> opened;
    // Reused only for the engine it was opened with, and while Qt still knows the name, which a
    // failed server copy can have dropped. The folder is not compared, so a reused name keeps the
    // folder it was opened on.
    if (opened.contains(connectionName) && opened.value(connectionName) == engine &&
        QSqlDatabase::contains(connectionName))
        return true;
    const QString file = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    QString location = file;
    if (engine == Engine::Server) {
        if (!benchServerSet()) {
            // With the text emptied, setUpFailure names the missing variable instead of an older,
            // unrelated reason.
            failure().clear();
            return false;
        }
        location = orvane::serverLocation(qEnvironmentVariable("ORVANE_BENCH_SERVER"));
        orvane::dropConnection(connectionName);
        QElapsedTimer timer;
        timer.start();
        // A copy refused because the server database is not empty is no failure: that database is
        // opened as it is. The refusal is known by its message text, and other errors end the
        // call.
        const auto copied = orvane::copyDataFileToServer(file, location);
        if (copied)
            std::fprintf(stderr, "copied %lld rows of %s to the %s in %.1f s\n", copied.value().rows(),
                         qPrintable(file), qPrintable(orvane::describeServer(location)),
                         double(timer.elapsed()) / 1000.0);
        else if (!copied.message().contains(QLatin1String(orvane::NotEmptyMessage))) {
            failed(copied.message());
            return false;
        }
    }
    if (orvane::Result<> o = orvane::openDatabaseFile(connectionName, location, orvane::DatabaseKind::Data);
        !o) {
        failed(o.message());
        return false;
    }
    opened.insert(connectionName, engine);
    return true;
}

} // namespace datagen
