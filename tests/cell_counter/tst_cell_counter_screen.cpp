// The cell counter link screen end to end: its setting chosen, pocH-100i records through a socat
// pseudo-terminal pair into a real data database, and what the screen shows.
#include "PochSample.h"
#include "installation/TestInstallation.h"
#include "support/ArrivedBytes.h"
#include "support/MessageRecorder.h"
#include "support/PtyPair.h"
#include "support/ReceivedBytesRefused.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include "core/Connections.h"
#include "core/SqlDialect.h"
#include "exchange/CellCounterStore.h"
#include "exchange/ui/frmAutomation.h"
#include "exchange/ui/frmAutomationSetting.h"
#include "platform/serial/NoiseFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

namespace orvane::test {

namespace {

// The link reads COMSETTING through the system connection and writes through its own.
InstallationOptions linkInstallation()
{
    // The two connections are needed together: COMSETTING is looked up through one and the
    // documents are kept in the other. settingRefusals builds its own options, because the setting
    // form alone manages with the data connection.
    InstallationOptions o;
    o.layOutOnce = true;
    o.connections = DataConnection | SystemConnection;
    return o;
}

// The link's setting names the pair's program end.
void setPort(const TestInstallation &inst, const PtyPair &pty)
{
    // This has to run before a frmAutomation is constructed. The screen looks for its setting
    // while it opens, and with COMSETTING empty it would put up the "Communication Port Not Found"
    // message and the setting form, as settingIsAskedForThenRecordsArrive shows.
    inst.exec(QStringLiteral("INSERT INTO COMSETTING (Port, BitsPerSec, DataBits, Parity, StopBit) "
                             "VALUES (?, '9600', '8', 'None', '1')"),
              {pty.programEnd()});
}

// Sends bytes and waits until the screen's port has delivered them all, whether or not the screen's
// own tick has taken them since.
bool sendAndWait(PtyPair &pty, frmAutomation &screen, const QByteArray &bytes)
{
    // The counter of arrived bytes is made before anything is sent, so a fast delivery cannot slip
    // past it. A new one for each call also means that bytes.size() is compared with this call's
    // bytes alone, not with those of an earlier send.
    ArrivedBytes arrived(screen.link());
    // A send that fails gives false at once, without waiting for bytes that will not come.
    return pty.send(bytes) && arrived.waitFor(bytes.size());
}

// Five stored samples as the counter sends them one after another; the third is one of the short
// records of 452 characters.
QList<QByteArray> storedBatch()
{
    // Each record gets its own lab number and its own PLT and HGB, so a value written into a
    // neighbour's document shows up in batchStraddlingTicks. Record i has lab number 21 + i:
    // "0021" for the first, "0025" for the last.
    QList<QByteArray> records;
    for (int i = 0; i < 5; ++i) {
        PochSample s;
        s.labNumber = QByteArray::number(21 + i).rightJustified(4, '0');
        // The counter's PLT field is in tenths: for i = 2 the text is "02503", read as 250.3 and
        // stored as 250300. HGB is in hundredths: for the same i it is "01330", which gives 13.3.
        s.values[7] = QByteArray::number(2501 + i).rightJustified(5, '0');      // PLT
        s.values[2] = QByteArray::number(1310 + 10 * i).rightJustified(5, '0'); // HGB
        // The cut takes the last 6 of the 458 characters, which belong to the PLT histogram. The
        // date, the lab number and the values lie before it, so the short record must give the
        // same results as a whole one.
        records << (i == 2 ? s.bytes().left(452) : s.bytes());
    }
    return records;
}

} // namespace

// Each test pushes bytes into one end of a pseudo-terminal pair while a real frmAutomation listens
// at the other, then calls the tick by hand instead of waiting for the timer. The screen's own
// timer may still tick in between, so the checks look at the state after the tick and at the
// collected events, not at which tick did the work.
class tst_CellCounterScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void settingIsAskedForThenRecordsArrive();
    void counterLostMidRecord();
    void recordsBeforeThePortGoesAreStored_data();
    void recordsBeforeThePortGoesAreStored();
    void batchStraddlingTicks_data();
    void batchStraddlingTicks();
    void waitingRecordsOutliveTheWindow();
    void noiseFloodStaysBounded();
    void settingRefusals_data();
    void settingRefusals();
    void receivedBytesRefusedAreTold_data();
    void receivedBytesRefusedAreTold();
};

