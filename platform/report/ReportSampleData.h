// Rows for a layout's preview while no program binds its own: made from the columns the layout names.
#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTable.h"

#include <array>

namespace orvane {

class ReportSampleData
{
public:
    static constexpr int detailRows = 5;
    // Per table number 1..3: the columns its fields, totals, groups and styles name.
    static std::array<ReportTable, 3> tables(const ReportLayout &layout);
    // Binds the tables and shows formulas and parameters without a value by their names.
    static ReportError bind(Report &report);
};

} // namespace orvane
