// The page set-up of every section of a document: paper by Windows paper code, and the distances
// of header and footer from the page's edges.
#pragma once

#include "platform/word/XmlNode.h"

#include <QList>
#include <QPageSize>

#include <optional>

namespace orvane::word {

struct PageSettings
{
    // The paper; nothing keeps each section's own (an unknown Windows code gives nothing).
    std::optional<QPageSize> paper;
    int windowsPaperCode = 0; // written beside the size, as Word records the printer's paper
    double headerDistanceInch = 0;
    double footerDistanceInch = 0;
};

class WordPageSetup
{
public:
    // Sets w:pgSz and the header and footer distances of w:pgMar in each w:sectPr; a landscape
    // section keeps its orientation; the top, bottom and side margins stay as designed.
    static void apply(const QList<XmlNode *> &sections, const PageSettings &settings);
    // Inches to twips, to the nearest whole twip.
    static int twips(double inches);
};

} // namespace orvane::word
