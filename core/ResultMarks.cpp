// The abnormal marks of result lines, read from the field's minimum and maximum.
#include "ResultMarks.h"

#include "NumberText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvane {

namespace {

bool beginsWithNumber(const QString &text)
{
    // Leading blanks and one sign may precede the digits: "-.5" and "12 mg" pass, "<5" and
    // "Negative" do not.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d|\.\d))"));
    return number.match(text).hasMatch();
}

} // namespace

ResultRange resultRange(const QString &value, double minValue, double maxValue)
{
    if (!(maxValue > 0))
        return ResultRange::Normal;
    const double v = LeadingNumber(value);
    if (v < minValue)
        return ResultRange::Low;
    if (v > maxValue)
        return ResultRange::High;
    return ResultRange::Normal;
}

Result<MarkedLines> markedResultLines(QSqlQuery &q)
{
    const QSqlRecord record = q.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    const int value = record.indexOf(QStringLiteral("DOCDET_tFieldValue"));
    const int minimum = record.indexOf(QStringLiteral("TESTDET_MinValue"));
    const int maximum = record.indexOf(QStringLiteral("TESTDET_MaxValue"));
    // indexOf gives -1 for an absent column, so this has to come before the row loop uses the
    // indexes.
    if (value < 0 || minimum < 0 || maximum < 0)
        return Result<MarkedLines>::failed(
            QStringLiteral("The result lines lack a value, minimum or maximum column."));
    // The names go in mark first, flag second, and each row below must append its two values in
    // the same order.
    columns << QLatin1String(AbnormalMarkColumn) << QLatin1String(AbnormalFlagColumn);

    QList<QVariantList> rows;
    const Result<> read = forEachRow(q, [&] {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        const QString text = q.value(value).toString();
        // A blank result is tested first because it would count as 0 and be marked Low wherever
        // the minimum is above 0.
        const ResultRange range = text.trimmed().isEmpty() ? ResultRange::Normal
                                                           : resultRange(text, q.value(minimum).toDouble(),
                                                                         q.value(maximum).toDouble());
        const bool abnormal = range != ResultRange::Normal;
        row << (abnormal ? QStringLiteral("Y") : QString());
        // With a range of 4 to 10, "Negative" counts as 0 and so is Low: it gets "Y" but no
        // letter, while "3.5" gets "Y" and "L".
        row << (abnormal && beginsWithNumber(text) ? QString(range == ResultRange::High ? u'H' : u'L')
                                                   : QString());
        rows << std::move(row);
    });
    // Rows gathered before a failed read are dropped, so a caller never gets a partial list.
    if (!read)
        return read;
    return MarkedLines{columns, rows};
}

} // namespace orvane
