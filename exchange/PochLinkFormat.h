// What the pocH-100i brings to the analyzer link: its records cut out of the received text by position,
// taken apart and written into the blood count of their date and lab number.
#pragma once

#include "PochHistogram.h"
#include "PochRecord.h"

#include "analyzer_records/AnalyzerLink.h"

namespace orvane {

class PochLinkFormat
{
public:
    using Parse = PochParse;
    // Ticks without a byte after which a rest that is no record is kept apart.
    static constexpr int StaleTicks = 3;

    static QString notFound();
    static QString noiseText();
    static PochParse parse(const QByteArray &bytes) { return parsePochRecord(bytes); }
    static AnalyzerWriter writer(const PochRecord &record);

    // Every whole record of `received`; a record still arriving stays for the next tick. A rest that
    // grows no further for StaleTicks ticks, and bytes that belong to no record, are fragments.
    AnalyzerCut cut(QByteArray &received);
    // The line went away: the counter sends its next record from its first character, so what
    // arrived is cut into whole records (a short one taken as the next tick would) and the rest is a
    // fragment; `received` is emptied.
    AnalyzerCut lineLost(QByteArray &received);

private:
    qsizetype m_lastSize = 0;
    int m_stillTicks = 0;
};

// The three charts of a record.
PochCharts pochCharts(const PochRecord &record);

using CellCounterLink = AnalyzerLink<PochLinkFormat>;
using HandledPochRecord = CellCounterLink::Handled;

} // namespace orvane
