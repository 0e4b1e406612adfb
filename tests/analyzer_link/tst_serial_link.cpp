// The serial line over a socat pseudo-terminal pair: bytes in, settings refused, the peer lost and back.
#include "support/PtyPair.h"
#include "support/TestRunner.h"

#include "platform/serial/SerialLink.h"
#include "platform/serial/SerialSettings.h"

#include <QSignalSpy>
#include <QTest>

namespace orvane::test {

using namespace orvane::serial;

// Checks the serial line's settings text, its device names and the port itself, with a
// pseudo-terminal pair in place of an analyzer. The parsing tests call plain functions. The port
// tests open a SerialLink on one end of a PtyPair, send from the other, and watch the bytesArrived
// and lost signals with spies. The last one follows a link through its whole life: opened, lost
// when the peer stops, and reopened on the same device once the peer is back.
class tst_SerialLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void settings_data();
    void settings();
    void portDevices_data();
    void portDevices();
    void bytesArrive();
    void missingDeviceIsNotFound();
    void lostPeerClosesAndReopens();
};

void tst_SerialLink::initTestCase()
{
    // Skipping in initTestCase() skips the whole class, the settings and device name tests
    // included, although those need no pseudo-terminal.
    if (!PtyPair::available())
        QSKIP("socat is not installed (scripts/install-deps)");
}

void tst_SerialLink::settings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");
    QTest::newRow("9600,N,8,1") << "9600,N,8,1" << true << "";
    QTest::newRow("blanks and lower case") << " 2400 , e , 7 , 2 " << true << "";
    QTest::newRow("mark and space") << "1200,M,8,1" << true << "";
    QTest::newRow("1.5 stop bits") << "9600,N,8,1.5" << false << "1.5 stop bits are not available";
    QTest::newRow("9 data bits") << "9600,N,9,1" << false << "data bits";
    QTest::newRow("parity X") << "9600,X,8,1" << false << "parity";
    QTest::newRow("no rate") << "fast,N,8,1" << false << "rate";
    // The reason looked for is an example of the full form, so the message has to show the user
    // what a complete setting looks like.
    QTest::newRow("three parts") << "9600,N,8" << false << "9600,N,8,1";
    QTest::newRow("empty") << "" << false << "";
}

void tst_SerialLink::settings()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, reason);
    const Result<SerialSettings> parsed = parseSerialSettings(text);
    QCOMPARE(parsed.ok(), ok);
    if (!ok)
        QVERIFY2(parsed.message().contains(reason), qPrintable(parsed.message()));
}

void tst_SerialLink::portDevices_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("device");
    // Stored port numbers count from 1 and the ttyS devices from 0, so 3 becomes ttyS2. That is
    // why 0 names no device.
    QTest::newRow("old port number 3") << "3"
                                       << "/dev/ttyS2";
    QTest::newRow("old port number 1 with blanks") << " 1 "
                                                   << "/dev/ttyS0";
    QTest::newRow("a device path") << "/dev/ttyUSB0"
                                   << "/dev/ttyUSB0";
    QTest::newRow("port 0") << "0"
                            << "";
    QTest::newRow("COM3") << "COM3"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_SerialLink::portDevices()
{
    QFETCH(QString, stored);
    QFETCH(QString, device);
    QCOMPARE(portDevice(stored), device);
}

void tst_SerialLink::bytesArrive()
{
    PtyPair pty;
    QVERIFY(pty.ok());
    SerialLink link;
    // Set up before the port opens, so that no early bytes are missed.
    QSignalSpy arrived(&link, &SerialLink::bytesArrived);
    // RTS cannot be set on a pseudo-terminal: the open goes on without it.
    const Result<> opened = link.open(pty.programEnd(), QStringLiteral("9600,N,8,1"), true);
    QVERIFY2(opened, qPrintable(opened.message()));
    // The literal is split after \x02 because a, b and c are hex digits and would be read as part
    // of the escape. The six bytes include a CR, which must arrive as it is and not as a line
    // feed.
    QVERIFY(pty.send(QByteArray("\x02"
                                "abc\r\x03",
                                6)));
    QByteArray received;
    // The port may hand on the bytes in several pieces, so each try joins the bytes of all signals
    // so far and waits until six are there, for five seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT((received =
                                  [&] {
                                      QByteArray all;
                                      for (const QList<QVariant> &call : arrived)
                                          all += call.at(0).toByteArray();
                                      return all;
                                  }())
                                     .size() == 6,
                             5000);
    QCOMPARE(received, QByteArray("\x02"
                                  "abc\r\x03",
                                  6));
    // An open that fails on its settings also leaves the link closed, even though it was open on
    // this port before.
    QVERIFY(!link.open(pty.programEnd(), QStringLiteral("9600,N,8,1.5"), false));
    QVERIFY(!link.isOpen());
}

void tst_SerialLink::missingDeviceIsNotFound()
{
    SerialLink link;
    OpenFault fault = OpenFault::None;
    const Result<> opened =
        link.open(QStringLiteral("/dev/orvane-no-such-port"), QStringLiteral("9600,N,8,1"), false, &fault);
    QVERIFY(!opened);
    QCOMPARE(fault, OpenFault::NotFound);
    QVERIFY(opened.message().contains(QLatin1String("does not exist")));
    QVERIFY(!link.open(QString(), QStringLiteral("9600,N,8,1"), false, &fault));
    QCOMPARE(fault, OpenFault::NotFound);
}

void tst_SerialLink::lostPeerClosesAndReopens()
{
    PtyPair pty;
    QVERIFY(pty.ok());
    SerialLink link;
    QSignalSpy lost(&link, &SerialLink::lost);
    QSignalSpy arrived(&link, &SerialLink::bytesArrived);
    QVERIFY(link.open(pty.programEnd(), QStringLiteral("9600,N,8,1"), false));
    pty.stop();
    // The first read error closes the port, so it cannot report without end.
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 30000);
    QVERIFY(!link.isOpen());
    QVERIFY(link.isLost());
    // Time for further read errors to show up: a port that went on reporting would raise the count
    // above 1.
    QTest::qWait(200);
    QCOMPARE(lost.size(), 1);
    QVERIFY(!link.reopen()); // the device is gone

    pty.start();
    QVERIFY(pty.ok());
    // reopen() takes no arguments; it goes by the device and settings of the last open(), so the
    // restarted pair has to offer the same path. The same call failed above while the peer was
    // gone.
    const Result<> back = link.reopen();
    QVERIFY2(back, qPrintable(back.message()));
    QVERIFY(!link.isLost());
    QVERIFY(pty.send("after"));
    QTRY_VERIFY_WITH_TIMEOUT(!arrived.isEmpty(), 30000);
    QCOMPARE(arrived.first().at(0).toByteArray(), QByteArray("after"));
}

ORVANE_TEST(tst_SerialLink)

} // namespace orvane::test

#include "tst_serial_link.moc"
