// The pocH-100i record: fields by position, the shown values, histograms, refusals and the cutting
// of the received text into records.
#include "PochSample.h"
#include "support/TestRunner.h"

#include "exchange/PochHistogram.h"
#include "exchange/PochRecord.h"

#include <QRandomGenerator>
#include <QTest>

namespace orvane::test {

// Checks how a pocH-100i record is read, turned into shown and stored values, drawn as a chart and
// cut out of a stream of received bytes. The tests start from PochSample, a good record of 458
// characters, and damage or change one part of it at a time. The _data functions supply rows to
// the test of the same name, and the cutting tests hand what was cut to the parser, so the two
// have to agree on what a record is. No state is shared between tests.
class tst_PochRecord : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void refuses_data();
    void refuses();
    void histograms();
    void storedValues_data();
    void storedValues();
    void cuts_data();
    void cuts();
    void mutatedRecordsPassNothingRefused();
    void chartIsBitmap();
};

namespace {

PochSample withValue(int index, const QByteArray &field)
{
    // The rest of the sample stays at its defaults, so a row built this way differs from a good
    // record in one field only.
    PochSample s;
    s.values[index] = field;
    return s;
}

} // namespace

void tst_PochRecord::parses_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");

    const PochSample plain;
    // Each row names the field's position and the text expected for it. The stored digits carry no
    // decimal point; the position decides where it goes: 640 in field 0 becomes 6.4, while 4520 in
    // field 1 becomes 4.52.
    QTest::newRow("WBC 640") << plain.bytes() << 0 << "6.4";
    QTest::newRow("RBC 4520") << plain.bytes() << 1 << "4.52";
    QTest::newRow("PLT 2505") << plain.bytes() << 7 << "250.5";
    QTest::newRow("MCV 8900 without trailing zero") << plain.bytes() << 4 << "89";
    QTest::newRow("RBC 452 has no zero before the point") << withValue(1, "00452").bytes() << 1 << ".45";
    // Rounding differs by field. Here 4.525 goes up to 4.53, although rounding half to even would
    // give 4.52; the rows for field 0 below do round half to even.
    QTest::newRow("RBC 4525 rounds up") << withValue(1, "04525").bytes() << 1 << "4.53";
    QTest::newRow("RBC 0") << withValue(1, "00000").bytes() << 1 << ".00";
    QTest::newRow("WBC 1234") << withValue(0, "01234").bytes() << 0 << "12.3";
    QTest::newRow("WBC 1235 half to even up") << withValue(0, "01235").bytes() << 0 << "12.4";
    // 12.45 lies halfway and goes to the even digit, 12.4; 12.35 in the row above also ends at
    // 12.4, from below.
    QTest::newRow("WBC 1245 half to even down") << withValue(0, "01245").bytes() << 0 << "12.4";
    QTest::newRow("PLT 2500") << withValue(7, "02500").bytes() << 7 << "250";
    // 45 in field 2 is 0.45, again a half that goes to the even digit, 0.4. Unlike field 1, this
    // field shows the zero before the point.
    QTest::newRow("blanks before digits") << withValue(2, "   45").bytes() << 2 << "0.4";
    QTest::newRow("leading blanks of the block stay in the first field")
        << withValue(0, "  640").bytes() << 0 << "6.4";
    QTest::newRow("five asterisks: not measured") << withValue(3, "*****").bytes() << 3 << "*****";
    // A flagged value keeps the number it begins with; a field without one is not measured.
    QTest::newRow("flag after the number") << withValue(0, "0640H").bytes() << 0 << "6.4";
    // Reading stops at the letter, so 12 is left: 0.12, shown with one decimal as 0.1.
    QTest::newRow("letter inside the number ends it") << withValue(4, "12a45").bytes() << 4 << "0.1";
    // A point in the field is read as part of the number: 250.5 divided by ten gives 25.05, and
    // the second decimal is kept here.
    QTest::newRow("point in a field") << withValue(7, "250.5").bytes() << 7 << "25.05";
    QTest::newRow("flagged RBC") << withValue(1, "4520L").bytes() << 1 << "4.52";
    QTest::newRow("no number at all") << withValue(3, "H----").bytes() << 3 << "*****";
    // A leading sign means there is no number to begin with, so the field counts as not measured
    // instead of becoming negative.
    QTest::newRow("a sign is no count") << withValue(3, "-0401").bytes() << 3 << "*****";

    PochSample late;
    // One more leading character moves everything behind it by one place. The parser has to find
    // the fields from the D and not from a fixed offset.
    late.lead = "\x02\x02";
    QTest::newRow("D at the third character") << late.bytes() << 7 << "250.5";

    PochSample splitByLineEnd;
    // The line end sits in the middle of field 0. Field 18 is the one checked, since it would be
    // shifted by two characters if the line end were counted as data.
    splitByLineEnd.values[0] = "00\r\n640";
    splitByLineEnd.valuesTail = "  ";
    QTest::newRow("CR LF inside a field") << splitByLineEnd.bytes() << 18 << "21";
    PochSample lineEnds;
    lineEnds.values[9] = "\r\n00800";
    lineEnds.valuesTail = "\r\n";
    QTest::newRow("CR LF between fields") << lineEnds.bytes() << 18 << "21";

    // 450 characters are enough for a record although a full one has 458; what is lost is the tail
    // of the last histogram.
    QTest::newRow("450 characters") << plain.bytes().left(450) << 0 << "6.4";
}

