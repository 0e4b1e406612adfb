// Sample rows from the column names of a layout, so a layout shows itself before a program binds it.
#include "platform/report/ReportSampleData.h"

#include <QDateTime>
#include <QHash>

namespace orvane {

namespace {

// Makes up rows for the columns a layout names, so that it can be previewed with no data bound.
// tables() passes the group columns and then the bands to a Collector, which keeps a list of
// distinct columns per table with the sort of value each needs, and sampleValue turns an entry
// into a cell. bind() gives the three tables to the report, then fills in formulas and parameters,
// and returns the first error it meets.
enum class Sample { Text, Number, Date, Flag, Picture };

struct Column
{
    QString name;
    Sample sample = Sample::Text;
    QString flag; // the value a style waits for
};

// One of these letters is enough, since a number picture such as "#,##0.00" contains none of them.
bool isDatePicture(const QString &format)
{
    return format.contains(u'd') || format.contains(u'y') || format.contains(u'M');
}

class Collector
{
public:
    // Table numbers count from 1; a number outside 1..3 or an empty name is ignored. A column seen
    // again is not added twice, but a text column takes the new sort once. After that its sort
    // stays: a column first seen as Number remains one even if a style later asks for Flag.
    void add(int table, const QString &column, Sample sample, const QString &flag = {})
    {
        if (table < 1 || table > 3 || column.isEmpty())
            return;
        QList<Column> &cols = m_columns[std::size_t(table - 1)];
        for (Column &c : cols) {
            // ReportTable looks names up without regard to case, so "Amount" and "AMOUNT" must
            // share one entry. The first spelling is kept.
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
                // A number or a date wins over text: a total or a picture of it must read.
                if (c.sample == Sample::Text && sample != Sample::Text) {
                    c.sample = sample;
                    c.flag = flag;
                }
                return;
            }
        }
        cols << Column{column, sample, flag};
    }

    // Derives the sort of each column from the item that shows it: a picture item gives Picture, a
    // format gives Date or Number, and the rest is Text. Style columns are added for every item,
    // whatever its source.
    void band(const ReportBand &band)
    {
        for (const ReportItem &it : band.items) {
            Sample s = Sample::Text;
            if (it.kind == ReportItem::Kind::Picture)
                s = Sample::Picture;
            else if (!it.format.isEmpty())
                s = isDatePicture(it.format) ? Sample::Date : Sample::Number;
            if (it.source == ReportItem::Source::Column) {
                add(it.table, it.column, s);
                for (const QString &more : it.moreColumns)
                    add(it.table, more, Sample::Text);
            } else if (it.source == ReportItem::Source::Total && !it.column.isEmpty()) {
                // Totals are entered under table 1. Only a sum needs numbers; other functions
                // leave the column as text unless another item asks for more.
                add(1, it.column, it.function == ReportItem::Function::Sum ? Sample::Number : Sample::Text);
            }
            for (const ReportItemStyle &st : it.styles)
                add(st.table, st.column, Sample::Flag, st.equals.isEmpty() ? QStringLiteral("Y") : st.equals);
        }
    }

    // Index = table number - 1. The order of entries becomes the column order of the finished
    // table.
    std::array<QList<Column>, 3> m_columns;
};

// Rows count from 0, so numbers run 100.5, 200.5 and on to 500.5 in the fifth row, and dates
// advance by a day. Flags are set in odd rows only, so the five detail rows show an item both with
// and without its style.
QVariant sampleValue(const Column &c, int table, int row)
{
    switch (c.sample) {
    case Sample::Number:
        return 100.0 * (row + 1) + 0.5;
    case Sample::Date:
        return QDateTime(QDate(2024, 1, 1).addDays(row), QTime(10, 30));
    case Sample::Flag:
        return row % 2 == 1 ? c.flag : QString();
    case Sample::Picture:
        return QVariant();
    case Sample::Text:
        break;
    }
    // Only table 1 has several rows to tell apart: "City" becomes "City 1", "City 2" there and
    // stays "City" in the others.
    return table == 1 ? QStringLiteral("%1 %2").arg(c.name).arg(row + 1) : c.name;
}

} // namespace

std::array<ReportTable, 3> ReportSampleData::tables(const ReportLayout &layout)
{
    Collector c;
    // Group columns first: their rows keep one value, so each group shows once with its rows.
    for (const ReportGroup &g : layout.groups)
        c.add(1, g.column, Sample::Text);
    // Must be taken before the bands are added. At this point the list holds the group columns
    // alone, a repeated one counted once, and later columns are appended behind them, so an index
    // below this count means a group column.
    const int groupColumns = int(c.m_columns[0].size());
    c.band(layout.reportHeader);
    c.band(layout.pageHeader);
    for (const ReportGroup &g : layout.groups) {
        c.band(g.header);
        c.band(g.footer);
    }
    c.band(layout.detail);
    c.band(layout.reportFooter);
    c.band(layout.pageFooter);

    std::array<ReportTable, 3> out;
    for (int t = 0; t < 3; ++t) {
        const QList<Column> &cols = c.m_columns[std::size_t(t)];
        QStringList names;
        for (const Column &col : cols)
            names << col.name;
        ReportTable table(names);
        const int rows = t == 0 ? detailRows : 1;
        for (int r = 0; r < rows; ++r) {
            QVariantList row;
            for (int i = 0; i < cols.size(); ++i)
                row << (t == 0 && i < groupColumns ? QVariant(cols[i].name) : sampleValue(cols[i], t + 1, r));
            table.appendRow(row);
        }
        out[std::size_t(t)] = table;
    }
    return out;
}

ReportError ReportSampleData::bind(Report &report)
{
    const std::array<ReportTable, 3> samples = tables(report.layout());
    for (int t = 0; t < 3; ++t)
        if (ReportError e = report.setDataSource(samples[std::size_t(t)], t + 1); !e.ok())
            return e;
    const ReportLayout &l = report.layout();
    // A formula with a default keeps it. value(i) gives an empty string past the end of the list,
    // so a shorter list of defaults is fine.
    for (qsizetype i = 0; i < l.formulaNames.size(); ++i)
        if (l.formulaDefaults.value(i).isEmpty())
            if (ReportError e = report.setFormula(l.formulaNames[i], l.formulaNames[i]); !e.ok())
                return e;
    // Parameters are numbered from 1, the list from 0.
    for (qsizetype i = 0; i < l.parameterNames.size(); ++i)
        if (ReportError e = report.setParameter(int(i) + 1, l.parameterNames[i]); !e.ok())
            return e;
    return {};
}

} // namespace orvane
