// Records of the MEK-6420 analyzer.
#include "MekRecord.h"

#include "platform/serial/DecimalText.h"

#include <QStringList>

namespace orvane::hemalink {

namespace {

// Line, label index and scale (a power of ten) of each value the record carries, in the order the
// labels are filled.
struct ValueLine
{
    int line;
    int index;
    int shift;
};
constexpr ValueLine ValueLines[] = {{18, 0, 3}, {29, 1, 0}, {31, 3, 0},  {30, 2, 0}, {32, 4, 0},
                                    {33, 5, 0}, {34, 6, 0}, {35, 14, 0}, {36, 7, 3}, {42, 10, 0},
                                    {40, 8, 0}, {41, 9, 0}, {38, 17, 0}, {39, 16, 0}};

// A line without the blanks, tabs, CR and LF that stand around (or, for numbers, inside) it.
QString withoutSpacing(const QString &line)
{
    QString text;
    for (const QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') &&
            c != QLatin1Char('\n'))
            text += c;
    return text;
}

QString trimmedLine(const QString &line)
{
    int from = 0;
    int to = line.size();
    auto spacing = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\n');
    };
    while (from < to && spacing(line[from]))
        ++from;
    while (to > from && spacing(line[to - 1]))
        --to;
    return line.mid(from, to - from);
}

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() >= 128)
            return false;
    return true;
}

// A two-digit year of the analyzer: 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999.
int fullYear(int year)
{
    if (year < 30)
        return 2000 + year;
    if (year < 100)
        return 1900 + year;
    return year;
}

// Line ends and blanks between records are no fragment worth keeping.
void keepFragment(MekCut &cut, const QByteArray &bytes)
{
    for (const char c : bytes)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t' && c != '\0') {
            cut.fragments.append(bytes);
            return;
        }
}

MekParse refuse(MekParse parse, const QString &why)
{
    parse.refusal = why;
    return parse;
}

} // namespace

bool isMeasured(const QString &shown)
{
    return serial::isDecimalText(shown);
}

QString hgbPercent(const QString &hgb)
{
    if (!serial::isDecimalText(hgb))
        return {};
    return QString::asprintf("%05.2f", hgb.toDouble() / 14.5 * 100);
}

MekParse parseMekRecord(const QByteArray &bytes)
{
    MekParse parse;
    // Only blanks go from the ends; every line after the first keeps the LF of a CR LF end.
    QString text = QString::fromLatin1(bytes);
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    const QStringList lines = text.split(QLatin1Char('\r'));

    if (lines.size() > 17)
        parse.labNumberText = trimmedLine(lines[17]);
    if (lines.size() > 12) {
        const QString year = withoutSpacing(lines[10]);
        const QString month = withoutSpacing(lines[11]);
        const QString day = withoutSpacing(lines[12]);
        if (allDigits(year) && allDigits(month) && allDigits(day) && year.size() <= 4)
            parse.date = QDate(fullYear(year.toInt()), month.toInt(), day.toInt());
        if (!parse.date.isValid())
            parse.date = {};
    }
    if (lines.size() < MekLineCount)
        return refuse(
            parse,
            QStringLiteral("the record has %1 lines, %2 are needed").arg(lines.size()).arg(MekLineCount));
    if (!parse.date.isValid())
        return refuse(parse,
                      QStringLiteral("the date %1-%2-%3 is no date")
                          .arg(trimmedLine(lines[10]), trimmedLine(lines[11]), trimmedLine(lines[12])));
    bool fits = false;
    const qint64 labNumber = parse.labNumberText.toLongLong(&fits);
    if (!allDigits(parse.labNumberText) || !fits || labNumber > std::numeric_limits<qint32>::max())
        return refuse(parse,
                      QStringLiteral("the lab number \"%1\" is not a number").arg(parse.labNumberText));

    MekRecord record;
    record.labNumberText = parse.labNumberText;
    record.labNumber = qint32(labNumber);
    record.date = parse.date;
    for (const ValueLine &value : ValueLines) {
        // A flag after the number ("7.6H") leaves the number; a line without one was not measured.
        const QString number = serial::leadingDecimal(lines[value.line]);
        record.shown[size_t(value.index)] =
            number.isEmpty() ? QStringLiteral("*****") : serial::decimalText(number, value.shift);
    }
    record.shown[19] = hgbPercent(record.shown[2]);
    parse.record = record;
    return parse;
}

MekCut cutMekRecords(QByteArray &received)
{
    MekCut cut;
    for (;;) {
        const int start = received.indexOf(STX);
        if (start < 0) {
            // No record can start in these bytes: they are noise or the tail of a lost record.
            if (!received.isEmpty())
                keepFragment(cut, received);
            received.clear();
            break;
        }
        const int end = received.indexOf(ETX, start);
        if (end < 0) {
            if (start > 0)
                keepFragment(cut, received.left(start));
            received.remove(0, start);
            if (received.size() > MekRecordLimit) {
                keepFragment(cut, received);
                received.clear();
            }
            break;
        }
        // A record cut short by a new STX before its ETX: the new one is the record.
        const int last = received.lastIndexOf(STX, end);
        if (last > 0)
            keepFragment(cut, received.left(last));
        cut.records.append(received.mid(last, end - last + 1));
        received.remove(0, end + 1);
    }
    return cut;
}

} // namespace orvane::hemalink
