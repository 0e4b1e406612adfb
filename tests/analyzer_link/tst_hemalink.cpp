// hemalink end to end: its start over settings files, and its window receiving MEK-6420 records through
// a socat pseudo-terminal pair into a real data database.
#include "MekSample.h"
#include "installation/TestInstallation.h"
#include "support/ArrivedBytes.h"
#include "support/MessageRecorder.h"
#include "support/PreviousSchema.h"
#include "support/PtyPair.h"
#include "support/ReceivedBytesRefused.h"
#include "support/ServerSettingForms.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"
#include "support/WindowDriver.h"

#include "analyzer_link/LinkSettingsFile.h"
#include "analyzer_link/MekResultStore.h"
#include "analyzer_link/ui/HemalinkStart.h"
#include "analyzer_link/ui/frmAutomation.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/ui/SchemaUpgradeWindow.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/serial/NoiseFiles.h"
#include "schema/SchemaSteps.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTest>

namespace orvane::test {

using namespace orvane::hemalink;

namespace {

// Starts hemalink inside the test process and checks the messages, labels, files and database rows
// it leaves. The port tests share one path: LinkLaboratory lays out an installation with a waiting
// document, startOnPort writes the settings file and starts the window, sendAndWait brings bytes
// to its port, and a tick called by hand has them worked off. The laboratory's connection is
// shared by name, so a test destroys its window first and then drops the connection, leaving the
// name free for the next start.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns from this function only: the test is marked as failed, but the caller runs
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes are flushed when the file object goes out of scope, so the file is complete before
    // a caller starts the program on it.
    file.write(bytes);
}

// An installation with its data connection and one blood count waiting for lab number 10.
struct LinkLaboratory
{
    // Static because the initializer of `inst` calls it, before the constructor's body runs.
    static InstallationOptions options()
    {
        InstallationOptions o;
        o.layOutOnce = true;
        o.connections = DataConnection;
        return o;
    }
    LinkLaboratory()
    {
        // The 1234 and the date are those of an unchanged MekSample, so its record finds this
        // document, while one with lines[17] set to 999 finds none. A constructor cannot fail a
        // test, so each test checks inst.ok() itself before it goes on.
        if (inst.ok())
            inst.addWaitingDocument(10, BloodCountTestId, QStringLiteral("2015-09-02"), 1234);
    }
    TestInstallation inst{options()};
};

// hemalink started on the installation with the pair's program end as its port. On a server run the
// settings name the server itself, as a workstation's file does.
std::unique_ptr<QWidget> startOnPort(const TestInstallation &inst, const PtyPair &pty)
{
    // Written before the start, which reads it; it replaces whatever settings file the
    // installation already has.
    writeFile(inst.filePath(QLatin1String(SettingsFileName)),
              QStringLiteral("Provider=Orvane;Data Source=%1\r\nBOUDRATE=9600,N,8,1\r\nCOMPORT=%2\r\n")
                  .arg(dataLocationOf(inst.dataFile()), pty.programEnd())
                  .toUtf8());
    // The caller owns the window. The pointer is null when the start ends without one, so callers
    // check it before they use it.
    return std::unique_ptr<QWidget>(startHemalink(inst.folder()));
}

// Sends bytes and waits until the window's port has delivered them all, whether or not the window's
// own tick has taken them since.
bool sendAndWait(PtyPair &pty, frmAutomation &window, const QByteArray &bytes)
{
    // Set up ahead of the send, so that bytes delivered at once are counted too.
    ArrivedBytes arrived(window.link());
    // A send that fails returns false at once instead of waiting for bytes that will not come.
    return pty.send(bytes) && arrived.waitFor(bytes.size());
}

} // namespace

// The private slots are the tests, run in the order declared, with start called once for each row
// of start_data. Each test lays out an installation of its own, so none builds on what an earlier
// one left.
class tst_Hemalink : public QObject
{
    Q_OBJECT
private slots:
    void start_data();
    void start();
    void setupWritesTheSettingsFile();
    void earlierDataIsBroughtUpToDateInAWindow();
    void recordsOverThePort();
    void peerKilledMidRecord();
    void portMissingAtStartIsTriedAgain();
    void noiseFloodStaysBounded();
    void receivedBytesRefusedAreTold();
    void troubleLineFitsTheWindow();
};

