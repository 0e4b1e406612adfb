// The MEK-6420's part of the analyzer link.
#include "MekLinkFormat.h"

#include "MekResultStore.h"

namespace orvane::hemalink {

// Adapts the MEK-6420 record functions to the static and member calls of a format class for
// AnalyzerLink. Cutting and writing are passed straight on, and no state is kept between calls.
QString MekLinkFormat::notFound()
{
    return QStringLiteral("no open document of that date and lab number");
}

QString MekLinkFormat::noiseText()
{
    return QStringLiteral("characters before a record were kept in %1");
}

AnalyzerWriter MekLinkFormat::writer(const MekRecord &record)
{
    return mekWriter(record);
}

AnalyzerCut MekLinkFormat::cut(QByteArray &received)
{
    MekCut cut = cutMekRecords(received);
    return {std::move(cut.records), std::move(cut.fragments)};
}

AnalyzerCut MekLinkFormat::lineLost(QByteArray &)
{
    return {};
}

} // namespace orvane::hemalink
