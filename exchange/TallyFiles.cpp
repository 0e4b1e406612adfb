// The import files, line by line as the accounting program reads them.
#include "TallyFiles.h"

#include "billing/BillListStore.h"
#include "core/Checks.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "platform/rtf/WindowsCodePage.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>

namespace orvane {

namespace {

// Builds the import XML in memory and, as a separate step, puts finished bytes on disk.
// tallyBillsFile checks the names and keys against the code page, then sends head, ledgers, one
// voucher per bill and tail through a Lines object that appends to one byte array; tallyMasterFile
// takes the same path without check or vouchers. The check has to come first, because Lines merely
// asserts that its text fits. placeTallyFile takes bytes of any content and replaces the target
// only after a full write.
const QList<TallyCategoryInfo> Categories = {
    {TallyCategory::Xray, u'X', "X-RAY", "X - Ray ", "optXray"},
    {TallyCategory::Sonography, u'S', "SONOGRAPHY", "Sonography", "optSonography"},
    {TallyCategory::Histopathology, u'H', "HISTOPATHALOGY", "HistoPathalogy", "optHisto"},
    {TallyCategory::Pathology, u'P', "PATHALOGY", "Pathalogy", "optPath"},
    {TallyCategory::AllInOne, u'A', "", "All-in-one", "optallinone"},
};

// Part of every voucher id: with another prefix, bills already imported would no longer match
// their earlier vouchers.
constexpr const char *VoucherIdPrefix = "6178b2bd-1d64-4c89-9c2a-";

// Which of the two files: they differ in the report, the company text and the ledger names' case.
enum class FileKind { Bills, Master };

struct Ledger
{
    const char *billsName;
    const char *masterName;
    const char *parent;
    const char *costCentres;
};

// For the words X-RAY, SONOGRAPHY and PATHALOGY, writeVoucher builds its ledger name as the word
// plus " CHARGES", which must equal the billsName here; "Cash" is spelled out there as well.
constexpr Ledger Ledgers[] = {
    {"X-RAY CHARGES", "X-Ray Charges", "Direct Incomes", "Yes"},
    {"SONOGRAPHY CHARGES", "Sonography Charges", "Direct Incomes", "Yes"},
    {"PATHALOGY CHARGES", "Pathalogy Charges", "Direct Incomes", "Yes"},
    {"Cash", "Cash", "Cash-in-hand", "No"},
};

// Text for element content and attributes, as it stands (XmlEscape also trims).
QString escaped(QString text)
{
    // Most values hold none of the five: they go out as they are, without a copy.
    const auto special = [](QChar c) {
        return c == u'&' || c == u'\'' || c == u'"' || c == u'<' || c == u'>';
    };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    // The ampersand goes first: replaced later, it would hit the entities already put in, and "<"
    // would end up as "&amp;lt;" instead of "&lt;".
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

// False at the first character the code page lacks (what came before it is appended).
bool appendWindows1252(QByteArray &out, const QString &text)
{
    for (QChar c : text) {
        const std::optional<unsigned char> b = rtf::WindowsCodePage::fromUnicode(c);
        if (!b)
            return false;
        out.append(char(*b));
    }
    return true;
}

// Appends lines in the code page, each ended with CR LF.
class Lines
{
public:
    // Keeps a reference, so the byte array must outlive this object.
    explicit Lines(QByteArray &out) : m_out(out) {}
    void line(const char *text)
    {
        m_out.append(text);
        m_out.append("\r\n");
    }
    // Appends without a line ending, so a chain of these needs end() to close its line. The bytes
    // go out unconverted, which suits the plain ASCII literals used here.
    Lines &operator<<(const char *text)
    {
        m_out.append(text);
        return *this;
    }
    // Only texts that were checked against the code page reach here.
    Lines &operator<<(const QString &text)
    {
        // The append stands outside Q_ASSERT because a release build drops the asserted
        // expression, and the text would vanish with it.
        [[maybe_unused]] const bool fits = appendWindows1252(m_out, text);
        Q_ASSERT(fits);
        return *this;
    }
    void end() { m_out.append("\r\n"); }

private:
    QByteArray &m_out;
};

// Leaves ENVELOPE, BODY, IMPORTDATA and REQUESTDATA open; writeTail closes them in reverse, so the
// two must be changed together.
void writeHead(Lines &out, FileKind kind)
{
    for (const char *l : {"<ENVELOPE>", "<HEADER>", "<TALLYREQUEST>Import Data</TALLYREQUEST>", "</HEADER>",
                          "<BODY>", "<IMPORTDATA>", "<REQUESTDESC>"})
        out.line(l);
    out.line(kind == FileKind::Bills ? "<REPORTNAME>Vouchers</REPORTNAME>"
                                     : "<REPORTNAME>All Masters</REPORTNAME>");
    out.line("<STATICVARIABLES>");
    out.line(kind == FileKind::Bills ? "<SVCURRENTCOMPANY>Torvik Softwares.</SVCURRENTCOMPANY>"
                                     : "<SVCURRENTCOMPANY>Torvik Softwares</SVCURRENTCOMPANY>");
    for (const char *l : {"</STATICVARIABLES>", "</REQUESTDESC>", "<REQUESTDATA>"})
        out.line(l);
}

// Wraps each ledger in a TALLYMESSAGE of its own. The table's texts are written unescaped, so an
// entry with "&" or "<" would break the XML.
void writeLedgers(Lines &out, FileKind kind)
{
    for (const Ledger &ledger : Ledgers) {
        const char *name = kind == FileKind::Bills ? ledger.billsName : ledger.masterName;
        out.line("<TALLYMESSAGE xmlns:UDF=\"TallyUDF\">");
        (out << "<LEDGER Name=\"" << name << "\">").end();
        out.line("<NAME.LIST>");
        (out << "<NAME>" << name << "</NAME>").end();
        out.line("</NAME.LIST>");
        out.line("<ISINTERESTON>No</ISINTERESTON>");
        (out << "<PARENT>" << ledger.parent << "</PARENT>").end();
        out.line("<CURRENCYNAME>Rs.</CURRENCYNAME>");
        out.line("<ISBILLWISEON>No</ISBILLWISEON>");
        (out << "<ISCOSTCENTRESON>" << ledger.costCentres << "</ISCOSTCENTRESON>").end();
        for (const char *l :
             {"<AFFECTSSTOCK>No</AFFECTSSTOCK>", "<ISCONDENSED>No</ISCONDENSED>",
              "<SORTPOSITION>1000</SORTPOSITION>", "<INTERESTONBILLWISE>No</INTERESTONBILLWISE>",
              "<OVERRIDEINTEREST>No</OVERRIDEINTEREST>", "<OVERRIDEADVINTEREST>No</OVERRIDEADVINTEREST>",
              "</LEDGER>", "</TALLYMESSAGE>"})
            out.line(l);
    }
}

void writeTail(Lines &out)
{
    for (const char *l : {"</REQUESTDATA>", "</IMPORTDATA>", "</BODY>", "</ENVELOPE>"})
        out.line(l);
}

// 5 March 2024 gives "20240305"; an invalid date gives empty text, which leaves the date elements
// empty.
QString tallyDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString billDateText(const QDate &date)
{
    return date.isValid() ? formatShortDate(date) : QString();
}

// Writes one receipt as two entries that cancel out: a bill of 250 puts 250 on the charges ledger
// and -250 on Cash. The ISDEEMEDPOSITIVE flags are fixed, No for the charges and Yes for Cash,
// whatever the sign of the amount.
void writeVoucher(Lines &out, const QString &word, const TallyBill &bill)
{
    // Values used more than once are escaped here a single time and then written as they stand.
    // The voucher id must not go through escaped() too, or the "&" of its entities would be
    // escaped again.
    const QString d = escaped(tallyDate(bill.billDate));
    const QString b = escaped(QString::number(bill.billNo));
    const QString a = escaped(BillListStore::totalText(bill.amount));
    // Its name and key are escaped inside; the rest of it is digits.
    const QString k = tallyVoucherId(bill);
    const QString w = escaped(word);
    out.line("<TALLYMESSAGE xmlns:UDF=\"TallyUDF\">");
    (out << "<VOUCHER REMOTEID=\"" << k << "\" VCHTYPE=\"Receipt\" ACTION=\"Create\">").end();
    for (const char *l :
         {"<ISOPTIONAL>No</ISOPTIONAL>", "<USEFORGAINLOSS>No</USEFORGAINLOSS>",
          "<USEFORCOMPOUND>No</USEFORCOMPOUND>", "<VOUCHERTYPENAME>Receipt</VOUCHERTYPENAME>"})
        out.line(l);
    (out << "<DATE>" << d << "</DATE>").end();
    (out << "<EFFECTIVEDATE>" << d << "</EFFECTIVEDATE>").end();
    for (const char *l :
         {"<ISCANCELLED>No</ISCANCELLED>", "<USETRACKINGNUMBER>No</USETRACKINGNUMBER>",
          "<ISPOSTDATED>No</ISPOSTDATED>", "<ISINVOICE>No</ISINVOICE>", "<DIFFACTUALQTY>No</DIFFACTUALQTY>"})
        out.line(l);
    (out << "<VOUCHERNUMBER>" << b << " </VOUCHERNUMBER>").end();
    out.line("<PARTYLEDGERNAME>Cash</PARTYLEDGERNAME>");
    // The bill number is an integer column: its text is already the plain number.
    (out << "<NARRATION>BEING CASH RECEIVED FOR " << w << " AGAINST BILL NO " << b << "  BILL DATE "
         << escaped(billDateText(bill.billDate)) << "</NARRATION>")
        .end();
    (out << "<GUID>" << k << "</GUID>").end();
    out.line("<ALTERID></ALTERID>");
    for (const char *l : {"<LEDGERENTRIES.LIST>", "<REMOVEZEROENTRIES>No</REMOVEZEROENTRIES>",
                          "<ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>", "<LEDGERFROMITEM>No</LEDGERFROMITEM>"})
        out.line(l);
    (out << "<LEDGERNAME>" << w << " CHARGES</LEDGERNAME>").end();
    (out << "<AMOUNT>" << a << "</AMOUNT>").end();
    // Closes the charges entry and opens the Cash entry, whose amount follows.
    for (const char *l :
         {"</LEDGERENTRIES.LIST>", "<LEDGERENTRIES.LIST>", "<REMOVEZEROENTRIES>No</REMOVEZEROENTRIES>",
          "<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>", "<LEDGERFROMITEM>No</LEDGERFROMITEM>",
          "<LEDGERNAME>Cash</LEDGERNAME>"})
        out.line(l);
    // The cash side is the negated sum, so a negative bill gives a positive entry, not "--".
    (out << "<AMOUNT>" << escaped(BillListStore::totalText(-bill.amount)) << "</AMOUNT>").end();
    for (const char *l : {"</LEDGERENTRIES.LIST>", "</VOUCHER>", "</TALLYMESSAGE>"})
        out.line(l);
}

} // namespace

// Hands out the list itself, not a copy; its order is that of the enum.
const QList<TallyCategoryInfo> &tallyCategories()
{
    return Categories;
}

// Every enumerator has a row in Categories, so the search ends inside the loop. A new enumerator
// without a row would reach Q_UNREACHABLE, which is undefined behaviour.
const TallyCategoryInfo &tallyCategoryInfo(TallyCategory category)
{
    for (const TallyCategoryInfo &info : Categories)
        if (info.category == category)
            return info;
    Q_UNREACHABLE();
}

// Joins date, name, key, number and total, so a change in any of them gives a different id. Bill
// 12 of 5 March 2024 with key 77 has "20240305-Receipt-" after the prefix, then the name,
// "/77/12/" and the total. The result is already escaped and goes into the XML unchanged.
QString tallyVoucherId(const TallyBill &bill)
{
    return QLatin1String(VoucherIdPrefix) + tallyDate(bill.billDate) + QLatin1String("-Receipt-") +
           XmlEscape(bill.patientName) + QLatin1Char('/') + XmlEscape(bill.key) + QLatin1Char('/') +
           QString::number(bill.billNo) + QLatin1Char('/') + BillListStore::totalText(bill.amount);
}

Result<QByteArray> tallyBillsFile(const QString &ledgerWord, const QList<TallyBill> &bills,
                                  const TallyProgress &progress)
{
    // All unfit bills are gathered before refusing, so one message names them all. An empty list
    // of bills passes and gives a file with the ledgers alone.
    QStringList unfit;
    for (const TallyBill &bill : bills)
        if (!toWindows1252(bill.patientName) || !toWindows1252(bill.key))
            unfit << QStringLiteral("Bill No %1: %2").arg(bill.billNo).arg(bill.patientName);
    if (!unfit.isEmpty())
        return Result<QByteArray>::refused(
            QStringLiteral("These bills hold characters that the Tally computer's code page (Windows-1252) "
                           "cannot write; nothing was written. Correct the names, or leave these bills "
                           "unticked:\n") +
            unfit.join(QLatin1Char('\n')));
    QByteArray bytes;
    // An estimate that spares regrowing: 100 bills reserve 144096 bytes, and a longer text still
    // fits because the array grows. The cast keeps the product out of int arithmetic.
    bytes.reserve(4096 + qsizetype(bills.size()) * 1400);
    Lines out(bytes);
    writeHead(out, FileKind::Bills);
    writeLedgers(out, FileKind::Bills);
    for (int i = 0; i < bills.size(); ++i) {
        // The default callback is empty, and calling an empty std::function throws. The index
        // counts from 0 and is told before its voucher is written.
        if (progress)
            progress(i);
        writeVoucher(out, ledgerWord, bills[i]);
    }
    writeTail(out);
    return bytes;
}

// Cannot be refused: it writes nothing but fixed text.
QByteArray tallyMasterFile()
{
    QByteArray bytes;
    Lines out(bytes);
    writeHead(out, FileKind::Master);
    writeLedgers(out, FileKind::Master);
    writeTail(out);
    return bytes;
}

std::optional<QByteArray> toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // On failure the bytes converted so far are dropped. Empty text succeeds with an empty array,
    // so callers must test the optional, not the length.
    if (!appendWindows1252(bytes, text))
        return std::nullopt;
    return bytes;
}

QString fromWindows1252(const QByteArray &bytes)
{
    // A log runs to megabytes: one look-up per byte.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = rtf::WindowsCodePage::toUnicode(static_cast<unsigned char>(b)).unicode();
        return t;
    }();
    // May start uninitialized because the loop below fills exactly one character per byte.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    // char can be signed: byte 0xE9 would index as -23 without the cast, which makes it 233.
    for (char b : bytes)
        *out++ = table[static_cast<unsigned char>(b)];
    return text;
}

Result<QString> placeTallyFile(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    using R = Result<QString>;
    if (!QFileInfo(folder).isDir())
        return R::failed(QStringLiteral("The folder %1 does not exist on this computer.").arg(folder));
    const QString path = pathIn(folder, fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return R::failed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // A short write skips commit(), and the QSaveFile then discards its temporary file on leaving,
    // so the old file stays. Without commit() nothing would appear under the final name.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return R::failed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // Looks for the file under its final path even after a successful commit, so the path is
    // returned only for a file that is there.
    if (!QFileInfo::exists(path))
        return R::failed(QStringLiteral("%1 is not there after writing.").arg(path));
    return path;
}

} // namespace orvane
