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

// A field's number is held in ten-thousandths: a five-character field has at most four decimals.
constexpr qint64 FieldScale = 10000;

// The number a value field begins with (a flag after it is ignored), in ten-thousandths; nothing
// when the field holds no number. A count has no sign.
std::optional<qint64> fieldNumber(const QByteArray &field)
{
    const QString number = serial::leadingDecimal(QString::fromLatin1(field));
    if (number.isEmpty() || number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+')))
        return std::nullopt;
    QString scaled = serial::decimalText(number, 4);
    scaled.truncate(scaled.indexOf(QLatin1Char('.')) < 0 ? scaled.size() : scaled.indexOf(QLatin1Char('.')));
    bool ok = false;
    const qint64 m = scaled.toLongLong(&ok);
    return ok ? std::optional<qint64>(m) : std::nullopt;
}

// n / 100 rounded to one decimal, a half to the even digit.
QString hundredthsToOneDecimal(qint64 m)
{
    constexpr qint64 Tenth = 10 * FieldScale;
    qint64 q = m / Tenth;
    const qint64 r = m % Tenth;
    if (r > Tenth / 2 || (r == Tenth / 2 && q % 2 == 1))
        ++q;
    return plainNumber(q / 10, q % 10);
}

// n / 1000 in the picture "#.00": two decimals, a half away from zero, no zero before the point.
QString thousandthsTwoDecimals(qint64 m)
{
    constexpr qint64 Hundredth = 10 * FieldScale;
    const qint64 q = (m + Hundredth / 2) / Hundredth;
    const QString whole = q / 100 == 0 ? QString() : QString::number(q / 100);
    return QStringLiteral("%1.%2").arg(whole).arg(q % 100, 2, 10, QLatin1Char('0'));
}

// `m` is the field's number in ten-thousandths.
QString shownValue(int index, qint64 m)
{
    if (index == 1)
        return thousandthsTwoDecimals(m);
    if (index == 7)
        return serial::decimalText(QString::number(m), -5); // n / 10, every decimal kept
    return hundredthsToOneDecimal(m);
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
        // A flagged value keeps its number; a field without one was not measured.
        const std::optional<qint64> number = fieldNumber(values.mid(5 * i, 5));
        record.shown[i] = number ? shownValue(i, *number) : QStringLiteral("*****");
    }

    const QByteArray wbcRbc = chopTrailingBlanks(text.mid(174, 200));
    const QByteArray plt = chopTrailingBlanks(text.mid(378, 80));
    if (!histogram(wbcRbc.left(100), 50, &record.wbc) || !histogram(wbcRbc.mid(100), 50, &record.rbc) ||
        !histogram(plt, 40, &record.plt))
        return refuse(parse, QStringLiteral("a histogram holds characters that are not hexadecimal"));
    parse.record = record;
    return parse;
}

