// A chart fed from a table of cells: the first row's texts name the series, the first column's
// texts label the points, numbers are values.
#pragma once

#include "reports/DashboardStore.h"

class QChartView;

namespace orvane {

// Replaces the view's chart with bars drawn from the table. A row of series names is there when
// the first row holds a text beyond its first cell; a column of labels when the first column holds
// texts. An empty text is no value: a series ends before its trailing empty cells (so a one-point
// series without a value draws no bar), and an empty cell between values draws as 0.
void showChartTable(QChartView *view, const ChartTable &table);

} // namespace orvane
