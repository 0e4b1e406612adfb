// The import files against golden files written from the accounting program's import format, byte for
// byte, then decoded by glibc's iconv and parsed as XML; names the code page cannot hold; the voucher
// identity; putting a file in place over an old one.
#include "TallyCheck.h"
#include "support/TestRunner.h"

#include "exchange/TallyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace orvane::test {

namespace {

// Builds import files from hand-made bills and compares them with golden files byte for byte, then
// reads them back through iconv and an XML parser, so that a wrong golden file is noticed too.
// Further cases look at single rules: which characters are refused, how the voucher id and the
// cash amount are written, and how a file replaces an older one. A golden file that cannot be
// opened yields a text with its name, so the comparison fails and says which one is absent.
QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(TALLY_GOLDEN "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return "missing golden file " + name.toUtf8();
    return f.readAll();
}

TallyBill bill(qint32 no, QDate date, const QString &name, double amount, const QString &key)
{
    return TallyBill{no, date, name, amount, key};
}

} // namespace

class TallyFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void billsFile_data();
    void billsFile();
    void masterFile();
    void namesOutsideTheCodePage_data();
    void namesOutsideTheCodePage();
    void voucherIdIsStable();
    void cashEntryIsTheNegatedSum_data();
    void cashEntryIsTheNegatedSum();
    void progressPerVoucher();
    void placedOverTheOldFile();
    void failedPlacingKeepsTheOldFile_data();
    void failedPlacingKeepsTheOldFile();
};

void TallyFilesTest::billsFile_data()
{
    // The category travels as an int and is cast back in the test. The list column works because
    // TallyBill is declared as a metatype in TallyCheck.h.
    QTest::addColumn<int>("category");
    QTest::addColumn<QList<TallyBill>>("bills");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("decodedName"); // a name as iconv must read it back, empty: none

    // The name's trailing blank must be gone before the slash. The decoded text is searched before
    // it is parsed, so the ampersand still appears as its escape.
    QTest::newRow("worked example") << int(TallyCategory::Xray)
                                    << QList<TallyBill>{bill(12, {2013, 3, 5}, QStringLiteral("Ram & Sons "),
                                                             500, QStringLiteral("PB12"))}
                                    << "bills_xray_worked.xml"
                                    << "Ram &amp; Sons/PB12";
    QTest::newRow("all-in-one") << int(TallyCategory::AllInOne)
                                << QList<TallyBill>{bill(3, {2025, 7, 1}, QStringLiteral("Asha Rao"), 1250.75,
                                                         QStringLiteral("1/Asha Rao/1/01-Jul-2025/A"))}
                                << "bills_allinone.xml"
                                << "";
    // Two bills in one file fix the order of the vouchers: they come as the list has them.
    QTest::newRow("histopathology, two in order")
        << int(TallyCategory::Histopathology)
        << QList<TallyBill>{bill(7, {2025, 7, 14}, QStringLiteral("Meera Shah"), 1200,
                                 QStringLiteral("3/Meera Shah/3/20-Jun-2025/H")),
                            bill(8, {2025, 7, 15}, QStringLiteral("Kiran Patil"), 345.5,
                                 QStringLiteral("4/Kiran Patil/1/02-Jul-2025/H"))}
        << "bills_histo.xml"
        << "";
    // Holds the five characters XML escapes, with blanks around the name and the key. Blanks at
    // the ends are dropped, those inside stay.
    QTest::newRow("ampersand, quotes, blanks")
        << int(TallyCategory::Pathology)
        << QList<TallyBill>{bill(21, {2026, 1, 2}, QStringLiteral("  O'Brien \"Jr\" & <Co> "), 150,
                                 QStringLiteral(" PB/21 & co "))}
        << "bills_escaping.xml"
        << "O&apos;Brien &quot;Jr&quot; &amp; &lt;Co&gt;/PB/21 &amp; co/";
    // The accented letter is one byte in Windows-1252 and two in UTF-8. A file written in UTF-8 by
    // mistake would come back from iconv as two other characters.
    QTest::newRow("e acute") << int(TallyCategory::Sonography)
                             << QList<TallyBill>{bill(5, {2026, 2, 10}, QStringLiteral("Ren\u00e9e Dubois"),
                                                      800,
                                                      QStringLiteral("9/Ren\u00e9e Dubois/4/10-Feb-2026/S"))}
                             << "bills_eacute.xml"
                             << "Ren\u00e9e Dubois";
    // An empty list still makes a complete file, with its ledgers and no voucher.
    QTest::newRow("nothing ticked") << int(TallyCategory::Xray) << QList<TallyBill>{} << "bills_none.xml"
                                    << "";
}

