// A second program for the backup tests: backs up or compacts a database file and, for a backup,
// dies by SIGKILL or waits for a line on its input once the progress reaches a given percentage.
//   backup_runner backup DATABASE FOLDER PERCENT kill|pause|run yyyy-MM-dd
//   backup_runner compact DATABASE
#include "core/Clock.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseMaintenance.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

using namespace orvane;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("compact")) {
        const CompactOutcome outcome = compactDatabaseFile(args[2]);
        std::printf("%s\n", outcome.ok() ? "compacted" : qPrintable(outcome.description));
        return outcome.ok() ? 0 : 1;
    }
    if (args.size() != 7 || args[1] != QLatin1String("backup"))
        return 2;
    Clock::set(QDateTime(QDate::fromString(args[6], Qt::ISODate), QTime(10, 0)));
    const double at = args[4].toDouble();
    const QString mode = args[5];
    bool paused = false;
    const Result<QString> made = BackupDatabase(args[2], args[3], [&](double percent) {
        if (percent < at || paused)
            return true;
        if (mode == QLatin1String("kill"))
            std::raise(SIGKILL);
        if (mode == QLatin1String("pause")) {
            paused = true;
            std::printf("paused\n");
            std::fflush(stdout);
            std::string line;
            std::getline(std::cin, line);
        }
        return true;
    });
    std::printf("%s\n", made ? "done" : qPrintable(made.message()));
    return made ? 0 : 1;
}
