// The GSM modem link over a pseudo-terminal pair, its SMS log file and its phone book.
#include "ScriptedModem.h"
#include "SmsFixture.h"

#include "core/LoginState.h"
#include "messaging/GsmModem.h"
#include "messaging/SmsLogFile.h"
#include "messaging/ui/frmSMSMain.h"
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Reads one raw record for the tests to check byte by byte. Records are numbered from 1 and have a
// fixed size, so record 2 starts RecordSize bytes into the file. A file that cannot be opened
// gives an empty array, and so does one that ends before the record, which lets a caller tell
// "never written" from "written blank".
QByteArray record(const QString &path, int number)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(number - 1) * SmsLogFile::RecordSize))
        return {};
    return f.read(SmsLogFile::RecordSize);
}

// Picks the record numbers out of the text of ShowRecentSms, in the order shown. A heading such as
// " 5/ 1" holds the record number first and its place in the list second; only the first is kept.
QList<int> listedRecords(const QString &shown)
{
    QList<int> numbers;
    static const QRegularExpression head(QStringLiteral("^ (\\d+)/ \\d+$"),
                                         QRegularExpression::MultilineOption);
    // The list breaks its lines with CR LF. Dropping the CR leaves each heading ending right at
    // the line feed, where the pattern's $ matches.
    QString text = shown;
    text.remove(u'\r');
    for (auto it = head.globalMatch(text); it.hasNext();)
        numbers << it.next().captured(1).toInt();
    return numbers;
}

// Moves the log's counter of the last written record without appending anything, so a test can
// start from any point of the ring. The counter is the first two bytes of the file, low byte
// first: 100 is written as 0x64 0x00. A QVERIFY that fails here leaves this helper only, and the
// calling test runs on.
void setLast(const QString &path, qint16 last)
{
    QFile f(path);
    // ReadWrite keeps the existing records; WriteOnly alone would empty the file first.
    QVERIFY(f.open(QIODevice::ReadWrite));
    const char bytes[2] = {char(last & 0xff), char(last >> 8)};
    QVERIFY(f.write(bytes, 2) == 2);
}

} // namespace

