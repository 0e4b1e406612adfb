// The pocH-100i's part of the analyzer link.
#include "PochLinkFormat.h"

#include "CellCounterStore.h"

namespace orvane {

// Fits the pocH-100i's records to the analyzer link, cutting them out of the received bytes and
// turning each into charts and a writer. cut() compares the buffer with the size it left last time
// and counts the ticks without growth, so the caller may only append between calls. lineLost()
// empties the buffer and starts that count again.
PochCharts pochCharts(const PochRecord &record)
{
    return {drawHistogram(record.wbc, 200), drawHistogram(record.rbc, 150), drawHistogram(record.plt, 150)};
}

QString PochLinkFormat::notFound()
{
    return QStringLiteral("no document of that date and lab number");
}

QString PochLinkFormat::noiseText()
{
    return QStringLiteral("characters that made no record were kept in %1");
}

AnalyzerWriter PochLinkFormat::writer(const PochRecord &record)
{
    return CellCounterStore::writer(record, pochCharts(record));
}

AnalyzerCut PochLinkFormat::cut(QByteArray &received)
{
    const bool settled = received.size() == m_lastSize;
    PochCut cut = cutPochRecords(received, settled);
    received = cut.rest;
    // A rest that stands still is a record the counter never finished.
    m_stillTicks = settled && !received.isEmpty() ? m_stillTicks + 1 : 0;
    if (m_stillTicks >= StaleTicks) {
        // The final cut leaves no rest: a record with a damaged date is still taken as a record,
        // and other bytes become fragments unless they are blank.
        const PochCut last = cutPochRecords(received, true, true);
        cut.records += last.records;
        cut.fragments += last.fragments;
        received.clear();
        m_stillTicks = 0;
    }
    m_lastSize = received.size();
    return {std::move(cut.records), std::move(cut.fragments)};
}

AnalyzerCut PochLinkFormat::lineLost(QByteArray &received)
{
    PochCut cut = cutPochRecords(received, true, true);
    received.clear();
    m_lastSize = 0;
    m_stillTicks = 0;
    return {std::move(cut.records), std::move(cut.fragments)};
}

} // namespace orvane
