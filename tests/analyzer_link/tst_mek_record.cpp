// The MEK-6420 record: lines, values, refusals, and the framing of received bytes into records.
#include "MekSample.h"
#include "support/TestRunner.h"

#include "analyzer_link/MekRecord.h"

#include <QRandomGenerator>
#include <QTest>

namespace orvane::test {

using namespace orvane::hemalink;

// Checks how the bytes of an analyzer record become values, and how a received stream is cut into
// such records. Each case starts from a MekSample and changes a line of it or the bytes around it.
// The result goes to parseMekRecord, which gives either a record or a refusal text, or to
// cutMekRecords, which splits the stream into records, fragments and bytes left waiting. The last
// test sends randomly damaged samples through both functions in turn and checks the form of what
// still passes.
class tst_MekRecord : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void allValues();
    void refuses_data();
    void refuses();
    void frames_data();
    void frames();
    void halfRecordOverLimitIsDropped();
    void mutatedRecordsPassNothingRefused();
};

namespace {

MekSample withLine(int line, const QByteArray &text)
{
    MekSample s;
    s.lines[line] = text;
    return s;
}

} // namespace

void tst_MekRecord::parses_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");

    // WBC and PLT arrive in thousands and are shown multiplied out, 7.6 as 7600 and 250 as 250000;
    // other numbers lose trailing zeros, 4.50 becoming 4.5.
    QTest::newRow("WBC 7.6 times 1000") << MekSample().bytes() << 0 << "7600";
    QTest::newRow("RBC 4.50") << MekSample().bytes() << 1 << "4.5";
    QTest::newRow("MCV 89.0") << MekSample().bytes() << 4 << "89";
    QTest::newRow("PLT 250 times 1000") << MekSample().bytes() << 7 << "250000";
    // Index 19 is worked out from HGB. The three rows fit HGB / 14.5 * 100 with two decimals: 13.2
    // gives 91.034, shown as 91.03. Below ten a zero is put in front, 3.448 becoming 03.45, and
    // above a hundred nothing is cut, 103.448 becoming 103.45.
    QTest::newRow("HGB 13.2 gives 91.03") << MekSample().bytes() << 19 << "91.03";
    QTest::newRow("HGB 0.5 gives 03.45") << withLine(30, "0.5").bytes() << 19 << "03.45";
    QTest::newRow("HGB 15.0 gives 103.45") << withLine(30, "15.0").bytes() << 19 << "103.45";
    QTest::newRow("blanks inside a number") << withLine(31, " 4 0.1 ").bytes() << 3 << "40.1";
    QTest::newRow("empty line: not measured") << withLine(32, "").bytes() << 4 << "*****";
    QTest::newRow("asterisks: not measured") << withLine(33, "*****").bytes() << 5 << "*****";
    // A flagged value keeps the number it begins with; a line without one is not measured.
    QTest::newRow("WBC flagged high") << withLine(18, "7.6H").bytes() << 0 << "7600";
    QTest::newRow("value with a letter") << withLine(29, "4.5x").bytes() << 1 << "4.5";
    // Reading stops at the second point, so 2.5 is left and the PLT factor of 1000 makes it 2500.
    QTest::newRow("value with two points") << withLine(36, "2.5.0").bytes() << 7 << "2500";
    QTest::newRow("flag before the number") << withLine(31, "H40.1").bytes() << 3 << "*****";
    QTest::newRow("dashes: not measured") << withLine(32, "----").bytes() << 4 << "*****";
    QTest::newRow("P-LCR is not in the record") << MekSample().bytes() << 18 << "";
    MekSample crlf;
    crlf.lineEnd = "\r\n";
    QTest::newRow("CR LF line ends") << crlf.bytes() << 0 << "7600";
    QTest::newRow("CR LF line ends, NEUT%") << crlf.bytes() << 10 << "61.5";
    QTest::newRow("blanks around the record") << "  " + MekSample().bytes() + "  " << 2 << "13.2";
}

void tst_MekRecord::parses()
{
    QFETCH(QByteArray, record);
    QFETCH(int, index);
    QFETCH(QString, shown);
    const MekParse parse = parseMekRecord(record);
    // Must stay ahead of the comparisons: it leaves the method on a refusal, so a record that is
    // not there is never dereferenced.
    QVERIFY2(parse.record, qPrintable(parse.refusal));
    QCOMPARE(parse.record->shown[size_t(index)], shown);
    QCOMPARE(parse.record->labNumberText, QStringLiteral("1234"));
    QCOMPARE(parse.record->labNumber, 1234);
    QCOMPARE(parse.record->date, QDate(2015, 9, 2));
}

void tst_MekRecord::allValues()
{
    const MekParse parse = parseMekRecord(MekSample().bytes());
    QVERIFY(parse.record);
    QStringList shown;
    for (const QString &v : parse.record->shown)
        shown << v;
    // The position in this list is the index the rows of parses_data() use, so a value that slips
    // by one place fails here even when its number was read correctly.
    QCOMPARE(shown,
             QStringList({"7600", "4.5", "13.2", "40.1", "89", "29.3", "32.9", "250000", "30.5", "8",
                          "61.5", "",    "",     "",     "42", "",     "12.1", "9.8",    "",     "91.03"}));
}

