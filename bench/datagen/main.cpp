// orvane-datagen PATH --patients N --years Y --seed S [--end yyyy-MM-dd] [--fast]
// Makes (or upgrades) the data file at PATH and fills it with a generated laboratory. Writes
// are safe unless --fast asks for journal and sync off, which is allowed for a new file only.
// PATH may name an empty server database instead (postgresql://... or service=NAME): the
// laboratory is generated into a scratch file and copied there as orvane-dbcopy copies.
#include "DataGenerator.h"
#include "core/DataFileCopy.h"
#include "core/DataServer.h"
#include "schema/SchemaSteps.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

// Takes a run from the command line to a filled database in one pass: the options are checked, one
// local SQLite file is chosen to work in, its schema is brought up to date and the laboratory is
// generated into it. For a server target that file is then closed and copied across. Each step
// returns early on failure with its message on stderr, so a later step can rely on the earlier
// ones. Exit code 2 means the request was refused before any database was opened, 1 that the work
// itself failed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills a new data file with a generated laboratory."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("the data file to make"));
    // Defaults are given as text, so they pass through the same number conversions and checks as
    // typed values.
    const QCommandLineOption patients(QStringLiteral("patients"), QStringLiteral("number of patients"),
                                      QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("years of registrations"),
                                   QStringLiteral("Y"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("S"),
                                  QStringLiteral("1"));
    // Has no default value here, so isSet() decides below whether the date is parsed and checked
    // at all.
    const QCommandLineOption end(QStringLiteral("end"),
                                 QStringLiteral("last registration day (default: today)"),
                                 QStringLiteral("yyyy-MM-dd"));
    const QCommandLineOption fast(
        QStringLiteral("fast"),
        QStringLiteral("journal and sync off while generating, into a new file only: a "
                       "killed or failed run leaves that file damaged"));
    parser.addOptions({patients, years, seed, end, fast});
    parser.process(app);
    // showHelp() ends the process with code 2 and does not return, so first() below always has an
    // element.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    datagen::Options options;
    // One flag per number, since each conversion overwrites its flag and a shared one would keep
    // only the last outcome.
    bool ok1 = false, ok2 = false, ok3 = false;
    options.patients = parser.value(patients).toLongLong(&ok1);
    options.years = parser.value(years).toInt(&ok2);
    options.seed = parser.value(seed).toULongLong(&ok3);
    if (parser.isSet(end))
        options.endDate = QDate::fromString(parser.value(end), QStringLiteral("yyyy-MM-dd"));
    // Zero patients is accepted, but zero years is not. An impossible day such as 2026-02-30
    // parses to an invalid QDate and is refused here.
    if (!ok1 || !ok2 || !ok3 || options.patients < 0 || options.years < 1 ||
        (parser.isSet(end) && !options.endDate.isValid())) {
        std::fprintf(stderr, "Invalid --patients, --years, --seed or --end.\n");
        return 2;
    }

    const QString target = parser.positionalArguments().first();
    const bool toServer = orvane::isServerLocation(target);
    if (toServer) {
        // Checked first, so that a bad server setting is refused before time is spent generating.
        if (const orvane::Result<> ok = orvane::checkServerSetting(target); !ok) {
            std::fprintf(stderr, "%s\n", qPrintable(ok.message()));
            return 2;
        }
    }
    // Declared at function level because the folder is deleted with this object: the file in it
    // must outlast the copy and the size reading at the end.
    QTemporaryDir scratch;
    if (toServer && !scratch.isValid()) {
        std::fprintf(stderr, "No scratch folder for the generated file: %s\n",
                     qPrintable(scratch.errorString()));
        return 1;
    }
    const QString path = toServer ? scratch.filePath(QStringLiteral("Quelvar.mdb")) : target;
    // Must be read before db.open(), since SQLite creates a missing file on opening and every file
    // would then seem to have existed.
    const bool existed = QFileInfo::exists(path);
    // The scratch file is thrown away whatever happens, so it is written fast.
    options.fastWrites = parser.isSet(fast) || toServer;
    if (options.fastWrites && existed) {
        std::fprintf(stderr,
                     "%s exists: --fast writes only into a new file, since a failed run would damage it.\n",
                     qPrintable(path));
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("datagen"));
    db.setDatabaseName(path);
    if (!db.open()) {
        std::fprintf(stderr, "Cannot open %s: %s\n", qPrintable(path), qPrintable(db.lastError().text()));
        return 1;
    }
    if (existed) {
        // A damaged file (a killed fast run, say) is named, not filled further.
        QSqlQuery check(db);
        // A sound file gives the single row "ok"; otherwise each row describes a problem.
        if (!check.exec(QStringLiteral("PRAGMA integrity_check"))) {
            std::fprintf(stderr, "%s cannot be checked: %s\n", qPrintable(path),
                         qPrintable(check.lastError().text()));
            return 1;
        }
        QStringList problems;
        while (check.next())
            problems << check.value(0).toString();
        // The whole list is compared, so an answer with no rows counts as a failure too.
        if (problems != QStringList{QStringLiteral("ok")}) {
            // Prints at most ten problems: of 37 found, the first ten are shown.
            std::fprintf(stderr, "%s failed its integrity check; it is damaged:\n%s\n", qPrintable(path),
                         qPrintable(problems.mid(0, 10).join(QLatin1Char('\n'))));
            return 1;
        }
    }
    if (const orvane::Result<> upgraded = schema::upgrade(db, schema::DatabaseFile::Data); !upgraded) {
        std::fprintf(stderr, "%s\n", qPrintable(upgraded.message()));
        return 1;
    }

    // Started after the integrity check and the upgrade, so the reported time covers generation
    // alone.
    QElapsedTimer timer;
    timer.start();
    datagen::Counts counts;
    const orvane::Result<> generated = datagen::generate(db, options, &counts);
    const double seconds = double(timer.elapsed()) / 1000.0;
    if (!generated) {
        std::fprintf(stderr, "%s\n", qPrintable(generated.message()));
        return 1;
    }
    // The copy is given the path and not this connection, so the file is closed before it is read
    // there.
    db.close();
    if (toServer) {
        QElapsedTimer copyTimer;
        copyTimer.start();
        const auto copied = orvane::copyDataFileToServer(path, target);
        // Returning here also deletes the scratch folder, so another attempt has to generate the
        // laboratory again.
        if (!copied) {
            std::fprintf(stderr, "%s\n", qPrintable(copied.message()));
            return 1;
        }
        std::printf("copied %lld rows to the %s in %.1f s\n", copied.value().rows(),
                    qPrintable(orvane::describeServer(target)), double(copyTimer.elapsed()) / 1000.0);
    }
    std::printf("%lld patients, %lld documents, %lld result fields, %lld payments, %lld bills (%lld lines); "
                "%lld tests, %lld doctors, %lld centres\n",
                counts.patients, counts.documents, counts.resultFields, counts.payments, counts.bills,
                counts.billLines, counts.tests, counts.doctors, counts.centres);
    // Megabytes are decimal: 52,428,800 bytes print as 52 MB. For a server target this is the size
    // of the scratch file, not of the server database.
    std::printf("generated in %.1f s; file %.0f MB\n", seconds, double(QFileInfo(path).size()) / 1e6);
    return 0;
}
