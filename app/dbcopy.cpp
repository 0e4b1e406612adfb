// orvane-dbcopy FILE SERVER: moves a company's data file into an empty database on a server.
#include "core/DataFileCopy.h"
#include "core/DataServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Checks the command line, copies the data file to the server through copyDataFileToServer and
// prints a line for each copied table, then a total. The server setting goes through
// checkServerSetting before serverLocation turns it into the location that the copy and the
// closing message use. Progress and totals go to stdout, errors to stderr. The exit code is 2 for
// a wrong call, where no copy was begun, 1 for a failed copy and 0 for a finished one.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-dbcopy"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Copies a company's data file (Quelvar.mdb) into an empty PostgreSQL database, in one "
                       "transaction, and compares every table's row count. SERVER is written as the company "
                       "program's \"Data Server\" takes it: postgresql://user@host:port/dbname or a service "
                       "name of pg_service.conf; the password comes from ~/.pgpass."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the company's data file"));
    parser.addPositionalArgument(QStringLiteral("SERVER"), QStringLiteral("the empty server database"));
    // Ends the program by itself for --help or an unknown option, so the code below sees only a
    // parsed line.
    parser.process(app);
    if (parser.positionalArguments().size() != 2) {
        std::fputs("usage: orvane-dbcopy FILE SERVER\n", stderr);
        return 2;
    }
    const QString file = parser.positionalArguments().at(0);
    const QString setting = parser.positionalArguments().at(1);
    // A blank setting is refused here even if the check accepts it; as `ok` then holds no message,
    // the text is chosen by which of the two tests failed.
    if (const orvane::Result<> ok = orvane::checkServerSetting(setting); !ok || setting.trimmed().isEmpty()) {
        std::fprintf(stderr, "%s\n", ok ? "No server is given." : qPrintable(ok.message()));
        return 2;
    }
    const QString location = orvane::serverLocation(setting);

    QElapsedTimer timer;
    timer.start();
    // Called during the copy. The flush shows each line at once even when stdout is a pipe or a
    // file, where it would otherwise sit in the buffer.
    const auto copied = orvane::copyDataFileToServer(file, location, [](const orvane::CopiedTable &t) {
        std::printf("%-28s %12lld rows\n", qPrintable(t.name), t.serverRows);
        std::fflush(stdout);
    });
    if (!copied) {
        std::fprintf(stderr, "%s\n", qPrintable(copied.message()));
        return 1;
    }
    // The timer counts milliseconds from just before the copy: 12340 is printed as 12.3 s.
    std::printf("%lld tables, %lld rows copied to the %s and counted on both sides, in %.1f s.\n",
                qint64(copied.value().tables.size()), copied.value().rows(),
                qPrintable(orvane::describeServer(location)), double(timer.elapsed()) / 1000.0);
    return 0;
}