// Each row holds the settings file's bytes, whether a window comes up, a part of the message that
// must be shown, and that message's title. FOLDER and NOPORT in the message, and DATA and NOPORT
// in the file, are filled in by start, because the real paths are known only there.
void tst_Hemalink::start_data()
{
    QTest::addColumn<QByteArray>("file"); // "-": no settings file; DATA stands for the data file
    // False where the settings or the database stop the start, true where only the port is in
    // trouble: then the window opens all the same and can try the port again.
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    // The one row whose title is not the program's own.
    QTest::newRow("no settings file")
        << QByteArray("-") << false
        << "Torvik.dll Not Found, Contact Vender\nLooked for FOLDER/Torvik.dll. Put the installation's "
           "settings file there"
        << "Contact Vender";
    QTest::newRow("no Provider line")
        << QByteArray("BOUDRATE=9600,N,8,1\r\nCOMPORT=1\r\n") << false << "has no Provider line"
        << "hemalink";
    // The key is matched with its case, so this line counts as no Provider line at all and brings
    // the same message as the row above.
    QTest::newRow("lower-case provider")
        << QByteArray("provider=Orvane;Data Source=DATA\r\n") << false << "has no Provider line"
        << "hemalink";
    QTest::newRow("BOUDRATE without =")
        << QByteArray("Provider=Orvane;Data Source=DATA\r\nBOUDRATE\r\n") << false << "has no \"=\""
        << "hemalink";
    QTest::newRow("no Data Source") << QByteArray("Provider=Orvane\r\n") << false
                                    << "names no \"Data Source=\""
                                    << "hemalink";
    // A fixed path instead of DATA, so the installation's real data file is not opened.
    QTest::newRow("a database that is not there")
        << QByteArray("Provider=Orvane;Data Source=/nowhere/Quelvar.mdb\r\n") << false
        << "The laboratory's data /nowhere/Quelvar.mdb will not open"
        << "hemalink";
    // Port 1 of the machine itself, where no server is expected to listen, so the attempt fails
    // without the network.
    QTest::newRow("a server that does not answer")
        << QByteArray("Provider=Orvane;Data Source=postgresql://lab@127.0.0.1:1/orvane_lab\r\n") << false
        << "The laboratory's data database orvane_lab on server 127.0.0.1:1 will not open: The server "
           "127.0.0.1:1 cannot be reached"
        << "hemalink";
    // A server named with a password, in any of its forms, is refused without repeating it.
    for (const SettingWithPassword &form : settingsWithPassword())
        QTest::newRow(
            qPrintable(QStringLiteral("a server with a password: %1").arg(QLatin1String(form.name))))
            << (QByteArray("Provider=Orvane;Data Source=") + form.setting.toUtf8() + "\r\n") << false
            << "will not open: The server setting holds a password."
            << "hemalink";
    // From here on the data opens and the window comes up; the single message is about the port.
    QTest::newRow("a port that is not there")
        << QByteArray("Provider=Orvane;Data Source=DATA\r\nBOUDRATE=9600,N,8,1\r\nCOMPORT=NOPORT\r\n") << true
        << "The serial port NOPORT does not exist."
        << "hemalink";
    // A port name in the Windows manner is not translated into a device; the message quotes the
    // value and asks for a number.
    QTest::newRow("COM3 is no port") << QByteArray("Provider=Orvane;Data Source=DATA\r\nCOMPORT=COM3\r\n")
                                     << true
                                     << "No serial port is set.\nThe COMPORT value \"COM3\" of "
                                        "FOLDER/Torvik.dll names no serial port: write its number"
                                     << "hemalink";
    QTest::newRow("no COMPORT line") << QByteArray("Provider=Orvane;Data Source=DATA\r\n") << true
                                     << "No serial port is set.\nFOLDER/Torvik.dll has no COMPORT line"
                                     << "hemalink";
}

