// Shared checks and conversions.
#include "Checks.h"

#include "BoundQuery.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <cmath>

namespace orvane {

// Stateless helpers for key filtering, text escaping and paper codes, plus one check that reads
// the database. The check fetches a test's row, asks the caller for the text of each listed field,
// adds up the leading numbers and compares the sum with the stored total. A statement that fails
// to run gives a failed Result; a sum that is off gives a successful one with passed set to false.
bool IsBlank(const QString &text)
{
    return text.isEmpty() || text.at(0) == QLatin1Char(' ');
}

ushort NumericKeyPress(const QString &currentText, ushort keyCode)
{
    if (keyCode == 8)
        return 8;
    if (keyCode == '.')
        return currentText.contains(QLatin1Char('.')) ? 0 : keyCode;
    if (keyCode >= '0' && keyCode <= '9')
        return keyCode;
    return 0;
}

QString XmlEscape(const QString &text)
{
    QString s = text.trimmed();
    // Must come before the other replacements: run later, it would escape their own ampersands and
    // turn "&lt;" into "&amp;lt;".
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s;
}

int WordPaperSize(int windowsPaperCode)
{
    // Indexed by paper code less one, so code 9 gives word[8], which is 7. Code 16 maps to 0, the
    // same answer as a code out of range.
    static constexpr std::array<int, 41> word = {2,  3,  23, 19, 4,  22, 5,  6,  7,  8,  9,  10, 11, 18,
                                                 21, 0,  1,  20, 24, 25, 26, 27, 28, 12, 13, 14, 37, 34,
                                                 32, 33, 35, 36, 29, 30, 31, 38, 39, 40, 17, 16, 15};
    if (windowsPaperCode < 1 || windowsPaperCode > 41)
        return 0;
    return word[windowsPaperCode - 1];
}

namespace {
// The leading number of a text, "." as decimal point; 0 when there is none.
double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    bool point = false;
    // Stops at the second point or the first other character: "12.5.3" gives 12.5 and "1e5" gives
    // 1.
    while (end < t.size() && (t[end].isDigit() || (t[end] == QLatin1Char('.') && !point))) {
        point = point || t[end] == QLatin1Char('.');
        ++end;
    }
    return t.left(end).toDouble();
}
} // namespace

Result<ValidationOutcome> testValidationOutcome(qint32 testId, const std::function<QString(int)> &cellText,
                                                QSqlDatabase db)
{
    QSqlQuery q(db);
    if (Result<> o = readBound(
            q,
            QStringLiteral("SELECT TotalVal, Msg, FieldNos FROM TESTVALIDATION WHERE TESTMST_CurrentId = ?"),
            {testId});
        !o)
        return o;
    if (!q.next())
        return ValidationOutcome{};
    double sum = 0;
    const QStringList parts = q.value(2).toString().split(QLatin1Char(','));
    for (const QString &part : parts) {
        bool isNumber = false;
        const int fieldNo = part.trimmed().toInt(&isNumber);
        if (!isNumber) // an empty entry after a final comma, or text: nothing to add
            continue;
        // A field listed twice is asked for and added twice.
        const QString value = cellText(fieldNo).trimmed();
        if (!value.isEmpty())
            sum += leadingNumber(value);
    }
    // The sum goes through text at 15 significant digits, so 70.1 + 20.1 + 9.8 equals 100.
    const double rounded = QString::number(sum, 'g', 15).toDouble();
    const double total = leadingNumber(q.value(0).toString());
    // Exact comparison works because both sides were parsed from decimal text.
    if (rounded != total)
        return ValidationOutcome{false, q.value(1).toString()};
    return ValidationOutcome{};
}

} // namespace orvane
