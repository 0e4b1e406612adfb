// Records of the pocH-100i cell counter.
#include "PochRecord.h"

#include "platform/serial/DecimalText.h"

namespace orvane {

namespace {

// The alignment: a record whose first D lies at the third character starts one character late.
bool startsLate(const QByteArray &text)
{
    const QByteArray head = text.left(5);
    for (int i = 0; i < head.size(); ++i)
        if (head[i] == 'D' || head[i] == 'd')
            return i == 2;
    return false;
}

QByteArray chopTrailingBlanks(QByteArray text)
{
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

QString plainNumber(qint64 whole, qint64 tenths)
{
    return tenths == 0 ? QString::number(whole) : QStringLiteral("%1.%2").arg(whole).arg(tenths);
}

// n / 100 rounded to one decimal, a half to the even digit.
QString hundredthsToOneDecimal(qint64 n)
{
    qint64 q = n / 10;
    const qint64 r = n % 10;
    if (r > 5 || (r == 5 && q % 2 == 1))
        ++q;
    return plainNumber(q / 10, q % 10);
}

// n / 1000 in the picture "#.00": two decimals, a half away from zero, no zero before the point.
QString thousandthsTwoDecimals(qint64 n)
{
    const qint64 q = (n + 5) / 10;
    const QString whole = q / 100 == 0 ? QString() : QString::number(q / 100);
    return QStringLiteral("%1.%2").arg(whole).arg(q % 100, 2, 10, QLatin1Char('0'));
}

QString shownValue(int index, qint64 n)
{
    if (index == 1)
        return thousandthsTwoDecimals(n);
    if (index == 7)
        return plainNumber(n / 10, n % 10);
    return hundredthsToOneDecimal(n);
}

// The heights of `points` two-character points; a pair past the end is 0 (height 150). False when
// a pair holds a character that is no hexadecimal digit.
bool histogram(const QByteArray &text, int points, QVector<int> *heights)
{
    heights->clear();
    for (int i = 0; i < points; ++i) {
        const qint32 value = Hex2Dec(QString::fromLatin1(text.mid(2 * i, 2)));
        if (value < 0)
            return false;
        heights->append(150 - value);
    }
    return true;
}

PochParse refuse(PochParse parse, const QString &why)
{
    parse.refusal = why;
    return parse;
}

} // namespace

const std::array<const char *, PochValueCount> &pochValueNames()
{
    static const std::array<const char *, PochValueCount> names{
        "WBC",   "RBC",    "HGB",  "HCT",   "MCV",    "MCH",    "MCHC", "PLT", "LYMPH%", "MXD%",
        "NEUT%", "LYMPH#", "MXD#", "NEUT#", "RDW-SD", "RDW-CV", "PDW",  "MPV", "P-LCR"};
    return names;
}

qint32 Hex2Dec(const QString &text)
{
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    qint32 value = 0;
    for (const QChar c : text) {
        const int digit = digits.indexOf(c.toUpper());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

PochParse parsePochRecord(const QByteArray &received)
{
    PochParse parse;
    if (received.isEmpty())
        return refuse(parse, QStringLiteral("the record is empty"));
    const QByteArray text = startsLate(received) ? received.mid(1) : received;

    const QByteArray dateField = text.mid(44, 8).trimmed();
    const QDate date = QDate::fromString(QString::fromLatin1(dateField), QStringLiteral("yyyyMMdd"));
    const QByteArray labField = text.mid(64, 4).trimmed();
    bool labIsNumber = !labField.isEmpty();
    for (const char c : labField)
        labIsNumber = labIsNumber && c >= '0' && c <= '9';
    parse.labNumberText = QString::fromLatin1(labField);
    if (labIsNumber)
        parse.date = date;
    if (text.size() < 374)
        return refuse(parse, QStringLiteral("the record is cut short (%1 characters)").arg(text.size()));
    // fromString takes blanks and signs in its fields; the field must be eight digits.
    bool dateDigits = dateField.size() == 8;
    for (const char c : dateField)
        dateDigits = dateDigits && c >= '0' && c <= '9';
    if (!dateDigits || !date.isValid())
        return refuse(parse,
                      QStringLiteral("the date \"%1\" is no date").arg(QString::fromLatin1(dateField)));
    parse.date = date;
    if (!labIsNumber)
        return refuse(parse,
                      QStringLiteral("the lab number \"%1\" is not a number").arg(parse.labNumberText));

    PochRecord record;
    record.labNumberText = parse.labNumberText;
    record.labNumber = labField.toInt();
    record.date = date;

    // Line ends inside the block go, and blanks at its end; leading blanks belong to the first field.
    const QByteArray values = chopTrailingBlanks(text.mid(75, 99).replace("\r\n", ""));
    if (values.size() < 5 * PochValueCount)
        return refuse(parse, QStringLiteral("the values are cut short (%1 characters)").arg(values.size()));
    for (int i = 0; i < PochValueCount; ++i) {
        const QByteArray field = values.mid(5 * i, 5);
        const QString digits = QString::fromLatin1(field).remove(QLatin1Char(' '));
        if (digits.isEmpty() || digits.count(QLatin1Char('*')) == digits.size()) {
            record.shown[i] = QStringLiteral("*****");
            continue;
        }
        bool number = true;
        for (const QChar c : digits)
            number = number && c.isDigit() && c.unicode() < 128;
        if (!number)
            return refuse(parse, QStringLiteral("the %1 value \"%2\" is not a number")
                                     .arg(QLatin1String(pochValueNames()[i]), QString::fromLatin1(field)));
        record.shown[i] = shownValue(i, digits.toLongLong());
    }

    const QByteArray wbcRbc = chopTrailingBlanks(text.mid(174, 200));
    const QByteArray plt = chopTrailingBlanks(text.mid(378, 80));
    if (!histogram(wbcRbc.left(100), 50, &record.wbc) || !histogram(wbcRbc.mid(100), 50, &record.rbc) ||
        !histogram(plt, 40, &record.plt))
        return refuse(parse, QStringLiteral("a histogram holds characters that are not hexadecimal"));
    parse.record = record;
    return parse;
}

PochCut cutPochRecords(const QByteArray &received)
{
    PochCut cut;
    QByteArray rest = received;
    while (rest.size() >= PochRecordMinimum) {
        const int length = PochRecordLength + (startsLate(rest) ? 1 : 0);
        cut.records.append(rest.left(length));
        rest = rest.mid(length);
        while (rest.startsWith('\r') || rest.startsWith('\n'))
            rest.remove(0, 1);
    }
    if (!cut.records.isEmpty())
        cut.fragment = rest;
    return cut;
}

QString pochStoredValue(int index, const QString &shown)
{
    const int shift = index == 0 || index == 7 ? 3 : 0;
    QString number = shown;
    if (number.startsWith(QLatin1Char('.')))
        number.prepend(QLatin1Char('0'));
    return serial::decimalText(number, shift);
}

} // namespace orvane