void tst_Hemalink::start()
{
    // The names of the fetched variables have to be those given to addColumn in start_data.
    QFETCH(QByteArray, file);
    QFETCH(bool, window);
    QFETCH(QString, message);
    QFETCH(QString, title);
    InstallationOptions o;
    o.layOutOnce = true;
    // No connection from the installation: opening the data is part of what startHemalink is
    // tested for here.
    o.connections = NoConnection;
    TestInstallation inst(o);
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    const QString settings = inst.filePath(QLatin1String(SettingsFileName));
    // Laying out an installation writes a settings file, so without this the row "-" would start
    // with a good one.
    QFile::remove(settings);
    // A port name of this process alone: the serial port's lock is taken by name before the device is
    // looked for, and the file and server runs of this program run side by side.
    const QString noPort = QStringLiteral("/dev/orvane-none-%1").arg(QCoreApplication::applicationPid());
    // The replacement respects case, so DATA becomes the file's path while the words "Data Source"
    // stay as they are. NOPORT becomes a device name such as /dev/orvane-none-4711 for process
    // 4711.
    if (file != "-")
        writeFile(
            settings,
            QByteArray(file).replace("DATA", inst.dataFile().toUtf8()).replace("NOPORT", noPort.toUtf8()));
    setProgramTitle(QStringLiteral("hemalink"));
    // In place before the start, so that the start's own messages are recorded.
    MessageRecorder messages;
    std::unique_ptr<QWidget> shown(startHemalink(inst.folder()));
    QCOMPARE(bool(shown), window);
    // Exactly one: a second message about the same trouble would fail the row as surely as none.
    QCOMPARE(messages.shown.size(), 1);
    message.replace(QLatin1String("FOLDER"), inst.folder()).replace(QLatin1String("NOPORT"), noPort);
    QVERIFY2(messages.shown[0].text.contains(message), qPrintable(messages.shown[0].text));
    // Checked for every row, not just those with a password, so no message may repeat the secret.
    QVERIFY2(!messages.shown[0].text.contains(QLatin1String(SettingSecret)),
             qPrintable(messages.shown[0].text));
    QCOMPARE(messages.shown[0].title, title);
    // The window goes before the connection it works with, and the next row opens a connection
    // under the same name.
    shown.reset();
    dropConnection(QLatin1String(LabConnectionName));
}

// Data of the previous version: the link brings it up to date in the window that says so, as a login
// does, and then reads from the port.
void tst_Hemalink::earlierDataIsBroughtUpToDateInAWindow()
{
    if (!PtyPair::available())
        QSKIP("socat is not installed");
    InstallationOptions o;
    o.layOutOnce = true;
    o.connections = NoConnection;
    TestInstallation inst(o);
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    const bool server = onTestServer();
    // The earlier data lies beside the installation's own, in a new server database or a file of
    // its own, so the current data file plays no part.
    const QString location = server ? freshServerDatabase(QStringLiteral("earlier link data"))
                                    : inst.filePath(QStringLiteral("Earlier.mdb"));
    QVERIFY(!location.isEmpty());
    // Returns the error's text, empty when the earlier schema was written.
    const QString made = writePreviousSchema(location);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    PtyPair pty;
    QVERIFY(pty.ok());
    // Names the earlier data, not inst.dataFile(), which is why startOnPort is not used here.
    writeFile(inst.filePath(QLatin1String(SettingsFileName)),
              QStringLiteral("Provider=Orvane;Data Source=%1\r\nBOUDRATE=9600,N,8,1\r\nCOMPORT=%2\r\n")
                  .arg(location, pty.programEnd())
                  .toUtf8());

    MessageRecorder messages;
    QString text;
    bool busyPointer = false;
    WindowDriver modal;
    // Registered before the start, because the upgrade window comes up while startHemalink is
    // still running and has to be answered from there.
    modal.expect(QStringLiteral("SchemaUpgradeWindow"), [&](QWidget *w) {
        auto *window = qobject_cast<SchemaUpgradeWindow *>(w);
        if (!window)
            return 0;
        // Taken while the window is at hand; the checks come after startHemalink has returned.
        text = window->lblMessage->text();
        // Connected before run(), whose steps move the bar. Each change overwrites the flag, so it
        // ends with the pointer's state at the last change, and it stays false if the bar never
        // moves.
        QObject::connect(window->prgSteps, &QProgressBar::valueChanged, window, [&] {
            // overrideCursor() is null when no override is set, so it is tested before its shape
            // is asked for.
            busyPointer =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        return window->run() ? 1 : 0;
    });
    std::unique_ptr<QWidget> shown(startHemalink(inst.folder()));
    QVERIFY2(shown, qPrintable(messages.texts().join(u'|')));
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'|')));
    // The whole list is compared, so a second window, or the same one twice, fails too.
    QCOMPARE(modal.shown, QStringList{QStringLiteral("SchemaUpgradeWindow")});
    const QString named = server ? describeServer(location) : location;
    QVERIFY2(text.startsWith(QStringLiteral("The data of %1 is being brought up to date").arg(named)),
             qPrintable(text));
    // The two pointer checks belong together: the wait pointer was there during the steps and has
    // been taken back after them.
    QVERIFY(busyPointer);
    QVERIFY(!QApplication::overrideCursor());
    // The newest step is asked for by engine, since the server's series may hold steps that the
    // file's does not.
    QCOMPARE(schema::currentVersion(QSqlDatabase::database(QLatin1String(LabConnectionName))),
             schema::latestVersion(schema::DatabaseFile::Data,
                                   server ? schema::Engine::PostgreSQL : schema::Engine::SQLite));
    shown.reset();
    dropConnection(QLatin1String(LabConnectionName));
}