void TallyFilesTest::billsFile()
{
    QFETCH(int, category);
    QFETCH(QList<TallyBill>, bills);
    QFETCH(QString, file);
    QFETCH(QString, decodedName);
    // The file takes the category's ledger word, not the category itself.
    const QString word = QLatin1String(tallyCategoryInfo(TallyCategory(category)).ledger);
    const Result<QByteArray> bytes = tallyBillsFile(word, bills);
    QVERIFY2(bytes.ok(), qPrintable(bytes.message()));
    QCOMPARE(bytes.value(), golden(file));

    const Result<QString> decoded = decodeWithIconv(bytes.value());
    QVERIFY2(decoded.ok(), qPrintable(decoded.message()));
    // Rows with an empty decodedName have no name of their own to look for and rely on the other
    // checks.
    if (!decodedName.isEmpty())
        QVERIFY2(decoded.value().contains(decodedName), qPrintable(decoded.value()));
    const XmlOutline outline = parseXml(decoded.value());
    QVERIFY2(outline.error.isEmpty(), qPrintable(outline.error));
    // The four ledgers are there whatever the category is, while the vouchers follow the number of
    // bills.
    QCOMPARE(outline.elementCount(QStringLiteral("LEDGER")), 4);
    QCOMPARE(outline.elementCount(QStringLiteral("VOUCHER")), int(bills.size()));
    // The parser gives the names back as they were, trimmed inside the voucher id.
    for (int i = 0; i < bills.size(); ++i)
        QVERIFY(outline.voucherIds.value(i).contains(bills[i].patientName.trimmed() + QLatin1Char('/') +
                                                     bills[i].key.trimmed()));
}

void TallyFilesTest::masterFile()
{
    const QByteArray bytes = tallyMasterFile();
    QCOMPARE(bytes, golden(QStringLiteral("Master.Xml")));
    const Result<QString> decoded = decodeWithIconv(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.message()));
    const XmlOutline outline = parseXml(decoded.value());
    QVERIFY2(outline.error.isEmpty(), qPrintable(outline.error));
    // Names are compared letter for letter and in order, in the spelling the file carries.
    QCOMPARE(outline.ledgerNames,
             (QStringList{QStringLiteral("X-Ray Charges"), QStringLiteral("Sonography Charges"),
                          QStringLiteral("Pathalogy Charges"), QStringLiteral("Cash")}));
    // The master file sets up ledgers only and books nothing.
    QCOMPARE(outline.elementCount(QStringLiteral("VOUCHER")), 0);
}

void TallyFilesTest::namesOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("Greek in the name") << QStringLiteral("\u03a9mega Rao") << QStringLiteral("PB1");
    // The key becomes part of the voucher id, so it is held to the code page as well, even when
    // the name is plain.
    QTest::newRow("Devanagari in the key")
        << QStringLiteral("Asha Rao") << QStringLiteral("1/\u0906\u0936\u093e/1");
    // The emoji takes two UTF-16 units, so a check that looks at single units must still refuse it
    // and name the bill with its text whole.
    QTest::newRow("emoji (a surrogate pair)") << QStringLiteral("Ravi \U0001F600") << QStringLiteral("PB1");
    // Windows-1252 gives no character to the byte 0x81, so a control character of that number has
    // no place in the file.
    QTest::newRow("a byte the code page leaves undefined")
        << QStringLiteral("Ravi\u0081") << QStringLiteral("PB1");
}

