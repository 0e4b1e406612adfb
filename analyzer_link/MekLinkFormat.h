// What the MEK-6420 brings to the analyzer link: its records framed from STX to ETX, taken apart and
// written into the open document of their date and lab number.
#pragma once

#include "MekRecord.h"

#include "analyzer_records/AnalyzerLink.h"

namespace orvane::hemalink {

class MekLinkFormat
{
public:
    using Parse = MekParse;

    static QString notFound();
    static QString noiseText();
    static MekParse parse(const QByteArray &bytes) { return parseMekRecord(bytes); }
    static AnalyzerWriter writer(const MekRecord &record);

    // Every record from an STX to its ETX; a half one stays in `received`.
    AnalyzerCut cut(QByteArray &received);
    // Nothing changes: a half record stays, and the analyzer's next STX shows where it was cut.
    AnalyzerCut lineLost(QByteArray &received);
};

using MekLink = AnalyzerLink<MekLinkFormat>;
using HandledMekRecord = MekLink::Handled;

} // namespace orvane::hemalink
