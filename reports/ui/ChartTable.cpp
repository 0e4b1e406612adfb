// Bars from a table of cells.
#include "ChartTable.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include <cmath>

namespace orvane {

namespace {

bool isText(const QVariant &cell)
{
    return cell.typeId() == QMetaType::QString;
}

bool isEmptyCell(const QVariant &cell)
{
    return !cell.isValid() || (isText(cell) && cell.toString().isEmpty());
}

} // namespace

void showChartTable(QChartView *view, const ChartTable &table)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    const qsizetype columns = table.isEmpty() ? 0 : table.first().size();
    bool namesRow = false;
    for (qsizetype c = 1; !table.isEmpty() && c < columns; ++c)
        namesRow = namesRow || (isText(table[0][c]) && !table[0][c].toString().isEmpty());
    const qsizetype firstData = namesRow ? 1 : 0;
    bool labelColumn = false;
    for (qsizetype r = firstData; r < table.size(); ++r)
        labelColumn = labelColumn || (columns > 0 && isText(table[r][0]));
    const qsizetype firstValue = labelColumn ? 1 : 0;

    QStringList labels;
    for (qsizetype r = firstData; r < table.size(); ++r)
        labels << (labelColumn ? table[r][0].toString() : QString::number(r - firstData + 1));

    auto *series = new QBarSeries;
    double top = 0;
    for (qsizetype c = firstValue; c < columns; ++c) {
        auto *set = new QBarSet(namesRow ? table[0][c].toString() : QString());
        QList<qreal> values;
        qsizetype filled = 0;
        for (qsizetype r = firstData; r < table.size(); ++r) {
            const QVariant &cell = table[r][c];
            values << (isEmptyCell(cell) ? 0.0 : cell.toDouble());
            if (!isEmptyCell(cell))
                filled = values.size();
        }
        values.resize(filled);
        for (qreal v : values)
            top = std::max(top, v);
        set->append(values);
        series->append(set);
    }
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    // Labels are read whole; the days of a month stand upright, so that every one has room.
    categories->setTruncateLabels(false);
    if (labels.size() > 12)
        categories->setLabelsAngle(-90);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    if (top <= 10) {
        // Small counts: one tick per whole number, so that no two labels read the same.
        const int upper = std::max(1, int(std::ceil(top)));
        values->setRange(0, upper);
        values->setTickCount(upper + 1);
    } else {
        values->setRange(0, top);
        values->applyNiceNumbers();
    }
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    chart->legend()->setVisible(namesRow);
    // Beside the bars, one name a line: a row of them would be cut in a narrow chart.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace orvane