// Starts no program: it checks that the settings file the installation was laid out with reads
// back through the link's own parser.
void tst_Hemalink::setupWritesTheSettingsFile()
{
    InstallationOptions o;
    o.connections = NoConnection;
    TestInstallation inst(o);
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    QFile file(inst.filePath(QLatin1String(SettingsFileName)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Result<LinkSettings> settings = readLinkSettings(file.readAll());
    QVERIFY(settings);
    // The expected path is cleaned because the same file can be written in more than one form.
    QCOMPARE(dataSourceOf(settings.value().gConnectionString).value(), QDir::cleanPath(inst.dataFile()));
    QCOMPARE(settings.value().gPortSettings, QStringLiteral("9600,N,8,1"));
    QCOMPARE(settings.value().comDevice, QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(QFileInfo(inst.filePath(QStringLiteral("Data"))).isDir());
    QVERIFY(QFileInfo::exists(inst.filePath(QLatin1String(SettingsDatabaseName))));
}

void tst_Hemalink::recordsOverThePort()
{
    if (!PtyPair::available())
        QSKIP("socat is not installed");
    LinkLaboratory lab;
    TestInstallation &inst = lab.inst;
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    PtyPair pty;
    QVERIFY(pty.ok());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    std::unique_ptr<QWidget> shown = startOnPort(inst, pty);
    QVERIFY(shown);
    // Relies on startHemalink returning a frmAutomation whenever it returns a window; nothing
    // checks it at run time.
    auto *window = static_cast<frmAutomation *>(shown.get());
    // The false keeps the lookup from opening the connection. The check makes sure that a server
    // run really works on the server and not on a file.
    QCOMPARE(QSqlDatabase::database(QLatin1String(LabConnectionName), false).driverName(),
             onTestServer() ? QLatin1String(pgsql::DriverName) : QLatin1String("QSQLITE"));

    const QByteArray record = MekSample().bytes();
    // The first 60 bytes end with lines[20]: lab number and date are already there, but the
    // closing ETX is not, so nothing may be stored yet.
    QVERIFY(sendAndWait(pty, *window, record.left(60)));
    QVERIFY2(window->link().port().isOpen(), qPrintable(window->lblStatus->text()));
    window->tmrKX21_Timer(); // half a record waits
    QCOMPARE(window->txtCapData->toPlainText().size(), 60);
    // The installation holds a single document, so the query needs no WHERE.
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("N"));

    // The rest, and a second record for a lab number nobody registered, in one write.
    MekSample other;
    other.lines[17] = "999";
    // Completes the first record and brings a whole second one, so a single tick has to find both
    // and treat the line break between them as part of neither.
    QVERIFY(sendAndWait(pty, *window, record.mid(60) + "\r\n" + other.bytes()));
    window->tmrKX21_Timer();
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("Y"));
    // The sample sends 7.6 in lines[18], and the stored value is that times 1000.
    QCOMPARE(inst.scalar(QStringLiteral("SELECT DOCDET_tFieldValue FROM DOCDET WHERE DOCDET_lFieldNo = 8"))
                 .toString(),
             QStringLiteral("7600"));
    // The labels show the record handled last, even though no document was found for it.
    QCOMPARE(window->lblPatId->text(), QStringLiteral("999"));
    QCOMPARE(window->lblDate->text(), QStringLiteral("02-Sep-2015"));
    QCOMPARE(window->lblCapVal[19]->text(), QStringLiteral("91.03"));
    QCOMPARE(window->lblCapVal[15]->text(), QStringLiteral("-- :"));
    // isHidden() asks for the label's own state, so it holds whether or not the window is on the
    // screen.
    QVERIFY(!window->lblError->isHidden());
    QCOMPARE(window->lblError->text(),
             QStringLiteral("ERROR :- Lab No 999 not Found in Orvane Reporting Software"));
    QVERIFY(window->lblStatus->text().contains(QLatin1String("Lab No 999: no open document")));
    QVERIFY(window->txtCapData->toPlainText().isEmpty());
    const QDir data(inst.filePath(QStringLiteral("Data")));
    // The names are made of lab number and record date: 1234 with 2015, 09 and 02 gives
    // 1234_150902. The record that found no document is kept as well, and sorting by name puts
    // "1234" before "999".
    QCOMPARE(data.entryList(QDir::Files, QDir::Name), QStringList({"1234_150902.txt", "999_150902.txt"}));
    QFile raw(data.filePath(QStringLiteral("1234_150902.txt")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The copy equals the bytes sent, although they came in two parts and the line break followed.
    QCOMPARE(raw.readAll(), record);

    // The same record again: its raw text gets a name of its own, and the complete document is not matched.
    QVERIFY(sendAndWait(pty, *window, record));
    window->tmrKX21_Timer();
    QVERIFY(data.exists(QStringLiteral("1234_150902-2.txt")));
    // The document was marked complete by the first record, and only open ones are matched, so a
    // repeat cannot overwrite results.
    QCOMPARE(window->lblError->text(),
             QStringLiteral("ERROR :- Lab No 1234 not Found in Orvane Reporting Software"));
    shown.reset();
    dropConnection(QLatin1String(LabConnectionName));
}

void tst_Hemalink::peerKilledMidRecord()
{
    if (!PtyPair::available())
        QSKIP("socat is not installed");
    LinkLaboratory lab;
    TestInstallation &inst = lab.inst;
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    PtyPair pty;
    QVERIFY(pty.ok());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    std::unique_ptr<QWidget> shown = startOnPort(inst, pty);
    QVERIFY(shown);
    auto *window = static_cast<frmAutomation *>(shown.get());

    const QByteArray record = MekSample().bytes();
    // 50 bytes end within the lab number, after " 123" of " 1234 ", so what is left could not be
    // mistaken for a whole record.
    QVERIFY(sendAndWait(pty, *window, record.left(50)));
    pty.stop();
    // The window notices the loss in its own time, so the test waits for the text, for up to 30
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(window->lblStatus->text().contains(QLatin1String("port lost")), 30000);
    window->link().tickNow(); // the device is gone: still lost, the text received stays
    QVERIFY(!window->link().port().isOpen());
    QCOMPARE(window->txtCapData->toPlainText().size(), 50);

    pty.start();
    QVERIFY(pty.ok());
    // The port is opened again by a tick, not by the device's return, so the test calls one before
    // it sends.
    window->link().tickNow();
    QVERIFY(window->link().port().isOpen());
    QVERIFY(window->lblStatus->text().contains(QLatin1String("open again")));
    QVERIFY(sendAndWait(pty, *window, record));
    window->link().tickNow();
    // The half record before the new STX is kept apart; the whole one is stored.
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("Y"));
    // Digits sort before letters, so the record's file is first and the fragment second.
    const QStringList files = QDir(inst.filePath(QStringLiteral("Data"))).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 2);
    QVERIFY(files[1].startsWith(QLatin1String("fragment_")));
    shown.reset();
    dropConnection(QLatin1String(LabConnectionName));
}

void tst_Hemalink::portMissingAtStartIsTriedAgain()
{
    if (!PtyPair::available())
        QSKIP("socat is not installed");
    LinkLaboratory lab;
    TestInstallation &inst = lab.inst;
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    PtyPair pty;
    // Stopped before the window starts; the settings still name its program end, which does not
    // exist for now.
    pty.stop(); // the analyzer's cable is not plugged in yet
    MessageRecorder messages;
    std::unique_ptr<QWidget> shown = startOnPort(inst, pty);
    QVERIFY(shown);
    auto *window = static_cast<frmAutomation *>(shown.get());
    // The trouble is told in one message box; after that the window's title and list carry it.
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("The serial port %1 does not exist.").arg(pty.programEnd())});
    QVERIFY(!window->link().port().isOpen());
    QCOMPARE(window->Frame1->title(), QStringLiteral("Not reading: the port is not open"));
    QVERIFY2(window->lblStatus->text().contains(QLatin1String("not open")) &&
                 window->lblStatus->text().contains(QLatin1String("trying again at every tick")),
             qPrintable(window->lblStatus->text()));
    // A try while the device is still gone must leave the port closed and do no harm to the later
    // one.
    window->link().tickNow();
    QVERIFY(!window->link().port().isOpen());

    pty.start();
    QVERIFY(pty.ok());
    window->link().tickNow();
    QVERIFY(window->link().port().isOpen());
    QCOMPARE(window->Frame1->title(), QStringLiteral("Reading"));
    QVERIFY(sendAndWait(pty, *window, MekSample().bytes()));
    window->link().tickNow();
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("Y"));
    // Every event of the run is still listed, each with its time.
    QVERIFY2(window->lblStatus->text().contains(QLatin1String("open again")) &&
                 window->lblStatus->text().contains(QLatin1String("Lab No 1234: stored")),
             qPrintable(window->lblStatus->text()));
    shown.reset();
    dropConnection(QLatin1String(LabConnectionName));
}

