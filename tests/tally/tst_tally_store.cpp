// The bills the export lists, on both engines: one row per bill with its lines summed, in order,
// by category and whole days; the settings row; the import log's fields.
#include "TallyFixture.h"
#include "support/TestRunner.h"

#include "billing/BillListStore.h"
#include "core/Connections.h"
#include "exchange/TallyBillStore.h"
#include "exchange/TallyImportLog.h"
#include "exchange/TallySettingStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace orvane::test {

namespace {

// Runs one load on the shared data connection and flattens each bill to "number|ISO
// date|patient|total|key", the form bill() builds, so a mismatch prints as readable text. A failed
// load gives an empty list and puts its message in *error; the caller has to check that, because
// an empty list is also a proper answer.
QStringList listed(QChar category, const QDate &from, const QDate &to, QString *error)
{
    const Result<QList<TallyBill>> bills = TallyBillStore(gDataConnection()).loadBills(category, from, to);
    if (!bills) {
        *error = bills.message();
        return {};
    }
    QStringList lines;
    // The number fills %1 first; the four texts then go in with a single arg call, so a percent
    // sign inside a name is not taken for a marker.
    for (const TallyBill &b : bills.value())
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(b.billNo)
                     .arg(b.billDate.toString(Qt::ISODate), b.patientName, BillListStore::totalText(b.amount),
                          b.key);
    return lines;
}

// The expected counterpart of a listed() line. The amount is the finished text, such as "450.25"
// or "100", and the key is computed by the fixture from name and category, so the tables below
// need not spell it out.
QString bill(int no, const char *date, const char *name, const char *amount, const char *category)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(no)
        .arg(QLatin1String(date), QLatin1String(name), QLatin1String(amount),
             TallyFixture::keyOf(QLatin1String(name), QLatin1String(category)));
}

// A failed open marks the test failed but returns only from this helper. The file closes when f
// goes out of scope, so the bytes are on disk before the caller reads them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Qt Test pairs a slot with its table by name: bills_data() feeds bills(), logFields_data() feeds
// logFields(). Rename them together.
class TallyStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void bills_data();
    void bills();
    void settingsRow();
    void logFields_data();
    void logFields();
    void logFile();
};

void TallyStoreTest::bills_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("expected");
    const QDate first(2025, 7, 1);
    const QDate last(2025, 7, 31);
    // Number 2 occurs twice on 14 July, for two patients, so a number and date alone do not
    // identify a bill. Both rows must stay apart, Anil Joshi's first.
    QTest::newRow("X-ray July: summed, ordered, whole days")
        << "X" << first << last
        << QStringList{bill(1, "2025-07-01", "Asha Rao", "450.25", "X"),
                       bill(2, "2025-07-14", "Anil Joshi", "100", "X"),
                       bill(2, "2025-07-14", "Ravi Kumar", "500", "X"),
                       bill(5, "2025-07-31", "Kiran Patil", "200", "X")};
    // Both bounds are the same day. Comparing against midnight of the end date would lose a bill
    // made later that day.
    QTest::newRow("the last day alone, late in it")
        << "X" << last << last << QStringList{bill(5, "2025-07-31", "Kiran Patil", "200", "X")};
    // This bill exists in the fixture yet is absent from the July row above, which pins the lower
    // bound.
    QTest::newRow("the day before the month") << "X" << QDate(2025, 6, 30) << QDate(2025, 6, 30)
                                              << QStringList{bill(3, "2025-06-30", "Meera Shah", "100", "X")};
    // A reversed range is an empty answer, not an error: bills() also requires the error text to
    // stay empty.
    QTest::newRow("start after end") << "X" << last << first << QStringList{};
    QTest::newRow("sonography") << "S" << first << last
                                << QStringList{bill(1, "2025-07-02", "Ravi Kumar", "800", "S")};
    QTest::newRow("histopathology") << "H" << first << last
                                    << QStringList{bill(1, "2025-07-03", "Meera Shah", "1200", "H")};
    QTest::newRow("pathology, two lines")
        << "P" << first << last << QStringList{bill(1, "2025-07-04", "Asha Rao", "250", "P")};
    QTest::newRow("all-in-one") << "A" << first << last
                                << QStringList{bill(1, "2025-07-05", "Kiran Patil", "1000", "A")};
    QTest::newRow("a category letter of no bills") << "Z" << first << last << QStringList{};
}

