// The quick-search rule of list screens: which row a typed text selects and what the box keeps.
#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

struct QuickSearchOutcome
{
    int row = -1; // 0-based row to select; -1 when none
    QString text; // what the box holds afterwards
};

// An empty text selects the first row (when there is one). Otherwise the first name that
// begins with the text, letter case ignored, is selected; when none does, the text loses
// its last character and the search runs again with the rest, so only the tail that
// found no match is refused.
QuickSearchOutcome quickSearch(const QStringList &names, const QString &typed);

} // namespace orvane