void tst_CellCounterScreen::initTestCase()
{
    // A skip in initTestCase makes Qt Test pass over the whole class, so a machine without socat
    // reports a skip and not a row of failures.
    if (!PtyPair::available())
        QSKIP("socat is not installed (scripts/install-deps)");
}

void tst_CellCounterScreen::settingIsAskedForThenRecordsArrive()
{
    TestInstallation inst(linkInstallation());
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    // The document matches the default PochSample: lab number 12 against "0012", and 2013-03-05
    // against "20130305". If either differed, the record would end as not found.
    inst.addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    PtyPair pty;
    QVERIFY(pty.ok());

    // Both the expected message and the handler for the setting form must be in place before the
    // screen is constructed, because its constructor already brings up the two of them.
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    messages.expect(QStringLiteral("Communication Port Not Found\nPlease Set the Communication Setting..."));
    WindowDriver windows;
    // The handler is chosen by the form's class name, and that is what makes the static_cast below
    // valid. The name and the cast have to be changed together.
    windows.expect(QStringLiteral("frmAutomationSetting"), [&](QWidget *w) {
        auto *setting = static_cast<frmAutomationSetting *>(w);
        // Nothing stored: the defaults stand.
        [&] {
            // On failure QCOMPARE leaves the enclosing function with a bare return, which would
            // not compile in a lambda that returns a value. The inner lambda returns nothing, so
            // the checks can stand there; a failure ends only that inner lambda and the form is
            // still filled in.
            QCOMPARE(setting->CmbBitPerSec->currentText(), QStringLiteral("2400"));
            QCOMPARE(setting->CmbParity->currentText(), QStringLiteral("None"));
        }();
        setting->CmbPort->setEditText(pty.programEnd());
        setting->CmbBitPerSec->setCurrentText(QStringLiteral("9600"));
        setting->CmdOK_Click();
        return setting->result();
    });
    frmAutomation screen;
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages.shown[0].icon, MessageIcon::Information);
    QCOMPARE(windows.shown, QStringList{QStringLiteral("frmAutomationSetting")});
    // The saved setting opens the port at once.
    QVERIFY2(screen.link().port().isOpen(), qPrintable(screen.lblStatus->text()));
    // The handler changed only the port and the speed. The 8, None and 1 in the row are therefore
    // the form's defaults, saved along with them.
    QCOMPARE(inst.rows(QStringLiteral("SELECT Port, BitsPerSec, DataBits, Parity, StopBit FROM COMSETTING")),
             QStringList{pty.programEnd() + QStringLiteral("|9600|8|None|1")});
    QCOMPARE(screen.windowTitle(), QStringLiteral("Brantoft Data Integration Utility"));

    const QByteArray record = PochSample().bytes();
    // The record is split at 449 characters, 3 fewer than the short records of 452 that are
    // accepted. The tick must leave it alone and show it in txtCapData; the other 9 characters
    // then complete the 458.
    QVERIFY(sendAndWait(pty, screen, record.left(449)));
    screen.tmrKX21_Timer(); // 449 characters wait
    QCOMPARE(screen.link().received().size(), 449);
    QVERIFY(!screen.txtCapData->toPlainText().isEmpty());
    QVERIFY(sendAndWait(pty, screen, record.mid(449)));
    screen.tmrKX21_Timer();
    QVERIFY(screen.txtCapData->toPlainText().isEmpty());
    QCOMPARE(screen.lblPatId->text(), QStringLiteral("0012"));
    QCOMPARE(screen.lblDate->text(), QStringLiteral("05-Mar-2013"));
    // The labels follow the order of PochSample::values: index 1 is RBC, "04520" shown as 4.52,
    // and index 7 is PLT, "02505" shown as 250.5.
    QCOMPARE(screen.lblCapVal[1]->text(), QStringLiteral("4.52"));
    QCOMPARE(screen.lblCapVal[7]->text(), QStringLiteral("250.5"));
    QVERIFY(!screen.chartWBC->pixmap().isNull());
    QVERIFY(screen.lblStatus->text().contains(QLatin1String("Lab No 0012: stored")));
    // The screen and the database hold PLT in different units: 250.5 on the label is 250500 in
    // field 20.
    QCOMPARE(inst.scalar(QStringLiteral("SELECT DOCDET_tFieldValue FROM DOCDET WHERE DOCDET_lFieldNo = 20"))
                 .toString(),
             QStringLiteral("250500"));
    QCOMPARE(
        inst.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHISTO WHERE DOCHDR_lDocumentId = 10")).toInt(),
        1);
    // The raw copy is named after the lab number as received, zeros included, and the date as
    // yymmdd. When the same record comes again below, the name is taken and the copy gets "-2"
    // before its extension.
    QVERIFY(QFileInfo::exists(inst.filePath(QStringLiteral("Log/0012_130305.txt"))));

    // Two records in one tick: both are handled; the second names a lab number nobody registered.
    PochSample unknown;
    unknown.labNumber = "0013";
    QVERIFY(sendAndWait(pty, screen, record + "\r\n" + unknown.bytes()));
    screen.tmrKX21_Timer();
    // The title gives the lab number as a number, 13, while the file name keeps "0013". The raw
    // copy is kept although no document was found for the record.
    QCOMPARE(screen.windowTitle(), QStringLiteral("Lab No 13 not Found in Orvane Reporting Software"));
    QVERIFY(QFileInfo::exists(inst.filePath(QStringLiteral("Log/0012_130305-2.txt"))));
    QVERIFY(QFileInfo::exists(inst.filePath(QStringLiteral("Log/0013_130305.txt"))));

    // A refused record writes nothing and says why.
    PochSample bad;
    // Month 13 makes the date impossible. The text of the refusal must quote the date as it was
    // received, so that the operator can tell which record it was.
    bad.date = "20131305";
    QVERIFY(sendAndWait(pty, screen, bad.bytes()));
    screen.tmrKX21_Timer();
    QVERIFY2(
        screen.lblStatus->text().contains(QLatin1String("refused, nothing written: the date \"20131305\"")),
        qPrintable(screen.lblStatus->text()));
    // A refused record is also taken out of the waiting text; left there, it would stand in front
    // of the next one.
    QVERIFY(screen.txtCapData->toPlainText().isEmpty());
}

