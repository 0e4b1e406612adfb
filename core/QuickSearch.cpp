// The quick-search rule of list screens.
#include "QuickSearch.h"

namespace orvane {

QuickSearchOutcome quickSearch(const QStringList &names, const QString &typed)
{
    QString text = typed;
    while (!text.isEmpty()) {
        for (int r = 0; r < names.size(); ++r)
            if (names.at(r).startsWith(text, Qt::CaseInsensitive))
                return {r, text};
        // With the names Anna and Bela, "Bex" begins neither, so "Be" is tried next and selects
        // row 1.
        text.chop(1);
    }
    return {names.isEmpty() ? -1 : 0, text};
}

} // namespace orvane