// Noise far faster than the analyzer sends: what waits for a tick stays small, the noise kept stays
// within the day's bound and is said once, and a record after it is stored.
void tst_Hemalink::noiseFloodStaysBounded()
{
    if (!PtyPair::available())
        QSKIP("socat is not installed");
    LinkLaboratory lab;
    TestInstallation &inst = lab.inst;
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    PtyPair pty;
    QVERIFY(pty.ok());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    std::unique_ptr<QWidget> shown = startOnPort(inst, pty);
    QVERIFY(shown);
    auto *window = static_cast<frmAutomation *>(shown.get());

    // Left unfilled because the loop below writes every byte.
    QByteArray noise(4 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator random(58);
    // bounded(256) gives 0 to 255, so every byte value can occur, control characters included.
    for (char &c : noise)
        c = char(random.bounded(256));
    // Without an STX no record can begin in the noise, so all of it counts as characters before a
    // record.
    noise.replace(STX, 'x');
    // Made before the flood, so that the count includes what arrives while flood() is still
    // sending.
    ArrivedBytes arrived(window->link());
    QVERIFY(pty.flood(noise));
    QVERIFY(arrived.waitFor(noise.size())); // what socat still held
    // Shows that the link took bytes off ahead of its regular tick, which is how the amount
    // waiting is held down.
    QVERIFY(window->link().earlyTicks() > 0);
    QVERIFY(window->link().received().size() <= serial::CaptureLink::Limit);
    QVERIFY(window->txtCapData->toPlainText().size() <= serial::CaptureLink::Limit);
    window->tmrKX21_Timer();

    const QDir data(inst.filePath(QStringLiteral("Data")));
    qint64 kept = 0;
    for (const QFileInfo &file : data.entryInfoList({QStringLiteral("fragment_*")}, QDir::Files))
        kept += file.size();
    // Equal, not merely below: the noise is kept right up to the day's bound and cut there.
    QCOMPARE(kept, serial::NoiseFiles::DefaultBytesPerDay);
    const QString events = window->lblStatus->text();
    // The text is counted over the whole list, so a line repeated at each tick would fail.
    QCOMPARE(events.count(QLatin1String("characters before a record were kept in")), 1);
    QCOMPARE(events.count(QLatin1String("no more is kept until tomorrow")), 1);

    // The day's bound applies to noise only; a record that comes after it must still be stored.
    QVERIFY(sendAndWait(pty, *window, MekSample().bytes()));
    window->tmrKX21_Timer();
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("Y"));
    shown.reset();
    dropConnection(QLatin1String(LabConnectionName));
}