void TallyStoreTest::bills()
{
    QFETCH(QString, category);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QString error;
    QCOMPARE(listed(category.at(0), from, to, &error), expected);
    // For the rows that expect no bills, this is what tells an empty answer from a failed load.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TallyStoreTest::settingsRow()
{
    TallyFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const TallySettingStore store(gDataConnection());
    // Two levels: ok() says the read worked, value() says whether a row was there. An empty table
    // is a success without a value.
    const auto none = store.load();
    QVERIFY2(none.ok(), qPrintable(none.message()));
    QVERIFY(!none.value());
    // Reading an empty table leaves the program-wide values as they were.
    tallyState().gXmlPath = QStringLiteral("/kept");
    QVERIFY(LoadTallySetting().ok());
    QCOMPARE(tallyState().gXmlPath, QStringLiteral("/kept"));

    const TallySettings first{QStringLiteral("/mnt/tally"), QStringLiteral("/mnt/tally/xml"),
                              QLatin1String(TallyVersion72)};
    QVERIFY(store.save(first).ok());
    // The blank, apostrophe and double quotes must come back unchanged, which they would not if
    // the paths were pasted raw into the SQL text.
    const TallySettings second{QStringLiteral("/srv/Tally 9"), QStringLiteral("/srv/it's \"xml\""),
                               QLatin1String(TallyVersion9)};
    QVERIFY(store.save(second).ok());
    // One row, holding the last save.
    QCOMPARE(f.rows(QStringLiteral("SELECT TallyPath, XMLPath, TallyVersion FROM TALLYSETTING")),
             QStringList{QStringLiteral("/srv/Tally 9|/srv/it's \"xml\"|Tally 9")});
    const auto read = LoadTallySetting();
    QVERIFY(read.ok() && read.value());
    QCOMPARE(*read.value(), second);
    // Loading also copies the row into the program-wide values, replacing the "/kept" set earlier.
    QCOMPARE(tallyState().gTallyPath, second.tallyPath);
    QCOMPARE(tallyState().gXmlPath, second.xmlPath);
    QCOMPARE(tallyState().gTallyVersion, second.tallyVersion);
}

void TallyStoreTest::logFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("two fields") << "a,b" << QStringList{"a", "b"};
    QTest::newRow("blanks, a quoted comma") << "  a , \"b,c\"" << QStringList{"a", "b,c"};
    QTest::newRow("empty file") << "" << QStringList{};
    // A line end closes a field without opening another, so this gives three fields, not four.
    QTest::newRow("CR LF ends") << "a,b\r\nc\r\n" << QStringList{"a", "b", "c"};
    QTest::newRow("LF ends") << "a,b\nc\n" << QStringList{"a", "b", "c"};
    QTest::newRow("an empty line") << "a\n\nb" << QStringList{"a", "", "b"};
    // Whatever stands between a closing quote and the next comma is dropped.
    QTest::newRow("after the closing quote") << "\"x\" junk,y" << QStringList{"x", "y"};
    QTest::newRow("an unclosed quote runs on") << "\"x,y" << QStringList{"x,y"};
    QTest::newRow("a quoted line end") << "\"one\ntwo\",3" << QStringList{"one\ntwo", "3"};
    // Unlike a line end, a comma does open a further field, even with nothing after it.
    QTest::newRow("comma last") << "a," << QStringList{"a", ""};
    QTest::newRow("a log line")
        << "Vouchers: 12, \"Errors: 1, Ledger 'HISTOPATHALOGY CHARGES' does not exist\""
        << QStringList{"Vouchers: 12", "Errors: 1, Ledger 'HISTOPATHALOGY CHARGES' does not exist"};
}

void TallyStoreTest::logFields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QCOMPARE(tallyLogFields(text), fields);
}

void TallyStoreTest::logFile()
{
    QTemporaryDir dir;
    const QString missing = QLatin1String(TallyLogMissingMessage);
    // With no folder given the message stands alone; otherwise the path tried follows after an
    // empty line.
    QCOMPARE(readTallyImportLog(QString()).message(), missing);
    const QString inDir = QDir(dir.path()).filePath(QStringLiteral("tally.imp"));
    QCOMPARE(readTallyImportLog(dir.path()).message(), missing + QStringLiteral("\n\n") + inDir);
    QVERIFY(readTallyImportLog(dir.path()).isRefused());
    QCOMPARE(readTallyImportLog(QStringLiteral("C:\\Tally")).message(),
             missing + QStringLiteral("\n\nC:\\Tally/tally.imp"));
    // The code page of the machine that wrote it: 0x80 is the euro sign, 0xE9 e acute.
    writeFile(QDir(dir.path()).filePath(QStringLiteral("tally.imp")), "Ren\xe9"
                                                                      "e,\"\x80 500, due\"\r\n");
    // The literal above is split after \xe9 because the next letter, e, is a hex digit and would
    // be read into the escape.
    const Result<QStringList> fields = readTallyImportLog(dir.path());
    QVERIFY2(fields.ok(), qPrintable(fields.message()));
    QCOMPARE(fields.value(), (QStringList{QStringLiteral("Ren\u00e9e"), QStringLiteral("\u20ac 500, due")}));
    // A folder in the log's place is no log.
    QTemporaryDir other;
    // The name exists here but cannot be read as a file, and the answer must still begin with the
    // missing-log message.
    QVERIFY(QDir(other.path()).mkdir(QStringLiteral("tally.imp")));
    QVERIFY(readTallyImportLog(other.path()).message().startsWith(missing));
}

} // namespace orvane::test

ORVANE_TEST(orvane::test::TallyStoreTest)

#include "tst_tally_store.moc"