void tst_MekRecord::refuses_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("reason");

    MekSample short42;
    short42.lines.resize(42);
    QTest::newRow("42 lines") << short42.bytes() << "the record has 42 lines, 43 are needed";
    QTest::newRow("month 13") << withLine(11, "13").bytes() << "the date 2015-13-02 is no date";
    QTest::newRow("day 0") << withLine(12, "0").bytes() << "is no date";
    // Day and month are each in range; only the calendar rules out 2015-09-31, so checking the
    // parts one by one would not be enough.
    QTest::newRow("31 September") << withLine(12, "31").bytes() << "is no date";
    QTest::newRow("year with a letter") << withLine(10, "2O15").bytes() << "is no date";
    QTest::newRow("lab number 12A") << withLine(17, "12A").bytes()
                                    << "the lab number \"12A\" is not a number";
    QTest::newRow("empty lab number") << withLine(17, "  ").bytes() << "the lab number \"\" is not a number";
    // 4294967296 is 2 to the power of 32; cut down to 32 bits it would become lab number 0 instead
    // of being refused.
    QTest::newRow("lab number past 32 bits") << withLine(17, "4294967296").bytes() << "is not a number";
}

void tst_MekRecord::refuses()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, reason);
    const MekParse parse = parseMekRecord(record);
    QVERIFY(!parse.record);
    QVERIFY2(parse.refusal.contains(reason), qPrintable(parse.refusal));
}

void tst_MekRecord::frames_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<QByteArray>>("fragments");
    QTest::addColumn<QByteArray>("waiting");

    const QByteArray one = MekSample().bytes();
    QTest::newRow("one record") << one << 1 << QList<QByteArray>() << QByteArray();
    QTest::newRow("half a record waits") << one.left(100) << 0 << QList<QByteArray>() << one.left(100);
    QTest::newRow("two records in one write")
        << one + "\r\n" + one << 2 << QList<QByteArray>() << QByteArray();
    QTest::newRow("ETX before STX: the tail is a fragment")
        << QByteArray("tail\x03") + one << 1 << QList<QByteArray>{"tail\x03"} << QByteArray();
    QTest::newRow("noise before a record")
        << "noise" + one << 1 << QList<QByteArray>{"noise"} << QByteArray();
    // A second STX before any ETX starts a new record: the first 50 bytes become a fragment
    // instead of spoiling the complete record behind them.
    QTest::newRow("a half record cut by a new one")
        << one.left(50) + one << 1 << QList<QByteArray>{one.left(50)} << QByteArray();
    QTest::newRow("a record and the start of the next")
        << one + one.left(30) << 1 << QList<QByteArray>() << one.left(30);
    QTest::newRow("only noise") << QByteArray("\x03junk") << 0 << QList<QByteArray>{"\x03junk"}
                                << QByteArray();
    QTest::newRow("line ends between records are no fragment") << "\r\n" + one + "\r\n"
                                                               << 1 << QList<QByteArray>() << QByteArray();
}

void tst_MekRecord::frames()
{
    QFETCH(QByteArray, received);
    QFETCH(int, records);
    QFETCH(QList<QByteArray>, fragments);
    QFETCH(QByteArray, waiting);
    const MekCut cut = cutMekRecords(received);
    QCOMPARE(cut.records.size(), records);
    QCOMPARE(cut.fragments, fragments);
    // cutMekRecords takes what it has dealt with out of the buffer it is given, so received now
    // holds only the waiting bytes.
    QCOMPARE(received, waiting);
    for (const QByteArray &record : cut.records)
        QVERIFY2(parseMekRecord(record).record, qPrintable(parseMekRecord(record).refusal));
}

void tst_MekRecord::halfRecordOverLimitIsDropped()
{
    // One STX and MekRecordLimit more bytes, with no ETX, are one byte over the limit. Such a
    // start must not go on waiting like the 100 bytes in frames_data(), or the buffer could grow
    // without end; it comes out whole as a fragment.
    QByteArray received = QByteArray(1, STX) + QByteArray(MekRecordLimit, 'a');
    const MekCut cut = cutMekRecords(received);
    QVERIFY(cut.records.isEmpty());
    QCOMPARE(cut.fragments.size(), 1);
    QCOMPARE(cut.fragments[0].size(), MekRecordLimit + 1);
    QVERIFY(received.isEmpty());
}

void tst_MekRecord::mutatedRecordsPassNothingRefused()
{
    // The fixed seed gives the same 5000 damaged streams on each run, so a failure can be
    // repeated.
    QRandomGenerator random(20150902);
    const QByteArray good = MekSample().bytes();
    int passed = 0;
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes = good;
        const int changes = 1 + int(random.bounded(6));
        for (int c = 0; c < changes; ++c) {
            const int at = int(random.bounded(bytes.size()));
            switch (random.bounded(3)) {
            case 0:
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                bytes.remove(at, 1 + int(random.bounded(4)));
                break;
            default:
                bytes.insert(at, char(random.bounded(256)));
            }
        }
        const MekCut cut = cutMekRecords(bytes);
        for (const QByteArray &record : cut.records) {
            QVERIFY(record.startsWith(STX) && record.endsWith(ETX));
            const MekParse parse = parseMekRecord(record);
            if (!parse.record) {
                QVERIFY(!parse.refusal.isEmpty());
                continue;
            }
            ++passed;
            QVERIFY(parse.record->date.isValid());
            for (const QChar ch : parse.record->labNumberText)
                QVERIFY(ch.isDigit());
            for (const QString &v : parse.record->shown)
                QVERIFY2(v.isEmpty() || v == QLatin1String("*****") || isMeasured(v), qPrintable(v));
        }
    }
    // Without this the test would also succeed if every damaged record were refused and the checks
    // on accepted ones never ran.
    QVERIFY(passed > 0);
}

ORVANE_TEST(tst_MekRecord)

} // namespace orvane::test

#include "tst_mek_record.moc"