namespace {

bool isD(char c)
{
    return c == 'D' || c == 'd';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isBlank(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t' && c != '\0')
            return false;
    return true;
}

// The characters from a record's first one to the end of its date.
constexpr int StartLength = 52;
// A text this long without a record start in it holds none in its head.
constexpr int StartlessLimit = PochRecordLength + StartLength;

// Whether a record begins at `p`: any character but D, then the D, and at the 45th character an
// eight-digit date of this century or the last. Inside a record (`strict`) the first character must
// also be no hexadecimal digit, so that a histogram cannot pass for a start.
bool beginsRecord(const QByteArray &text, qsizetype p, bool strict)
{
    if (p + StartLength > text.size() || isD(text[p]) || !isD(text[p + 1]))
        return false;
    if (strict && isHexDigit(text[p]))
        return false;
    for (qsizetype i = p + 44; i < p + StartLength; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    // Not checked as a calendar date: a record with an impossible one is still a record, refused.
    return (text[p + 44] == '2' && text[p + 45] == '0') || (text[p + 44] == '1' && text[p + 45] == '9');
}

// The characters from a record's first one to the end of its lab number.
constexpr int HeadLength = 68;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A record whose date is damaged ("2O130305") is still known by its head: the D, a date field of eight
// printable characters with at least four digits, and a lab number of digits. What has not arrived
// yet of the head is not held against it (`arrived`), so that a record still coming is not cut.
bool shapedLikeRecord(const QByteArray &text, qsizetype p, bool arrived = true)
{
    if (p + 2 > text.size() || isD(text[p]) || !isD(text[p + 1]))
        return false;
    if (arrived && p + HeadLength > text.size())
        return false;
    if (p + StartLength <= text.size()) {
        int digits = 0;
        for (qsizetype i = p + 44; i < p + StartLength; ++i) {
            if (text[i] < '!' || text[i] > '~')
                return false;
            digits += isDigit(text[i]) ? 1 : 0;
        }
        if (digits < 4)
            return false;
    }
    if (p + HeadLength <= text.size()) {
        bool digit = false;
        for (qsizetype i = p + 64; i < p + HeadLength; ++i) {
            if (text[i] != ' ' && !isDigit(text[i]))
                return false;
            digit = digit || isDigit(text[i]);
        }
        return digit;
    }
    return true;
}

// Where the record that begins with its D at p + 1 starts: one character early for the alignment
// unless a line end, a blank or a D stands there.
qsizetype recordBegin(const QByteArray &text, qsizetype p, qsizetype done)
{
    if (p > done && text[p - 1] != '\r' && text[p - 1] != '\n' && text[p - 1] != ' ' && !isD(text[p - 1]))
        return p - 1;
    return p;
}

// The first record start from `from` on; starts before `looseFrom` must pass the strict test.
qsizetype nextStart(const QByteArray &text, qsizetype from, qsizetype looseFrom)
{
    for (qsizetype p = from; p + StartLength <= text.size(); ++p)
        if (isD(text[p + 1]) && beginsRecord(text, p, p < looseFrom))
            return p;
    return -1;
}

// Whether a record may begin in [from, to) whose date has not arrived yet: a character that is no
// hexadecimal digit followed by a D, or standing last.
bool startPending(const QByteArray &text, qsizetype from, qsizetype to)
{
    for (qsizetype q = from; q < to && q < text.size(); ++q) {
        if (q + StartLength <= text.size() || isHexDigit(text[q]) || isD(text[q]))
            continue;
        if (q + 1 == text.size() || isD(text[q + 1]))
            return true;
    }
    return false;
}

// A record's bytes without the line end the counter puts between records.
QByteArray recordBytes(const QByteArray &text, qsizetype begin, qsizetype end)
{
    while (end > begin && (text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return text.mid(begin, end - begin);
}

void keepFragment(PochCut &cut, const QByteArray &bytes)
{
    if (!isBlank(bytes))
        cut.fragments.append(bytes);
}

// Bytes between records: what is shaped like a record with a damaged date is taken as one (the parser
// refuses it, naming its lab number), the rest are fragments.
void keepJunk(PochCut &cut, const QByteArray &bytes)
{
    qsizetype done = 0;
    for (qsizetype p = 0; p + PochRecordMinimum <= bytes.size(); ++p) {
        if (!shapedLikeRecord(bytes, p))
            continue;
        const qsizetype begin = recordBegin(bytes, p, done);
        keepFragment(cut, bytes.mid(done, begin - done));
        qsizetype end = std::min<qsizetype>(p + PochRecordLength, bytes.size());
        for (qsizetype q = p + PochRecordMinimum; q < end; ++q)
            if (shapedLikeRecord(bytes, q)) {
                end = q;
                break;
            }
        cut.records.append(recordBytes(bytes, begin, end));
        done = end;
        p = end - 1;
    }
    keepFragment(cut, bytes.mid(done));
}

} // namespace

PochCut cutPochRecords(const QByteArray &text, bool settled, bool final)
{
    PochCut cut;
    qsizetype done = 0; // everything before is a record or a fragment
    qsizetype start = nextStart(text, 0, 0);
    while (start >= 0) {
        // A character before the first one that holds no D is the one the alignment removes.
        const qsizetype begin = recordBegin(text, start, done);
        keepJunk(cut, text.mid(done, begin - done));
        done = begin;
        const qsizetype end = start + PochRecordLength;
        const qsizetype next = nextStart(text, start + 1, start + PochRecordMinimum);
        if (next >= 0) {
            // A record cut short, or damaged, ends where the next one begins.
            const qsizetype stop = std::min(next, end);
            cut.records.append(recordBytes(text, begin, stop));
            done = stop;
            start = next;
            continue;
        }
        const bool whole = text.size() >= end && (text.size() >= end + StartLength ||
                                                  !startPending(text, start + PochRecordMinimum, end));
        if (whole) {
            cut.records.append(recordBytes(text, begin, end));
            done = end;
            start = nextStart(text, end, end);
            continue;
        }
        // Still arriving, unless nothing came since the last look and it is long enough.
        if (settled && text.size() - start >= PochRecordMinimum) {
            cut.records.append(recordBytes(text, begin, text.size()));
            done = text.size();
        }
        break;
    }
    QByteArray rest = text.mid(done);
    if (start < 0) {
        // No start in the rest: what lies before its last StartLength characters can begin no record.
        while (!rest.isEmpty() && (rest[0] == '\r' || rest[0] == '\n'))
            rest.remove(0, 1);
        if (rest.size() >= StartlessLimit) {
            qsizetype kept = rest.size() - StartLength + 1;
            // A record with a damaged date that may not be whole yet waits for the next look.
            for (qsizetype p = std::max<qsizetype>(0, kept - PochRecordLength); p < kept; ++p)
                if (shapedLikeRecord(rest, p, false)) {
                    kept = recordBegin(rest, p, 0);
                    break;
                }
            keepJunk(cut, rest.left(kept));
            rest = rest.mid(kept);
        }
    }
    if (final) {
        keepJunk(cut, rest);
        rest.clear();
    }
    cut.rest = rest;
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