void tst_CellCounterScreen::counterLostMidRecord()
{
    TestInstallation inst(linkInstallation());
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    inst.addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    PtyPair pty;
    QVERIFY(pty.ok());
    inst.exec(QStringLiteral("INSERT INTO COMSETTING (Port, BitsPerSec, DataBits, Parity, StopBit) "
                             "VALUES (?, '9600', '8', 'None', '1')"),
              {pty.programEnd()});
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmAutomation screen;
    QVERIFY2(screen.link().port().isOpen(), qPrintable(screen.lblStatus->text()));

    const QByteArray record = PochSample().bytes();
    // The first 200 characters reach into the WBC histogram, which starts at offset 174. Date, lab
    // number and values have all arrived, yet this must not be stored as a record.
    QVERIFY(sendAndWait(pty, screen, record.left(200)));
    pty.stop();
    // The loss is noticed while the event loop runs, so the check is repeated for up to 30 seconds
    // instead of being made once.
    QTRY_VERIFY_WITH_TIMEOUT(screen.lblStatus->text().contains(QLatin1String("port lost")), 30000);
    // The half record is kept apart at once: the counter starts its next record afresh.
    QVERIFY2(screen.lblStatus->text().contains(QLatin1String("characters that made no record were kept in")),
             qPrintable(screen.lblStatus->text()));
    QVERIFY(screen.link().received().isEmpty());
    QVERIFY(screen.txtCapData->toPlainText().isEmpty());
    const QStringList kept =
        QDir(inst.filePath(QStringLiteral("Log"))).entryList({QStringLiteral("fragment_*")}, QDir::Files);
    // The size is compared before kept[0] is used, since a failed QCOMPARE ends the test there and
    // the index stays within the list.
    QCOMPARE(kept.size(), 1);
    QFile fragment(inst.filePath(QStringLiteral("Log/") + kept[0]));
    QVERIFY(fragment.open(QIODevice::ReadOnly));
    // The fragment must hold the received bytes unchanged, with nothing added or trimmed.
    QCOMPARE(fragment.readAll(), record.left(200));

    pty.start();
    QVERIFY(pty.ok());
    // No new setting is stored after the restart: one tick has to reopen the port by itself, from
    // the setting the screen already has. The pair must therefore come back under the same name.
    screen.link().tickNow();
    QVERIFY(screen.link().port().isOpen());
    // The whole record is sent again from its first character. Had the 200 characters stayed in
    // the buffer, they would stand in front of it and shift its fields.
    QVERIFY(sendAndWait(pty, screen, record));
    screen.link().tickNow();
    QVERIFY2(screen.lblStatus->text().contains(QLatin1String("Lab No 0012: stored")),
             qPrintable(screen.lblStatus->text()));
    QCOMPARE(screen.lblCapVal[7]->text(), QStringLiteral("250.5"));
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("Y"));
}