void TallyFilesTest::namesOutsideTheCodePage()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    // A good bill comes first, so the message has to find the offending one and not just name the
    // first in the list.
    const QList<TallyBill> bills{
        bill(4, {2025, 7, 1}, QStringLiteral("Meera Shah"), 10, QStringLiteral("PB4")),
        bill(9, {2025, 7, 2}, name, 20, key)};
    const Result<QByteArray> bytes = tallyBillsFile(QStringLiteral("X-RAY"), bills);
    // One bad bill refuses the whole file; no file with the remaining bills is made.
    QVERIFY(bytes.isRefused());
    QVERIFY2(bytes.message().contains(QStringLiteral("Bill No 9: ") + name), qPrintable(bytes.message()));
    QVERIFY(!bytes.message().contains(QStringLiteral("Meera")));
}

void TallyFilesTest::voucherIdIsStable()
{
    const TallyBill a = bill(12, {2013, 3, 5}, QStringLiteral("Ram & Sons "), 500, QStringLiteral("PB12"));
    TallyBill again = a;
    again.patientName = QStringLiteral("  Ram & Sons");
    // The id is put together from a fixed prefix, the date as 20130305, the word Receipt, then
    // name, key, bill number and amount with slashes between. The ampersand is already escaped,
    // because the id goes into the XML as it is.
    QCOMPARE(tallyVoucherId(a),
             QStringLiteral("6178b2bd-1d64-4c89-9c2a-20130305-Receipt-Ram &amp; Sons/PB12/12/500"));
    // One name has its blank behind and the other has two in front; both are trimmed to the same
    // text.
    QCOMPARE(tallyVoucherId(again), tallyVoucherId(a));
    // Float noise in a sum of lines does not make a new voucher.
    TallyBill summed = a;
    summed.amount = 100.1 + 399.9;
    QCOMPARE(tallyVoucherId(summed), tallyVoucherId(a));
}

void TallyFilesTest::cashEntryIsTheNegatedSum_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("cash");
    QTest::newRow("whole") << 500.0 << "500"
                           << "-500";
    QTest::newRow("paise") << 345.5 << "345.5"
                           << "-345.5";
    // In binary 0.1 + 0.2 is slightly more than 0.3, and the surplus must not be written out.
    QTest::newRow("sum of lines") << (0.1 + 0.2) << "0.3"
                                  << "-0.3";
    // Seven digits would turn into an exponent with Qt's default precision of six, so this row
    // fixes the plain notation.
    QTest::newRow("thousands, no separator") << 1234567.0 << "1234567"
                                             << "-1234567";
    // The cash side has the opposite sign, so a bill of -50 gives a cash entry of 50.
    QTest::newRow("negative bill") << -50.0 << "-50"
                                   << "50";
    // Negating 0.0 gives a negative zero in floating point, which must still be written as "0".
    QTest::newRow("zero") << 0.0 << "0"
                          << "0";
}

void TallyFilesTest::cashEntryIsTheNegatedSum()
{
    QFETCH(double, amount);
    QFETCH(QString, entry);
    QFETCH(QString, cash);
    const Result<QByteArray> bytes =
        tallyBillsFile(QStringLiteral("X-RAY"), {bill(1, {2025, 7, 1}, QStringLiteral("Asha"), amount, {})});
    QVERIFY(bytes.ok());
    // Splitting at the line feed leaves the carriage return on each line. The expected lines
    // therefore end in one, which checks the line ends as well.
    const QList<QByteArray> lines = bytes.value().split('\n');
    // The bill has no key, so two slashes stand side by side in the id between the name and the
    // bill number.
    const qsizetype voucher =
        lines.indexOf("<VOUCHER REMOTEID=\"6178b2bd-1d64-4c89-9c2a-20250701-Receipt-Asha//1/" +
                      entry.toLatin1() + "\" VCHTYPE=\"Receipt\" ACTION=\"Create\">\r");
    // indexOf gives -1 when the tag is absent, and the offsets below would then point at unrelated
    // lines.
    QVERIFY(voucher > 0);
    // Both offsets count lines from the VOUCHER tag. They hold only while the layout of a voucher
    // stays the same, so a line added or removed above an amount means changing them.
    QCOMPARE(lines.value(voucher + 22), "<AMOUNT>" + entry.toLatin1() + "</AMOUNT>\r");
    QCOMPARE(lines.value(voucher + 29), "<AMOUNT>" + cash.toLatin1() + "</AMOUNT>\r");
}