// The folder of raw copies cannot be made (a file stands in its place) when the window opens: it says
// at once that what arrives is not kept on disk, and on its line while that lasts; records are still
// stored; once the folder can be made it says that too.
void tst_Hemalink::receivedBytesRefusedAreTold()
{
    if (!PtyPair::available())
        QSKIP("socat is not installed");
    LinkLaboratory lab;
    TestInstallation &inst = lab.inst;
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    PtyPair pty;
    QVERIFY(pty.ok());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    // Set up before the window starts, because the refusal must be told at its opening, ahead of
    // any byte.
    ReceivedBytesRefused refused(inst.filePath(QStringLiteral("Data")), true);
    std::unique_ptr<QWidget> shown = startOnPort(inst, pty);
    QVERIFY(shown);
    auto *window = static_cast<frmAutomation *>(shown.get());
    QVERIFY2(window->lblStatus->text().contains(QLatin1String("what arrives cannot be kept on disk (")),
             qPrintable(window->lblStatus->text()));
    QVERIFY(!window->lblJournal->isHidden());
    QVERIFY2(window->lblJournal->text().contains(QLatin1String("lost if the program stops")) &&
                 window->lblJournal->text().contains(QLatin1String("cannot be made")),
             qPrintable(window->lblJournal->text()));

    QVERIFY(sendAndWait(pty, *window, MekSample().bytes()));
    window->tmrKX21_Timer();
    // The result goes to the database, which does not depend on the raw copy on disk.
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("Y"));
    QVERIFY(!window->lblJournal->isHidden());

    refused.back();
    // Making the folder possible again changes nothing by itself; the next tick finds out and
    // reports it.
    window->tmrKX21_Timer();
    // Looks at the latest event alone, since the earlier one about the refusal stays in the list.
    QVERIFY2(window->lblStatus->last().endsWith(QLatin1String("what arrives is kept on disk again")),
             qPrintable(window->lblStatus->text()));
    QVERIFY(window->lblJournal->isHidden());
    shown.reset();
    dropConnection(QLatin1String(LabConnectionName));
}