void tst_CellCounterScreen::recordsBeforeThePortGoesAreStored_data()
{
    // The two numbers are independent: the first cuts the record itself, the second says how much
    // of a following one came before the loss. With 0 for the second not even a CR LF is sent
    // after the record.
    QTest::addColumn<int>("length"); // of the record
    QTest::addColumn<int>("after");  // characters of the next record that arrived
    QTest::newRow("a whole record") << 458 << 0;
    QTest::newRow("a short record") << 452 << 0;
    QTest::newRow("a record and the start of the next") << 458 << 200;
}

// The port goes before the tick that would have taken what arrived: the whole records are stored, the
// rest is kept apart.
void tst_CellCounterScreen::recordsBeforeThePortGoesAreStored()
{
    QFETCH(int, length);
    QFETCH(int, after);
    TestInstallation inst(linkInstallation());
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    inst.addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    PtyPair pty;
    QVERIFY(pty.ok());
    setPort(inst, pty);
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmAutomation screen;
    QVERIFY2(screen.link().port().isOpen(), qPrintable(screen.lblStatus->text()));

    const QByteArray record = PochSample().bytes().left(length);
    // The port goes straight after the bytes have arrived, with no tick called by hand in between,
    // so losing the port must itself lead to the stored record.
    QVERIFY(sendAndWait(pty, screen, record + (after ? "\r\n" + PochSample().bytes().left(after) : "")));
    pty.stop();
    QTRY_VERIFY_WITH_TIMEOUT(screen.lblStatus->text().contains(QLatin1String("port lost")), 30000);
    QVERIFY2(screen.lblStatus->text().contains(QLatin1String("Lab No 0012: stored")),
             qPrintable(screen.lblStatus->text()));
    QCOMPARE(inst.documentResults(10).value(20), QStringLiteral("250500"));
    QCOMPARE(screen.lblPatId->text(), QStringLiteral("0012"));
    QVERIFY(screen.link().received().isEmpty());
    QFile raw(inst.filePath(QStringLiteral("Log/0012_130305.txt")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The raw copy is compared with what was sent, cut to the row's length: the short record is
    // kept as 452 characters, not padded to 458, and neither the CR LF nor the start of the next
    // record gets into it.
    QCOMPARE(raw.readAll(), record);
    const QStringList fragments =
        QDir(inst.filePath(QStringLiteral("Log"))).entryList({QStringLiteral("fragment_*")}, QDir::Files);
    // Only the row that sent 200 characters of a second record leaves a fragment. A short record
    // must not leave one, although it lacks its last 6 characters.
    QCOMPARE(fragments.size(), after ? 1 : 0);
}

void tst_CellCounterScreen::batchStraddlingTicks_data()
{
    // Where the ticks fall in the batch: the characters sent before each tick.
    QTest::addColumn<QList<int>>("ticks");
    // Each record is followed by CR LF: record k starts at 460 k (the short third one ends at 1372).
    QTest::newRow("record 1 and 200 characters of record 2") << QList<int>{658};
    // No tick falls on a record's end here, and the last 194 of the 2294 characters are sent after
    // the loop.
    QTest::newRow("every 300 characters") << QList<int>{300, 600, 900, 1200, 1500, 1800, 2100};
    // The date begins 44 characters into a record. The ticks thus leave 3, 6 and 1 of its 8 digits
    // at the end of the buffer, and a date cut short must wait, not be refused.
    QTest::newRow("inside the dates") << QList<int>{460 + 47, 920 + 50, 1834 + 45};
    // The records start at 0, 460, 920, 1374 and 1834. Each tick comes when one record is complete
    // and a single character of the next has arrived, which must stay in the buffer for its own
    // record.
    QTest::newRow("one character into each next record") << QList<int>{461, 921, 1375, 1835};
    // At 1372 the short record is there without its CR LF and could still be growing; at 1374 the
    // CR LF has come too, but nothing of the fourth record.
    QTest::newRow("just after the short record") << QList<int>{1372, 1374};
    // Five characters are missing from the batch: the last 3 of the fifth record and its CR LF.
    // The record stands at 455, longer than a short one and shorter than a whole one.
    QTest::newRow("inside the last PLT histogram") << QList<int>{2294 - 5};
}

void tst_CellCounterScreen::batchStraddlingTicks()
{
    QFETCH(QList<int>, ticks);
    TestInstallation inst(linkInstallation());
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    // Documents 10 to 14 wait for lab numbers 21 to 25, the same order as in storedBatch.
    for (int i = 0; i < 5; ++i)
        inst.addWaitingDocument(10 + i, CellCounterTestId, QStringLiteral("2013-03-05"), 21 + i);
    PtyPair pty;
    QVERIFY(pty.ok());
    setPort(inst, pty);
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmAutomation screen;
    QVERIFY2(screen.link().port().isOpen(), qPrintable(screen.lblStatus->text()));

    QByteArray batch;
    for (const QByteArray &record : storedBatch())
        batch += record + "\r\n";
    int sent = 0;
    // The ticks are positions counted from the start of the batch, so they must rise. For {1372,
    // 1374} the loop sends 1372 characters, then 2, and the remaining 920 go after it.
    for (const int at : ticks) {
        QVERIFY(sendAndWait(pty, screen, batch.mid(sent, at - sent)));
        sent = at;
        screen.tmrKX21_Timer();
    }
    QVERIFY(sendAndWait(pty, screen, batch.mid(sent)));
    screen.tmrKX21_Timer();
    screen.tmrKX21_Timer(); // the counter has stopped: a short last record would go now

    for (int i = 0; i < 5; ++i) {
        const QMap<int, QString> results = inst.documentResults(10 + i);
        // For i = 4 the PLT text "02505" must come out as 250500 and the HGB text "01350" as 13.5.
        // A record that was cut or joined at the wrong place would give other numbers here.
        QCOMPARE(results.value(20), QString::number(250100 + 100 * i)); // PLT
        QCOMPARE(results.value(1), QStringLiteral("13.%1").arg(i + 1)); // HGB
        QVERIFY2(screen.lblStatus->text().contains(
                     QStringLiteral("Lab No %1: stored").arg(21 + i, 4, 10, QLatin1Char('0'))),
                 qPrintable(screen.lblStatus->text()));
    }
    // DISTINCT folds equal rows, so a single "Y" means that every one of the five documents was
    // completed.
    QCOMPARE(inst.rows(QStringLiteral("SELECT DISTINCT MarkComplete FROM DOCHDR")), QStringList{"Y"});
    // No fragment file may appear: neither the CR LF between records nor the missing end of the
    // short one counts as noise.
    QCOMPARE(
        QDir(inst.filePath(QStringLiteral("Log"))).entryList({QStringLiteral("fragment_*")}, QDir::Files),
        QStringList());
    QVERIFY(screen.link().received().isEmpty());
    QVERIFY(screen.txtCapData->toPlainText().isEmpty());
}

void tst_CellCounterScreen::waitingRecordsOutliveTheWindow()
{
    TestInstallation inst(linkInstallation());
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    // The test holds the lock with BEGIN IMMEDIATE, which is SQLite's own statement, so it is
    // skipped when the data lies on a server.
    if (dialectOf(QSqlDatabase::database(QLatin1String(DataConnectionName))).isServer())
        QSKIP("the server's writer lock has its own bound");
    inst.addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    PtyPair pty;
    QVERIFY(pty.ok());
    setPort(inst, pty);
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    QSqlDatabase other = inst.openOther(QStringLiteral("otherProgram"));
    QSqlQuery hold(other);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without any write. Until the ROLLBACK the
    // screen can read the data but cannot store a record.
    QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
    const QDir log(inst.filePath(QStringLiteral("Log")));
    {
        // The inner block ends the first screen's life while the lock is still held, so it gets no
        // chance to store the record later. What remains of the record is the waiting file in Log.
        frmAutomation screen;
        QVERIFY(sendAndWait(pty, screen, PochSample().bytes()));
        screen.tmrKX21_Timer();
        QVERIFY2(screen.lblStatus->text().contains(QLatin1String("Lab No 0012: the data is locked")),
                 qPrintable(screen.lblStatus->text()));
        QCOMPARE(log.entryList({QStringLiteral("waiting_*")}, QDir::Files).size(), 1);
    }
    QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    // This check comes before the second screen exists, which shows that the document was still
    // open and that the result below is the second screen's work.
    QCOMPARE(inst.scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(), QStringLiteral("N"));

    frmAutomation again;
    // Nothing is sent to the second screen. The record it stores can only come from the waiting
    // file, which must be gone afterwards so that it is not stored again.
    again.tmrKX21_Timer();
    QVERIFY2(again.lblStatus->text().contains(QLatin1String("Lab No 0012: stored")),
             qPrintable(again.lblStatus->text()));
    QCOMPARE(inst.documentResults(10).value(20), QStringLiteral("250500"));
    QCOMPARE(log.entryList({QStringLiteral("waiting_*")}, QDir::Files), QStringList());
}

// Noise far faster than the counter sends: what waits for a tick stays small, the noise kept stays
// within the day's bound and is said once, and a record after it is stored.
void tst_CellCounterScreen::noiseFloodStaysBounded()
{
    TestInstallation inst(linkInstallation());
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    inst.addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    PtyPair pty;
    QVERIFY(pty.ok());
    setPort(inst, pty);
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmAutomation screen;
    QVERIFY2(screen.link().port().isOpen(), qPrintable(screen.lblStatus->text()));

    QByteArray noise(4 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(58);
    for (char &c : noise)
        c = char(random.bounded(256));
    // Counting starts before the flood, because the link already takes bytes while it is running.
    ArrivedBytes arrived(screen.link());
    QVERIFY(pty.flood(noise));
    QVERIFY(arrived.waitFor(noise.size())); // what socat still held
    // The link must have ticked on its own before the timer was due. That is how its buffer, and
    // the text on the screen, stay within Limit however much arrives between two timer ticks.
    QVERIFY(screen.link().earlyTicks() > 0);
    QVERIFY(screen.link().received().size() <= serial::CaptureLink::Limit);
    QVERIFY(screen.txtCapData->toPlainText().size() <= serial::CaptureLink::Limit);
    screen.tmrKX21_Timer();

    const QDir log(inst.filePath(QStringLiteral("Log")));
    // The noise may be spread over several fragment files, so their sizes are added up. The sum
    // must equal the day's bound: less would mean noise dropped too early, more would mean the
    // bound was passed.
    qint64 kept = 0;
    for (const QFileInfo &file : log.entryInfoList({QStringLiteral("fragment_*")}, QDir::Files))
        kept += file.size();
    QCOMPARE(kept, serial::NoiseFiles::DefaultBytesPerDay);
    const QString events = screen.lblStatus->text();
    // Many pieces of noise were dealt with, but each of the two notices may appear once only, or
    // the flood would fill the list of events as well.
    QCOMPARE(events.count(QLatin1String("characters that made no record were kept in")), 1);
    QCOMPARE(events.count(QLatin1String("no more is kept until tomorrow")), 1);

    // The CR LF separates the record from any noise still waiting in the buffer, as it separates
    // two records of a batch.
    QVERIFY(sendAndWait(pty, screen, "\r\n" + PochSample().bytes()));
    screen.tmrKX21_Timer();
    QVERIFY2(screen.lblStatus->text().contains(QLatin1String("Lab No 0012: stored")),
             qPrintable(screen.lblStatus->text()));
}

void tst_CellCounterScreen::settingRefusals_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("message");
    QTest::newRow("no port") << ""
                             << "1"
                             << "Select Port No.";
    // "PTY" stands for the pair's program end, whose name is known only when the test runs. With a
    // port that exists, the refusal can come from the stop bits alone.
    QTest::newRow("no stop bits") << "PTY"
                                  << ""
                                  << "Select Stop Bits";
    // The blank after the 1 is deliberate: the message must quote "COM 1" without it, so the port
    // is trimmed before it is looked up.
    QTest::newRow("unknown port") << "COM 1 "
                                  << "1"
                                  << "The port \"COM 1\" is not a serial port of this machine.";
    QTest::newRow("1.5 stop bits") << "PTY"
                                   << "1.5"
                                   << "1.5 stop bits are not available";
}

void tst_CellCounterScreen::settingRefusals()
{
    QFETCH(QString, port);
    QFETCH(QString, stop);
    QFETCH(QString, message);
    InstallationOptions o;
    o.layOutOnce = true;
    o.connections = DataConnection;
    TestInstallation inst(o);
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    PtyPair pty;
    // A setting is stored first, with values other than the form's defaults of 2400 and None. This
    // shows that the form loads the row, and gives the last check something that must remain.
    QVERIFY(CellCounterStore::saveComSetting(QSqlDatabase::database(QLatin1String(DataConnectionName)),
                                             {QStringLiteral("/dev/ttyS0"), "19200", "7", "Even", "2"}));
    frmAutomationSetting setting{QString::fromLatin1(DataConnectionName)};
    // The stored setting is what the screen shows.
    QCOMPARE(setting.CmbBitPerSec->currentText(), QStringLiteral("19200"));
    QCOMPARE(setting.CmbParity->currentText(), QStringLiteral("Even"));
    QCOMPARE(setting.CmbPort->currentText(), QStringLiteral("/dev/ttyS0"));
    // setEditText puts in text that need not be in the list, as an operator can by typing. This is
    // how an empty or unknown entry reaches CmdOK_Click.
    setting.CmbPort->setEditText(port == QLatin1String("PTY") ? pty.programEnd() : port);
    setting.CmbStopBit->setEditText(stop);
    MessageRecorder messages;
    setting.CmdOK_Click();
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown[0].text.contains(message), qPrintable(messages.shown[0].text));
    // A refusal must leave the form unaccepted and the stored row as it was, with 19200 still in
    // it.
    QCOMPARE(setting.result(), 0);
    QCOMPARE(inst.rows(QStringLiteral("SELECT BitsPerSec FROM COMSETTING")),
             QStringList{QStringLiteral("19200")});
}

void tst_CellCounterScreen::receivedBytesRefusedAreTold_data()
{
    QTest::addColumn<bool>("atOpen"); // the disk refuses when the screen opens, or from a tick on
    QTest::newRow("at open") << true;
    QTest::newRow("while it runs") << false;
}

// The disk refuses what arrives: the screen says so on its list of events and keeps saying it on its
// line while it lasts; records are still stored; once the disk takes writes again it says that too.
void tst_CellCounterScreen::receivedBytesRefusedAreTold()
{
    QFETCH(bool, atOpen);
    TestInstallation inst(linkInstallation());
    QVERIFY2(inst.ok(), qPrintable(inst.message()));
    inst.addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    PtyPair pty;
    QVERIFY(pty.ok());
    setPort(inst, pty);
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    const QString log = inst.filePath(QStringLiteral("Log"));
    // The refusal is held by a pointer because it begins at one of two moments, before the screen
    // opens or after, and must last until back() is called further down.
    std::unique_ptr<ReceivedBytesRefused> full;
    if (atOpen)
        full = std::make_unique<ReceivedBytesRefused>(log, false);
    frmAutomation screen;
    // isHidden tells the label's own state, whether or not the window around it is shown, which
    // isVisible would not. The label must be up from the start only when the disk refused at
    // opening.
    QVERIFY(screen.lblJournal->isHidden() == !atOpen);
    if (!atOpen)
        full = std::make_unique<ReceivedBytesRefused>(log, false);
    QVERIFY(sendAndWait(pty, screen, PochSample().bytes()));
    screen.tmrKX21_Timer();
    QVERIFY2(screen.lblStatus->text().contains(QLatin1String("Lab No 0012: stored")),
             qPrintable(screen.lblStatus->text()));
    // The event stands in the list beside the stored record: the refusal concerns keeping the
    // received bytes, and the way into the database goes on.
    QVERIFY2(screen.lblStatus->text().contains(QLatin1String("what arrives cannot be kept on disk (")),
             qPrintable(screen.lblStatus->text()));
    QVERIFY(!screen.lblJournal->isHidden());
    QVERIFY2(screen.lblJournal->text().startsWith(QLatin1String("Not kept on disk since ")) &&
                 screen.lblJournal->text().contains(QLatin1String("lost if the program stops")) &&
                 screen.lblJournal->text().contains(QLatin1String("No space left on device")),
             qPrintable(screen.lblJournal->text()));
    QCOMPARE(inst.documentResults(10).value(20), QStringLiteral("250500"));

    full->back();
    // The screen learns that the disk takes writes again at a tick, so one is needed between
    // back() and the checks. The news must be the last event, and the line about the refusal must
    // go.
    screen.tmrKX21_Timer();
    QVERIFY2(screen.lblStatus->last().endsWith(QLatin1String("what arrives is kept on disk again")),
             qPrintable(screen.lblStatus->text()));
    QVERIFY(screen.lblJournal->isHidden());
}

ORVANE_TEST(tst_CellCounterScreen)

} // namespace orvane::test

#include "tst_cell_counter_screen.moc"
