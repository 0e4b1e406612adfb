// A second program for the open test: waits for a moment given on the command line, then opens
// the data file as the main program does, so that two first opens meet.
#include "core/Connections.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cstdio>

using namespace orvane;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const qint64 startAt = QByteArray(argv[2]).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < startAt)
        QThread::usleep(200);
    const Result<> opened =
        openDatabaseFile(QStringLiteral("first"), QString::fromLocal8Bit(argv[1]), DatabaseKind::Data);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message()));
        return 1;
    }
    return 0;
}