// The disk refuses while the window stands at its own size: it grows to hold the red line, wrapped as
// it is, rather than squeezing the values and the list of events above it.
void tst_Hemalink::troubleLineFitsTheWindow()
{
    if (!PtyPair::available())
        QSKIP("socat is not installed");
    LinkLaboratory lab;
    TestInstallation &inst = lab.inst;
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    PtyPair pty;
    QVERIFY(pty.ok());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    std::unique_ptr<QWidget> shown = startOnPort(inst, pty);
    QVERIFY(shown);
    auto *window = static_cast<frmAutomation *>(shown.get());
    window->QWidget::show(); // its own show() shows a record
    // Heights mean something only once the window is laid out on the screen, so the list is
    // measured after this.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const int listHeight = window->lblStatus->height();

    // Refused only now, with the window already open and measured, so the line has to appear in a
    // standing layout.
    ReceivedBytesRefused refused(inst.filePath(QStringLiteral("Data")), false);
    QVERIFY(sendAndWait(pty, *window, MekSample().bytes()));
    window->tmrKX21_Timer();
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("Y"));
    QVERIFY(!window->lblJournal->isHidden());
    // Showing the line only posts a new layout; the events are run so that the heights below are
    // the final ones.
    QApplication::processEvents();
    const QLabel *line = window->lblJournal;
    // The height a wrapped text needs depends on its width, so it is asked for at the width the
    // line really has.
    QVERIFY2(
        line->height() >= line->heightForWidth(line->width()),
        qPrintable(QStringLiteral("%1 < %2").arg(line->height()).arg(line->heightForWidth(line->width()))));
    for (const QLabel *value : window->lblCapVal)
        QVERIFY2(value->height() >= value->minimumSizeHint().height(), qPrintable(value->objectName()));
    // The list may grow with the window but must not give up any height to the new line.
    QVERIFY(window->lblStatus->height() >= listHeight);
    shown.reset();
    dropConnection(QLatin1String(LabConnectionName));
}

ORVANE_TEST(tst_Hemalink)

} // namespace orvane::test

#include "tst_hemalink.moc"
