// The settings file Torvik.dll: its keys and their values, and the data source of its Provider line.
#include "support/TestRunner.h"

#include "analyzer_link/LinkSettingsFile.h"

#include <QTest>

namespace orvane::test {

using namespace orvane::hemalink;

// These table-driven tests feed small byte strings to readLinkSettings and single connection lines
// to dataSourceOf, with no file on disk. Qt Test pairs each function with the one of the same name
// ending in _data and runs it once per row. The rows of reads must parse, those of refuses must
// fail with a telling message apart from one exception, and those of dataSource cover both
// outcomes.
class tst_LinkSettings : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void dataSource_data();
    void dataSource();
};

void tst_LinkSettings::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("settings");
    // A port of 0 together with an empty device means that no usable port was given.
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");

    const QByteArray provider = "Provider=Orvane;Data Source=/lab/Quelvar.mdb";
    // The connection string is the whole line, with "Provider=" included. Port numbers count from
    // 1 and devices from 0, so COMPORT=3 gives /dev/ttyS2.
    QTest::newRow("all three") << provider + "\r\nBOUDRATE=9600,N,8,1\r\nCOMPORT=3\r\n"
                               << QString(provider) << "9600,N,8,1" << 3 << "/dev/ttyS2";
    QTest::newRow("no Provider line") << QByteArray("BOUDRATE=9600,N,8,1\r\nCOMPORT=1") << ""
                                      << "9600,N,8,1" << 1 << "/dev/ttyS0";
    QTest::newRow("lower-case key is not the key") << QByteArray("provider=x;Data Source=a") << ""
                                                   << "" << 0 << "";
    // Leading blanks do not hide the key, but they are not trimmed from the stored line either.
    QTest::newRow("blanks before the key stay in the string")
        << QByteArray("  Provider=x;Data Source=a") << "  Provider=x;Data Source=a"
        << "" << 0 << "";
    QTest::newRow("the last Provider wins")
        << QByteArray("Provider=first\r\nProvider=second") << "Provider=second"
        << "" << 0 << "";
    QTest::newRow("port with blanks") << QByteArray("COMPORT= 3  ") << ""
                                      << "" << 3 << "/dev/ttyS2";
    // Text that is neither a number nor a device path is not an error: it reads as port 0 with no
    // device.
    QTest::newRow("COM3 is no number") << QByteArray("COMPORT=COM3") << ""
                                       << "" << 0 << "";
    // A path is taken over as the device, and the port number stays 0.
    QTest::newRow("a device path") << QByteArray("COMPORT=/dev/ttyUSB0") << ""
                                   << "" << 0 << "/dev/ttyUSB0";
    // Unlike the Provider line, this value loses its outer blanks.
    QTest::newRow("rate with blanks") << QByteArray("BOUDRATE=  4800,E,7,1  ") << ""
                                      << "4800,E,7,1" << 0 << "";
    QTest::newRow("lone CR and LF end lines")
        << QByteArray("COMPORT=2\rBOUDRATE=1200,N,8,2\nProvider=p") << "Provider=p"
        << "1200,N,8,2" << 2 << "/dev/ttyS1";
    // PORT is not taken for COMPORT, and an unknown line may lack "=" without making the file
    // fail.
    QTest::newRow("blank line and unknown keys") << QByteArray("   \r\nPORT=7\r\nnothing\r\nCOMPORT=4") << ""
                                                 << "" << 4 << "/dev/ttyS3";
}

void tst_LinkSettings::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, connection);
    QFETCH(QString, settings);
    QFETCH(int, port);
    QFETCH(QString, device);
    const Result<LinkSettings> read = readLinkSettings(content);
    // Checked before value() is used, and prints the parser's own message when a row fails.
    QVERIFY2(read, qPrintable(read.message()));
    QCOMPARE(read.value().gConnectionString, connection);
    QCOMPARE(read.value().gPortSettings, settings);
    // QCOMPARE wants the same type on both sides, hence the cast to the int of the column.
    QCOMPARE(int(read.value().gComPort), port);
    QCOMPARE(read.value().comDevice, device);
}

void tst_LinkSettings::refuses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("BOUDRATE without =") << QByteArray("Provider=x\r\nBOUDRATE") << "has no \"=\"";
    // The reason is empty because this row is accepted after all; refuses treats it apart.
    QTest::newRow("COMPORT without =") << QByteArray("COMPORT 3") << "";
    // A number that is too large is refused, whereas text such as COM3 quietly gives port 0.
    QTest::newRow("port out of range") << QByteArray("COMPORT=70000") << "out of range";
}

void tst_LinkSettings::refuses()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // currentDataTag returns a C string; comparing it with a QByteArray compares the characters,
    // where two plain literals would compare addresses.
    if (QTest::currentDataTag() == QByteArrayLiteral("COMPORT without =")) {
        // Without "=" the key is the whole line, which is no key at all.
        QVERIFY(readLinkSettings(content).ok());
        return;
    }
    const Result<LinkSettings> read = readLinkSettings(content);
    QVERIFY(!read);
    QVERIFY2(read.message().contains(reason), qPrintable(read.message()));
}

void tst_LinkSettings::dataSource_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("source");
    QTest::newRow("a file") << "Provider=Orvane;Data Source=/lab/Data/Quelvar.mdb"
                            << "/lab/Data/Quelvar.mdb";
    // The key matches in any case and with blanks around "=", and the value ends at the next
    // semicolon with its blanks trimmed.
    QTest::newRow("blanks and case") << "Provider=x; data source = /lab/q.mdb ;Persist Security Info=False"
                                     << "/lab/q.mdb";
    // A server address passes through unchanged, with its colons, slashes and "@".
    QTest::newRow("a server") << "Provider=Orvane;Data Source=postgresql://lab@db1:5432/orvane_lab"
                              << "postgresql://lab@db1:5432/orvane_lab";
    // The quotes are removed while the blank inside the path stays.
    QTest::newRow("quoted") << "Provider=x;Data Source=\"/lab/my lab/Quelvar.mdb\""
                            << "/lab/my lab/Quelvar.mdb";
    // An empty source marks the row where dataSourceOf must fail.
    QTest::newRow("none") << "Provider=x"
                          << "";
}

void tst_LinkSettings::dataSource()
{
    QFETCH(QString, line);
    QFETCH(QString, source);
    const Result<QString> found = dataSourceOf(line);
    // One comparison covers both outcomes: success is expected exactly when the row names a
    // source. On failure the message has to mention the part that was not found.
    QCOMPARE(found.ok(), !source.isEmpty());
    if (found)
        QCOMPARE(found.value(), source);
    else
        QVERIFY(found.message().contains(QLatin1String("Data Source=")));
}

ORVANE_TEST(tst_LinkSettings)

} // namespace orvane::test

#include "tst_link_settings.moc"