// Tests at two levels. Some build the whole window through windowOn and look at its widgets, the
// commands the scripted modem heard and smslist.txt in the program folder. Others use GsmModem,
// SmsLogFile or LoadPhoneBook directly, the file tests in a temporary folder of their own. Qt Test
// runs a slot once for each row of the slot with the same name plus _data, so the column names
// there must match the QFETCH names.
class GsmModemTest : public QObject
{
    Q_OBJECT

private:
    // The SMS window opened on a data database whose SMS_SET names `device`.
    static std::unique_ptr<frmSMSMain> windowOn(SmsFixture &lab, const QString &device)
    {
        // The row has to be in place before the window is made, because the constructor itself
        // reads the settings and probes the modem. The fixture must therefore exist first as well.
        lab.exec(
            QStringLiteral("INSERT INTO SMS_SET (port, settings, sign, msgcenter, emailbody, modemdevice) "
                           "VALUES (4, '9600,n,8,1', 'Lab', '', '', ?)"),
            {device});
        return std::make_unique<frmSMSMain>();
    }

private slots:
    // One row for each way a modem can meet the probe: OK, ERROR or no reply. The %1 in a log line
    // stands for the device path, which is not known until the test has opened its modem.
    void theOpeningSequenceProbesTheConfiguredModem_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("OK") << int(ScriptedModem::Mode::Answers) << "1"
                            << "Connesso" << QStringList{"--->>>", "Port No: %1", "Settings: 9600,n,8,1"};
        QTest::newRow("ERROR") << int(ScriptedModem::Mode::Errors) << "0"
                               << "Non connesso"
                               << QStringList{"ERROR", "Device DisConnected!", "ERROR",
                                              "Port: %1  Settings: 9600,n,8,1"};
        // Silence still logs the port as connected, since the port did open. The flag stays "0"
        // all the same, because only an answer counts as a working modem.
        QTest::newRow("silence") << int(ScriptedModem::Mode::Silent) << "0"
                                 << "Non connesso"
                                 << QStringList{"Port %1 Connected!", "Port: %1  Settings: 9600,n,8,1"};
    }
    // Compares the whole log and not just parts of it, so an extra line or a changed order fails
    // too.
    void theOpeningSequenceProbesTheConfiguredModem()
    {
        QFETCH(int, mode);
        QFETCH(QString, flag);
        QFETCH(QString, status);
        QFETCH(QStringList, log);
        ScriptedModem modem{ScriptedModem::Mode(mode)};
        QVERIFY(modem.isReady());
        SmsFixture lab;
        QElapsedTimer opening;
        // The clock starts before windowOn because the probe and its wait for a reply happen
        // inside the constructor.
        opening.start();
        const auto window = windowOn(lab, modem.device());
        QVERIFY(opening.elapsed() < 3000); // the reply wait is bounded
        QCOMPARE(window->Text2->text(), flag);
        QCOMPARE(window->Label1->text(), status);
        QStringList expected;
        // Only lines with a placeholder go through arg(), which would print a warning for a line
        // that has none, such as "--->>>".
        for (const QString &line : log)
            expected << (line.contains(QLatin1String("%1")) ? line.arg(modem.device()) : line);
        QCOMPARE(window->txtLog->toPlainText().split(QStringLiteral("\n"), Qt::SkipEmptyParts), expected);
        // Opening the window sends the one probe command; the set-up commands wait until a message
        // is sent.
        QCOMPARE(modem.received(), QList<QByteArray>{"AT"});
    }

    // No device configured: no port is opened and nothing is written to any.
    void withoutADeviceNoPortIsTouched()
    {
        ScriptedModem modem{ScriptedModem::Mode::Answers};
        QVERIFY(modem.isReady());
        SmsFixture lab;
        const auto window = windowOn(lab, QString());
        QVERIFY(window->modemDevice().isEmpty());
        QCOMPARE(window->Text2->text(), QStringLiteral("0"));
        QCOMPARE(window->txtLog->toPlainText(), QString());
        // Gives a stray write time to come through the pseudo-terminal, so that the empty list
        // below means something.
        QTest::qWait(100);
        QVERIFY(modem.received().isEmpty());
    }

    // A device path that cannot be opened must not stop the window from being built. The failure
    // goes to the log together with the settings tried, and the flag stays "0".
    void aMissingDeviceIsLoggedAsNotValid()
    {
        SmsFixture lab;
        const auto window = windowOn(lab, QStringLiteral("/dev/no-such-modem"));
        const QString log = window->txtLog->toPlainText();
        QVERIFY2(log.contains(QLatin1String("Port: /dev/no-such-modem Not Valid!")), qPrintable(log));
        QVERIFY2(log.contains(QLatin1String("Port: /dev/no-such-modem  Settings: 9600,n,8,1")),
                 qPrintable(log));
        QCOMPARE(window->Text2->text(), QStringLiteral("0"));
    }

    // Follows one message through the window, the modem and the log file. The command list is
    // exact and in order: the probe from the opening, the set-up, the character set, then the
    // number and the text.
    void sendsmsRunsTheDialogueAndLogsTheMessage()
    {
        ScriptedModem modem{ScriptedModem::Mode::Answers, 42};
        QVERIFY(modem.isReady());
        SmsFixture lab;
        const auto window = windowOn(lab, modem.device());
        window->txtNumero->setText(QStringLiteral("+919845012345"));
        window->txtMessaggio->setPlainText(QStringLiteral("Report ready"));
        window->sendsms();
        QCOMPARE(window->result(), int(QDialog::Accepted));
        // The number starts with "+", so AT+CMGS carries the address type 145, the GSM value for
        // an international number. The plain numbers in the tests further down go with 129.
        QCOMPARE(modem.received(),
                 (QList<QByteArray>{"AT", "ATs0=0", "ATe0", "AT+CGSMS?", "AT+CSCA?", "AT+CMGF=1",
                                    "AT+CSCS=\"UTF-8\"", "AT+CSCS?", "AT+CSMP=17,167,0,0",
                                    "AT+CMGS=\"+919845012345\",145", "Report ready"}));
        QVERIFY(window->txtLog->toPlainText().contains(QLatin1String("Messaggio inviato correttamente")));
        const QString path = pathIn(programFolder(), QStringLiteral("smslist.txt"));
        // Record 2 is where the first message of a new log goes, because the start of record 1
        // holds the counter.
        const QByteArray entry = record(path, 2);
        QCOMPARE(entry.size(), SmsLogFile::RecordSize);
        QCOMPARE(entry.mid(2, 10), QByteArray("2025-07-01"));
        // The number field is ten characters wide, so the thirteen of +919845012345 are cut to
        // "+919845012" in the log, while the modem got the full number.
        QCOMPARE(entry.mid(20, 10), QByteArray("+919845012"));
        QCOMPARE(entry.mid(30, 12), QByteArray("Report ready"));
        // The text field runs from byte 30 to byte 189, which is room for the 160 characters a
        // message may have. The status follows at 190, padded with spaces.
        QCOMPARE(entry.mid(190, 15), QByteArray("Mess. inviato  "));
    }

    // The window asks before a text goes changed; what went is what the log keeps.
    void theWindowAsksBeforeAChangedTextGoes_data()
    {
        // The logged text is compared over twelve bytes, so the seven characters of "Rame ok" come
        // with five spaces of padding.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("Yes sends it changed")
            << "Yes" << int(QDialog::Accepted) << QByteArray("Rame ok     ");
        QTest::newRow("No keeps the window") << "No" << 0 << QByteArray();
    }
    // The modem here refuses UTF-8 and the text has two accented letters, so sendsms has to ask
    // before it can go on. The question must name both letters and show the text that would go
    // instead, with No as the default button.
    void theWindowAsksBeforeAChangedTextGoes()
    {
        QFETCH(QString, answer);
        QFETCH(int, result);
        QFETCH(QByteArray, logged);
        ScriptedModem modem{ScriptedModem::Mode::WithoutUtf8};
        QVERIFY(modem.isReady());
        SmsFixture lab;
        const auto window = windowOn(lab, modem.device());
        window->txtNumero->setText(QStringLiteral("9845012345"));
        window->txtMessaggio->setPlainText(QStringLiteral("R\u0101m\u00e9 ok"));
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        // The answer is queued before sendsms because the question comes up, and has to be
        // answered, inside that call.
        messages.expect({}, answer == u"Yes" ? QMessageBox::Yes : QMessageBox::No);
        window->sendsms();
        QVERIFY(messages.verifyNoneUnexpected());
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().text.contains(QStringLiteral("\u0101 \u00e9")) &&
                     messages.shown.first().text.contains(QLatin1String("Rame ok")),
                 qPrintable(messages.shown.first().text));
        QCOMPARE(messages.shown.first().defaultButton, QMessageBox::No);
        QCOMPARE(window->result(), result);
        const QByteArray entry = record(pathIn(programFolder(), QStringLiteral("smslist.txt")), 2);
        // After No the record must be missing altogether. A record of blanks would give twelve
        // spaces here, which is not equal to the empty array expected.
        QCOMPARE(entry.isEmpty() ? QByteArray() : entry.mid(30, 12), logged);
    }

    // The modem reads the text in the set it was told, and nothing in the text ends it early. A
    // text the modem's set cannot hold is named first, and goes changed only when agreed to.
    void sendsmsWritesTheTextTheModemReads_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("answer"); // to the question, if one comes; empty: nobody to ask
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QString>("question");   // "characters named|the text offered"; empty: none
        QTest::addColumn<QByteArray>("arrived"); // empty: the message did not go
        QTest::addColumn<QString>("refusal");
        const int withoutUtf8 = int(ScriptedModem::Mode::WithoutUtf8);
        const QByteArray ira("AT+CSCS=\"IRA\"");
        const QString marked = QStringLiteral("R\u0101m\u00e9 ok");
        const QString offered = QStringLiteral("\u0101 \u00e9|Rame ok");
        QTest::newRow("UTF-8") << int(ScriptedModem::Mode::Answers) << marked << QString()
                               << QByteArray("AT+CSCS=\"UTF-8\"") << QString()
                               << QByteArray("R\xc4\x81m\xc3\xa9 ok") << QString();
        // The literal is split after each escape because a hex escape takes in every hex digit
        // that follows: the A of ATD and the e of "end" would become part of it. In text mode
        // Ctrl-Z ends the message and ESC abandons it, so both are taken out. The carriage return
        // stays.
        QTest::newRow("Ctrl-Z and ESC") << int(ScriptedModem::Mode::Answers)
                                        << QStringLiteral("Dear X\x1a"
                                                          "ATD5551234;\r\x1b"
                                                          "end")
                                        << QString() << QByteArray("AT+CSCS=\"UTF-8\"") << QString()
                                        << QByteArray("Dear XATD5551234;\rend") << QString();
        QTest::newRow("no UTF-8, a plain text")
            << withoutUtf8 << QStringLiteral("Report ready") << QString() << ira << QString()
            << QByteArray("Report ready") << QString();
        QTest::newRow("no UTF-8, the clerk agrees") << withoutUtf8 << marked << QStringLiteral("Yes") << ira
                                                    << offered << QByteArray("Rame ok") << QString();
        QTest::newRow("no UTF-8, the clerk declines")
            << withoutUtf8 << marked << QStringLiteral("No") << ira << offered << QByteArray() << QString();
        // These letters have no plain Latin form, so each becomes a question mark, where the
        // accented letters above fall back to their base letter. The word occurs twice but its
        // three characters are named once.
        QTest::newRow("no UTF-8, another script")
            << withoutUtf8 << QStringLiteral("\u0930\u093e\u092e ok \u0930\u093e\u092e")
            << QStringLiteral("Yes") << ira << QStringLiteral("\u0930 \u093e \u092e|??? ok ???")
            << QByteArray("??? ok ???") << QString();
        QTest::newRow("no UTF-8, nobody to ask")
            << withoutUtf8 << marked << QString() << ira << QString() << QByteArray()
            << QStringLiteral("The message was not sent: the modem cannot send \u0101 \u00e9.");
    }
    // Works on GsmModem without a window and plays the clerk through the callback, so what is
    // asked, what is sent and what is refused can be checked separately.
    void sendsmsWritesTheTextTheModemReads()
    {
        QFETCH(int, mode);
        QFETCH(QString, message);
        QFETCH(QString, answer);
        QFETCH(QByteArray, charset);
        QFETCH(QString, question);
        QFETCH(QByteArray, arrived);
        QFETCH(QString, refusal);
        ScriptedModem modem{ScriptedModem::Mode(mode)};
        QVERIFY(modem.isReady());
        GsmModem link(ModemTimeouts{500, 500, 1000});
        QVERIFY(link.probe(modem.device(), QStringLiteral("9600,n,8,1")));
        QStringList questions;
        GsmModem::AgreeToChange agree;
        // With no answer in the row, agree stays an empty function. For sendsms that means nobody
        // can be asked, and it refuses instead of sending a changed text.
        if (!answer.isEmpty())
            agree = [&](const QString &unsendable, const QString &changed) {
                // Joined in the same form as the question column, for example "ā é|Rame ok".
                // Because each call adds an entry, asking twice would fail the comparison below.
                questions << unsendable + u'|' + changed;
                return answer == u"Yes";
            };
        const GsmModem::Sent sent = link.sendsms(QStringLiteral("98450"), message, agree);
        QCOMPARE(questions, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(sent.refusal, refusal);
        const QList<QByteArray> received = modem.received();
        QVERIFY(received.contains(charset));
        if (arrived.isEmpty()) {
            QCOMPARE(sent.status, QString());
            // AT+CMGS puts the modem into text entry, so the decision not to send has to fall
            // before that command, not after it.
            QVERIFY(!received.contains(QByteArray("AT+CMGS=\"98450\",129")));
            return;
        }
        QCOMPARE(sent.status, QStringLiteral("Mess. inviato"));
        // The result carries the text as it went, not as it was given, so that a caller can log
        // what was really sent.
        QCOMPARE(sent.text.toUtf8(), arrived);
        // The message is the last thing the modem heard, whole.
        QCOMPARE(received.last(), arrived);
        // With the text last and its AT+CMGS just before it, nothing in the text was taken as a
        // separate command.
        QCOMPARE(received.at(received.size() - 2), QByteArray("AT+CMGS=\"98450\",129"));
    }

    void sendsmsWaitsWithTimeOuts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("logged");
        // The logged texts of this row and the next differ by one letter, "Errori" and "Errore".
        // The test looks for a whole log line, so the two cannot stand in for each other.
        QTest::newRow("error to everything") << int(ScriptedModem::Mode::Errors) << "Err.non inviato"
                                             << "Errori nell'invio del messaggio";
        QTest::newRow("silent after the message")
            << int(ScriptedModem::Mode::SilentAfterPrompt) << "Err.non inviato"
            << "Errore nell'invio del messaggio";
        QTest::newRow("silent") << int(ScriptedModem::Mode::Silent) << "Err.non inviato"
                                << "Inizializza Cellulare";
    }
    // However the modem fails, sendsms has to come back in bounded time with the error status. The
    // short timeouts given to the link keep the test quick, and the five seconds leave room for
    // several waits in a row.
    void sendsmsWaitsWithTimeOuts()
    {
        QFETCH(int, mode);
        QFETCH(QString, status);
        QFETCH(QString, logged);
        ScriptedModem modem{ScriptedModem::Mode(mode)};
        QVERIFY(modem.isReady());
        GsmModem link(ModemTimeouts{300, 300, 600});
        // The result of the probe is not checked because these modems need not answer it with OK.
        // What sendsms needs here is the open port, tested on the next line.
        link.probe(modem.device(), QStringLiteral("9600,n,8,1"));
        QVERIFY(link.isOpen());
        QElapsedTimer clock;
        clock.start();
        const GsmModem::Sent sent = link.sendsms(QStringLiteral("98450"), QStringLiteral("Hi"));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(sent.status, status);
        QVERIFY2(link.log().contains(logged), qPrintable(link.log().join(u'|')));
    }

    // Each refused row breaks one rule. 161 and 160 characters stand on either side of the length
    // limit, and the empty refusal of the last row means that the message goes.
    void sendsmsRefusesBadInput_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no number") << ""
                                   << "Hi"
                                   << "Manca il numero del destinatario";
        QTest::newRow("letters") << "98a50"
                                 << "Hi"
                                 << "Il numero del destinatario non \u00e8 corretto";
        QTest::newRow("161") << "98450" << QString(161, u'x')
                             << "Il messaggio \u00e8 troppo lungo (max 160 caratteri)";
        QTest::newRow("empty") << "98450"
                               << ""
                               << "Manca il Messaggio....";
        QTest::newRow("exactly 160") << "98450" << QString(160, u'x') << "";
    }
    void sendsmsRefusesBadInput()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        QFETCH(QString, refusal);
        ScriptedModem modem{ScriptedModem::Mode::Answers};
        GsmModem link(ModemTimeouts{500, 500, 1000});
        QVERIFY(link.probe(modem.device(), QStringLiteral("9600,n,8,1")));
        const GsmModem::Sent sent = link.sendsms(number, message);
        QCOMPARE(sent.refusal, refusal);
        // A message is either refused, with no status, or tried, with a status; this line holds
        // for both kinds of row. A refusal also leaves the port open for the next attempt.
        QCOMPARE(sent.status.isEmpty(), !refusal.isEmpty());
        QVERIFY(link.isOpen());
    }

    // After record 100 the next message goes to record 2, not 1, because the counter at the start
    // of the file would be overwritten otherwise.
    void theLogRingWrapsFrom100To2()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("smslist.txt"));
        SmsLogFile log(path);
        QVERIFY(log.InitSmsLog());
        setLast(path, 100);
        // The number is passed in quotes to show that they are stripped before it is padded:
        // "98450" is stored as five digits and five spaces.
        QVERIFY(log.AppendSmsLog(QStringLiteral("\"98450\""), QStringLiteral("Hi"),
                                 QStringLiteral("Mess. inviato"),
                                 QDateTime(QDate(2025, 7, 1), QTime(9, 5, 7))));
        QCOMPARE(log.lastRecord(), 2);
        const QByteArray entry = record(path, 2);
        // The length is given because the second byte is zero, where a plain C string would end. A
        // record starts with its own number, low byte first.
        QCOMPARE(entry.left(2), QByteArray("\x02\x00", 2));
        // Date and time stand side by side without a separator, ten characters and eight.
        QCOMPARE(entry.mid(2, 18), QByteArray("2025-07-0109:05:07"));
        QCOMPARE(entry.mid(20, 10), QByteArray("98450     "));
    }

    void aDamagedOrMissingLogStartsAfresh_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("short") << QByteArray(300, 'x');
        // This file has the right size of 22000 bytes, so only the counter can give it away: 0xff
        // 0x7f reads as 32767, far beyond the last record, 100.
        QTest::newRow("counter out of range") << QByteArray("\xff\x7f", 2) + QByteArray(21998, ' ');
    }
    void aDamagedOrMissingLogStartsAfresh()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("smslist.txt"));
        // The row "missing" has empty content, and then no file is created at all.
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        SmsLogFile log(path);
        // Showing the log comes first, to prove that reading a damaged file gives an empty list
        // and not its contents. The append after it must leave a full-sized file with the message
        // in record 2.
        QCOMPARE(log.ShowRecentSms(), QString());
        QVERIFY(log.AppendSmsLog(QStringLiteral("98450"), QStringLiteral("Hi"),
                                 QStringLiteral("Mess. inviato"), QDateTime(QDate(2025, 7, 1), QTime(9, 0))));
        QCOMPARE(QFileInfo(path).size(), qint64(22000));
        QCOMPARE(log.lastRecord(), 2);
    }

    // The list runs backwards from the counter. From 5 it takes 5, 4, 3, 2 and then goes on at
    // 100, stepping over record 1; from 10 the tenth entry is already 100.
    void theRecentMessagesAreTheTenNewest_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<QList<int>>("listed");
        QTest::newRow("5") << 5 << QList<int>{5, 4, 3, 2, 100, 99, 98, 97, 96, 95};
        QTest::newRow("10") << 10 << QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 100};
        QTest::newRow("30") << 30 << QList<int>{30, 29, 28, 27, 26, 25, 24, 23, 22, 21};
    }
    void theRecentMessagesAreTheTenNewest()
    {
        QFETCH(int, last);
        QFETCH(QList<int>, listed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("smslist.txt"));
        SmsLogFile log(path);
        QVERIFY(log.InitSmsLog());
        // These 99 messages fill records 2 to 100, so message n lies in record n. Moving the
        // counter afterwards then changes only where the list starts.
        for (int n = 2; n <= 100; ++n)
            QVERIFY(log.AppendSmsLog(QStringLiteral("98450"), QStringLiteral("Message %1").arg(n),
                                     QStringLiteral("Mess. inviato"),
                                     QDateTime(QDate(2025, 7, 1), QTime(9, 0))));
        setLast(path, qint16(last));
        const QString shown = log.ShowRecentSms();
        QCOMPARE(listedRecords(shown), listed);
        QVERIFY(shown.contains(
            QStringLiteral(" %1/ 1\r\n2025-07-01\r\n09:00:00\r\n98450     \r\nMessage %1").arg(last)));
        QVERIFY(shown.contains(QLatin1String("<---------------->\r\n")));
    }

    // Records never written are read and counted but not listed.
    void blankRecordsAreCountedButNotListed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("smslist.txt"));
        SmsLogFile log(path);
        QVERIFY(log.InitSmsLog());
        // Three messages fill records 2 to 4. The other places in the list of ten fall on blank
        // records.
        for (int i = 0; i < 3; ++i)
            QVERIFY(log.AppendSmsLog(QStringLiteral("98450"), QStringLiteral("Hi"),
                                     QStringLiteral("Mess. inviato"),
                                     QDateTime(QDate(2025, 7, 1), QTime(9, 0))));
        const QString shown = log.ShowRecentSms();
        QCOMPARE(listedRecords(shown), (QList<int>{4, 3, 2}));
    }

    // An entry needs something in its first ten characters and more than the two letters of "xy";
    // shorter names are padded to ten, so "Beta" gets six spaces. The empty line and the one that
    // starts with ten blanks are dropped. The sort goes by character code, which puts "abcd" after
    // "Zeta".
    void thePhoneBookLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Rubrica.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Zeta 98450 1\nabcd\nxy\n          98450\nAsha 9845012345\n\nBeta\n");
        // Closing writes the buffered lines to disk before LoadPhoneBook opens the file by its
        // path.
        f.close();
        QCOMPARE(LoadPhoneBook(path),
                 (QStringList{QStringLiteral("Asha 9845012345"), QStringLiteral("Beta      "),
                              QStringLiteral("Zeta 98450 1"), QStringLiteral("abcd      ")}));
        QCOMPARE(LoadPhoneBook(dir.filePath(QStringLiteral("none.txt"))), QStringList());
    }
};

ORVANE_TEST(GsmModemTest)
#include "tst_gsm_modem.moc"