void tst_PochRecord::parses()
{
    QFETCH(QByteArray, record);
    QFETCH(int, index);
    QFETCH(QString, shown);
    const PochParse parse = parsePochRecord(record);
    // The refusal text is printed when no record comes back, and the check must stand before the
    // record is dereferenced below.
    QVERIFY2(parse.record, qPrintable(parse.refusal));
    QCOMPARE(parse.record->shown[size_t(index)], shown);
    // The rows change neither lab number nor date, so these hold for all of them. The text keeps
    // its leading zeros, the number drops them.
    QCOMPARE(parse.record->labNumberText, QStringLiteral("0012"));
    QCOMPARE(parse.record->labNumber, 12);
    QCOMPARE(parse.record->date, QDate(2013, 3, 5));
    // One row with the untouched sample is enough to compare the complete list of shown values,
    // which catches an error in a position that no row names.
    if (QTest::currentDataTag() == QByteArrayLiteral("RBC 4520")) {
        QStringList all;
        for (const QString &v : parse.record->shown)
            all << v;
        QCOMPARE(all, pochShownDefaults());
    }
}

void tst_PochRecord::refuses_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("reason");

    // Applies one change to a new sample, so a refusal can come from that change alone.
    auto with = [](auto change) {
        PochSample s;
        change(s);
        return s.bytes();
    };
    QTest::newRow("empty") << QByteArray() << "empty";
    // Month 13 must be refused and not carried over into January of the next year.
    QTest::newRow("month 13 rolls over nowhere")
        << with([](PochSample &s) { s.date = "20131305"; }) << "the date \"20131305\" is no date";
    QTest::newRow("30 February") << with([](PochSample &s) { s.date = "20130230"; }) << "is no date";
    QTest::newRow("blank in the date") << with([](PochSample &s) { s.date = "2013 305"; }) << "is no date";
    // The message quotes the lab number without its trailing blank.
    QTest::newRow("lab number with a letter")
        << with([](PochSample &s) { s.labNumber = "12A "; }) << "the lab number \"12A\" is not a number";
    QTest::newRow("blank lab number") << with([](PochSample &s) { s.labNumber = "    "; }) << "lab number";
    // Line ends are not data, so the five characters of field 2 vanish, and with an empty tail
    // nothing makes up for them.
    QTest::newRow("values cut short") << with([](PochSample &s) {
        s.values[2] = "\r\n\r\n\r";
        s.valuesTail = "";
    }) << "values are cut short";
    // The histogram keeps its 100 characters and so its 50 points; only the letter G makes it
    // unreadable.
    QTest::newRow("histogram not hexadecimal")
        << with([](PochSample &s) { s.rbc = QByteArray("0G").repeated(50); }) << "hexadecimal";
    QTest::newRow("cut short") << PochSample().bytes().left(300) << "cut short";
}

