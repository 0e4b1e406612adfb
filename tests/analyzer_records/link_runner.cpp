// An analyzer link as a process of its own, for the tests that kill it: the link of either analyzer
// over a serial device, attached as its window attaches it, ticking every few milliseconds.
//     link_runner mek|poch FOLDER DATA DEVICE
// Prints "open" (or "not open") for the port, "received N" once N bytes have arrived (and gone to disk), and
// a line per record handled and per note of the received bytes' files.
#include "support/TestServer.h"

#include "analyzer_link/MekLinkFormat.h"
#include "core/LinkConnection.h"
#include "exchange/PochLinkFormat.h"
#include "platform/serial/CaptureLink.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace orvane;

namespace {

constexpr const char *Connection = "runner";

template <typename Link> int run(const QStringList &args)
{
    serial::CaptureLink capture;
    Link link(QLatin1String(Connection), args[2]);
    link.attach(capture);
    qint64 received = 0;
    // After the journal's own slot: the bytes are on disk when this says so.
    QObject::connect(&capture, &serial::CaptureLink::appended, &capture,
                     [&received](const QByteArray &bytes) {
                         received += bytes.size();
                         std::printf("received %lld\n", static_cast<long long>(received));
                         std::fflush(stdout);
                     });
    const auto notes = [&link] {
        for (const QString &note : link.journalNotes())
            std::printf("%s\n", qPrintable(note));
        std::fflush(stdout);
    };
    QObject::connect(&capture, &serial::CaptureLink::tick, &capture, [&] {
        for (const auto &record : link.tick(capture.received())) {
            std::printf("%s\n", qPrintable(record.statusText()));
            std::fflush(stdout);
        }
        notes();
    });
    notes();
    const bool open =
        capture.port().open(args[4], QStringLiteral("9600,N,8,1"), args[1] == QLatin1String("poch")).ok();
    std::printf(open ? "open\n" : "not open\n");
    std::fflush(stdout);
    capture.start(5);
    capture.tickNow();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    // In a server run the data file is the test server's database for it, as in the test itself.
    test::useTestServerWhenSet();
    if (const Result<> opened = openLinkConnection(QLatin1String(Connection), args[3]); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message()));
        return 1;
    }
    return args[1] == QLatin1String("mek") ? run<hemalink::MekLink>(args) : run<CellCounterLink>(args);
}