void TallyFilesTest::progressPerVoucher()
{
    QList<int> told;
    const QList<TallyBill> bills{bill(1, {2025, 7, 1}, QStringLiteral("A"), 1, {}),
                                 bill(2, {2025, 7, 1}, QStringLiteral("B"), 2, {}),
                                 bill(3, {2025, 7, 1}, QStringLiteral("C"), 3, {})};
    QVERIFY(tallyBillsFile({}, bills, [&](int i) { told << i; }).ok());
    // The callback gets the index in the list, from 0, once for each bill. A caller that shows a
    // count has to add 1.
    QCOMPARE(told, (QList<int>{0, 1, 2}));
}

void TallyFilesTest::placedOverTheOldFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Bills.xml"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old file is far longer than the new one, so any part of it left behind would show in the
    // comparison.
    old.write(QByteArray(100000, 'x'));
    old.close();
    const Result<QString> placed = placeTallyFile(dir.path(), QLatin1String(TallyBillsFileName), "new\r\n");
    QVERIFY2(placed.ok(), qPrintable(placed.message()));
    QCOMPARE(placed.value(), path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // Opening the same path again reads the file that is there now, which must hold the five new
    // bytes and nothing else.
    QCOMPARE(old.readAll(), QByteArray("new\r\n"));
    // Nothing of the temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bills.xml")});
    // The name keeps its letter case: the reader on the other side looks for these names.
    QVERIFY(placeTallyFile(dir.path(), QLatin1String(TallyMasterFileName), "m").ok());
    QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Master.Xml"))));
}

void TallyFilesTest::failedPlacingKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("folder"); // relative to the temporary folder; "~" prefix: as it stands
    QTest::addColumn<QString>("named");  // what the message must name
    QTest::newRow("a folder under a regular file") << "plain.txt/xml"
                                                   << "plain.txt/xml";
    // On a system without drive letters this is a relative name with backslashes in it. It must be
    // refused, not made as an odd folder in the current directory.
    QTest::newRow("a Windows path of the old machine") << "~D:\\Tally\\XML"
                                                       << "D:\\Tally\\XML";
    QTest::newRow("a regular file as the folder") << "plain.txt"
                                                  << "plain.txt";
}

void TallyFilesTest::failedPlacingKeepsTheOldFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, named);
    QTemporaryDir dir;
    QFile plain(QDir(dir.path()).filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("old");
    plain.close();
    // The mark is cut off and the rest is used as it stands; other rows are placed inside the
    // temporary folder.
    const QString target = folder.startsWith(u'~') ? folder.mid(1) : QDir(dir.path()).filePath(folder);
    const Result<QString> placed = placeTallyFile(target, QLatin1String(TallyBillsFileName), "new");
    QVERIFY(!placed.ok());
    // The message has to name the folder, so that the user can see which setting to change.
    QVERIFY2(placed.message().contains(named), qPrintable(placed.message()));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    // The regular file that stood in the way must keep its content, including in the row where it
    // is itself given as the folder.
    QCOMPARE(plain.readAll(), QByteArray("old"));
}

} // namespace orvane::test

ORVANE_TEST(orvane::test::TallyFilesTest)

#include "tst_tally_files.moc"