void tst_PochRecord::refuses()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, reason);
    const PochParse parse = parsePochRecord(record);
    QVERIFY(!parse.record);
    // The rows give a part of the message, not all of it, so contains is used instead of a
    // comparison.
    QVERIFY2(parse.refusal.contains(reason), qPrintable(parse.refusal));
}

void tst_PochRecord::histograms()
{
    PochSample s;
    // Two hexadecimal digits make one point, and 97 is 151 in decimal, one above the 150 that the
    // chart can hold.
    s.plt = QByteArray("97").repeated(40);
    const QByteArray full = s.bytes();
    const PochParse parse = parsePochRecord(full.left(450));
    QVERIFY(parse.record);
    QCOMPARE(parse.record->wbc.size(), 50);
    QCOMPARE(parse.record->rbc.size(), 50);
    QCOMPARE(parse.record->plt.size(), 40);
    // A point is stored as a height measured from the top of the chart: 0A is 10 and gives 140, 28
    // is 40 and gives 110. A larger count therefore has a smaller value.
    QCOMPARE(parse.record->wbc[0], 150 - 0x0A);
    QCOMPARE(parse.record->wbc[3], 150 - 0x28);
    QCOMPARE(parse.record->rbc[49], 150 - 5);
    // Above 150 the curve leaves the top of the chart.
    QCOMPARE(parse.record->plt[0], -1);
    // 450 characters hold 36 of the 40 PLT points; the missing ones lie on the base line.
    QCOMPARE(parse.record->plt[35], -1);
    // The cut takes 8 characters, which are 4 points, so point 35 is the last one received and
    // point 36 the first one filled in.
    QCOMPARE(parse.record->plt[36], 150);
    QCOMPARE(Hex2Dec(QStringLiteral("ff")), 255);
    QCOMPARE(Hex2Dec(QString()), 0);
    // Text that is not hexadecimal gives -1, which can not be mistaken for a value; empty text
    // gives 0.
    QCOMPARE(Hex2Dec(QStringLiteral("0x")), -1);
}

void tst_PochRecord::storedValues_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // Fields 0 and 7 are stored multiplied by 1000, the others here keep the shown number. The
    // stored text gets a zero before the point where the shown one lacks it, and five asterisks
    // become an empty text.
    QTest::newRow("WBC times 1000") << 0 << "6.4"
                                    << "6400";
    QTest::newRow("PLT times 1000") << 7 << "250.5"
                                    << "250500";
    QTest::newRow("RBC without a zero before the point") << 1 << ".45"
                                                         << "0.45";
    QTest::newRow("HGB as shown") << 2 << "13.2"
                                  << "13.2";
    QTest::newRow("not measured") << 3 << "*****"
                                  << "";
}

void tst_PochRecord::storedValues()
{
    QFETCH(int, index);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QCOMPARE(pochStoredValue(index, shown), stored);
}

