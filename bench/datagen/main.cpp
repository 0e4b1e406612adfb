// orvane-datagen PATH --patients N --years Y --seed S [--end yyyy-MM-dd]
// Makes (or upgrades) the data file at PATH and fills it with a generated laboratory.
#include "DataGenerator.h"
#include "schema/SchemaSteps.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills a new data file with a generated laboratory."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("the data file to make"));
    const QCommandLineOption patients(QStringLiteral("patients"), QStringLiteral("number of patients"),
                                      QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("years of registrations"),
                                   QStringLiteral("Y"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("S"),
                                  QStringLiteral("1"));
    const QCommandLineOption end(QStringLiteral("end"),
                                 QStringLiteral("last registration day (default: today)"),
                                 QStringLiteral("yyyy-MM-dd"));
    parser.addOptions({patients, years, seed, end});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    datagen::Options options;
    bool ok1 = false, ok2 = false, ok3 = false;
    options.patients = parser.value(patients).toLongLong(&ok1);
    options.years = parser.value(years).toInt(&ok2);
    options.seed = parser.value(seed).toULongLong(&ok3);
    if (parser.isSet(end))
        options.endDate = QDate::fromString(parser.value(end), QStringLiteral("yyyy-MM-dd"));
    if (!ok1 || !ok2 || !ok3 || options.patients < 0 || options.years < 1 ||
        (parser.isSet(end) && !options.endDate.isValid())) {
        std::fprintf(stderr, "Invalid --patients, --years, --seed or --end.\n");
        return 2;
    }

    const QString path = parser.positionalArguments().first();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("datagen"));
    db.setDatabaseName(path);
    if (!db.open()) {
        std::fprintf(stderr, "Cannot open %s: %s\n", qPrintable(path), qPrintable(db.lastError().text()));
        return 1;
    }
    const orvane::Result<> upgraded = schema::upgrade(db, schema::DatabaseFile::Data);
    if (!upgraded) {
        std::fprintf(stderr, "%s\n", qPrintable(upgraded.message()));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    datagen::Counts counts;
    const QString error = datagen::generate(db, options, &counts);
    const double seconds = double(timer.elapsed()) / 1000.0;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    db.close();
    std::printf("%lld patients, %lld documents, %lld result fields, %lld payments, %lld bills (%lld lines); "
                "%lld tests, %lld doctors, %lld centres\n",
                counts.patients, counts.documents, counts.resultFields, counts.payments, counts.bills,
                counts.billLines, counts.tests, counts.doctors, counts.centres);
    std::printf("generated in %.1f s; file %.0f MB\n", seconds, double(QFileInfo(path).size()) / 1e6);
    return 0;
}