void tst_PochRecord::cuts_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("settled");       // nothing arrived since the last look
    QTest::addColumn<QList<int>>("records"); // the length of each record cut
    QTest::addColumn<int>("refused");        // how many of them the parser refuses
    QTest::addColumn<QByteArrayList>("fragments");
    QTest::addColumn<QByteArray>("rest");

    const QByteArray one = PochSample().bytes();
    PochSample lateSample;
    lateSample.lead = "\x02\x02";
    const QByteArray late = lateSample.bytes();
    PochSample second;
    second.labNumber = "0013";
    const QByteArray two = second.bytes();
    const QList<int> none;
    // Below 450 characters there is no record, not even when nothing more arrives.
    QTest::newRow("449 characters wait")
        << one.left(449) << true << none << 0 << QByteArrayList() << one.left(449);
    // 450 characters could still grow to 458, so they are cut only once the line has settled, as
    // the next row shows.
    QTest::newRow("450 characters still arriving wait")
        << one.left(450) << false << none << 0 << QByteArrayList() << one.left(450);
    QTest::newRow("450 characters that stay are a record")
        << one.left(450) << true << QList<int>{450} << 0 << QByteArrayList() << QByteArray();
    QTest::newRow("one record") << one << false << QList<int>{458} << 0 << QByteArrayList() << QByteArray();
    QTest::newRow("late D takes one more")
        << late << false << QList<int>{459} << 0 << QByteArrayList() << QByteArray();
    QTest::newRow("two late records")
        << late + late << false << QList<int>{459, 459} << 0 << QByteArrayList() << QByteArray();
    // The line end between two records belongs to neither: both lengths stay at 458 and it is not
    // reported as a fragment.
    QTest::newRow("two records with a line end between")
        << one + "\r\n" + two << false << QList<int>{458, 458} << 0 << QByteArrayList() << QByteArray();
    QTest::newRow("a record and the start of the next")
        << one + "\r\n" + two.left(200) << false << QList<int>{458} << 0 << QByteArrayList() << two.left(200);
    QTest::newRow("the next cut inside its date")
        << one + "\r\n" + two.left(48) << false << QList<int>{458} << 0 << QByteArrayList() << two.left(48);
    // A record of 452 characters needs no settling when the start of another one follows, because
    // that start shows where it ends.
    QTest::newRow("a short record ends where the next begins")
        << one.left(452) + "\r\n" + two << false << QList<int>{452, 458} << 0 << QByteArrayList()
        << QByteArray();
    // 452 and 3 characters make 455, still short of a full record, and a lone start character does
    // not prove that a new one begins. All of it is kept, the line end too.
    QTest::newRow("a short record waits for what follows it")
        << one.left(452) + "\r\n\x02" << false << none << 0 << QByteArrayList() << one.left(452) + "\r\n\x02";
    // The 300 characters are cut as a record of their own and left to the parser to refuse; the
    // two good records behind them survive.
    QTest::newRow("a damaged record costs only itself")
        << one.left(300) + two + "\r\n" + one << false << QList<int>{300, 458, 458} << 1 << QByteArrayList()
        << QByteArray();
    QTest::newRow("noise before a record")
        << "noise\r\n" + one << false << QList<int>{458} << 0 << QByteArrayList{"noise\r\n"} << QByteArray();
    QTest::newRow("a record and a stray rest")
        << one + "\r\nnoise" << false << QList<int>{458} << 0 << QByteArrayList() << QByteArray("noise");
    const QByteArray noise = QByteArray("0123456789").repeated(60);
    // Of 600 characters without a record, the last 51 stay because a record might begin in them.
    // The other 549 are given up as a fragment, so the rest does not grow without end.
    QTest::newRow("long noise keeps only what may start a record")
        << noise << false << none << 0 << QByteArrayList{noise.left(noise.size() - 51)} << noise.right(51);
}

void tst_PochRecord::cuts()
{
    QFETCH(QByteArray, received);
    QFETCH(bool, settled);
    QFETCH(QList<int>, records);
    QFETCH(int, refused);
    QFETCH(QByteArrayList, fragments);
    QFETCH(QByteArray, rest);
    const PochCut cut = cutPochRecords(received, settled);
    QList<int> lengths;
    int refusals = 0;
    for (const QByteArray &record : cut.records) {
        lengths << int(record.size());
        // Counts the refused ones, so a row can expect a piece that is cut correctly and still
        // holds no valid record.
        refusals += parsePochRecord(record).record ? 0 : 1;
    }
    QCOMPARE(lengths, records);
    QCOMPARE(refusals, refused);
    QCOMPARE(cut.fragments, fragments);
    QCOMPARE(cut.rest, rest);
}

// Random damage to good records: the parser never crashes, and whatever it lets through holds only
// what a record may hold.
void tst_PochRecord::mutatedRecordsPassNothingRefused()
{
    // The fixed seed repeats the same damage in each run, so a failure can be reproduced.
    QRandomGenerator random(20130305);
    const QByteArray good = PochSample().bytes();
    int passed = 0;
    for (int round = 0; round < 5000; ++round) {
        QByteArray record = good;
        // One to six changes. Six removals of at most 4 characters take 24 of 458, so the record
        // never becomes empty and the position below always has a range to be drawn from.
        const int changes = 1 + int(random.bounded(6));
        for (int c = 0; c < changes; ++c) {
            const int at = int(random.bounded(record.size()));
            switch (random.bounded(3)) {
            case 0:
                record[at] = char(random.bounded(256));
                break;
            case 1:
                record.remove(at, 1 + int(random.bounded(4)));
                break;
            default:
                record.insert(at, char(random.bounded(256)));
            }
        }
        const PochParse parse = parsePochRecord(record);
        if (!parse.record) {
            // A refused record must say why; after that there is nothing more to check in it.
            QVERIFY(!parse.refusal.isEmpty());
            continue;
        }
        ++passed;
        const PochRecord &r = *parse.record;
        QVERIFY(r.date.isValid());
        QVERIFY(!r.labNumberText.isEmpty());
        for (const QChar ch : r.labNumberText)
            QVERIFY(ch.isDigit());
        for (int i = 0; i < PochValueCount; ++i) {
            const QString &v = r.shown[size_t(i)];
            // An empty stored value means that no number could be read, so a shown text has to be
            // either the asterisks or something that can be stored.
            QVERIFY2(v == QLatin1String("*****") || !pochStoredValue(i, v).isEmpty(), qPrintable(v));
        }
        // A point comes from one byte, 0 to 255, so its height lies between -105 and 150. The
        // pointers save copying the vectors.
        for (const QVector<int> *h : {&r.wbc, &r.rbc, &r.plt})
            for (const int y : *h)
                QVERIFY(y >= 150 - 255 && y <= 150);
    }
    // Without this the test would also succeed if every damaged record were refused and the checks
    // above never ran.
    QVERIFY(passed > 0);
}

void tst_PochRecord::chartIsBitmap()
{
    const PochParse parse = parsePochRecord(PochSample().bytes());
    QVERIFY(parse.record);
    const QImage chart = drawHistogram(parse.record->wbc, 200);
    QCOMPARE(chart.size(), QSize(HistogramWidth, HistogramHeight));
    QCOMPARE(chart.pixelColor(6, 100), QColor(Qt::black));   // the axis
    // Row 150 is where a point with the count 0 lies, so the drawn base line and the parsed
    // heights use the same scale.
    QCOMPARE(chart.pixelColor(100, 150), QColor(Qt::black)); // the base line
    QCOMPARE(chart.pixelColor(150, 20), QColor(Qt::white));
    const QByteArray bytes = histogramBytes(chart);
    // A bitmap file begins with the letters BM. Loading it again shows that the remaining bytes
    // form an image too.
    QVERIFY(bytes.startsWith("BM"));
    QImage back;
    QVERIFY(back.loadFromData(bytes));
    QCOMPARE(back.size(), chart.size());
}

// The class with Q_OBJECT stands in this source file, so the moc output has to be included below,
// after its declaration.
ORVANE_TEST(tst_PochRecord)

} // namespace orvane::test

#include "tst_poch_record.moc"
