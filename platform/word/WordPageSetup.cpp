// Paper and header/footer distances written into section properties.
#include "platform/word/WordPageSetup.h"

#include <QSizeF>

#include <cmath>

namespace orvane::word {

namespace {

// The schema orders the children of w:sectPr; w:pgSz and w:pgMar follow the references and
// the footnote and endnote settings, and precede everything else.
XmlNode *ensureInOrder(XmlNode *sectPr, const QString &name, const QStringList &before)
{
    if (XmlNode *existing = sectPr->firstChild(name))
        return existing;
    // The new element goes behind the last child that must precede it, or to the front when there
    // is none. With the children w:headerReference, w:type and w:cols, a new w:pgSz lands at index
    // 2, between w:type and w:cols.
    int at = 0;
    for (int i = 0; i < sectPr->childCount(); ++i)
        if (before.contains(sectPr->child(i)->name()))
            at = i + 1;
    return sectPr->insert(at, XmlNode::element(name));
}

} // namespace

// A twip is 1/1440 inch: 0.5 gives 720, and 0.49 gives 705.6, so 706. Rounding matters because a
// plain cast to int would cut that to 705.
int WordPageSetup::twips(double inches)
{
    return int(std::nearbyint(inches * 1440.0));
}

// Works through the sections one by one and edits their properties in place. The size is touched
// only when a valid paper is set, while w:pgMar is created if absent and its header and footer
// distances are overwritten in either case.
void WordPageSetup::apply(const QList<XmlNode *> &sections, const PageSettings &settings)
{
    const QStringList beforeSize{QStringLiteral("w:headerReference"), QStringLiteral("w:footerReference"),
                                 QStringLiteral("w:footnotePr"), QStringLiteral("w:endnotePr"),
                                 QStringLiteral("w:type")};
    QStringList beforeMargins = beforeSize;
    // w:pgMar has to follow w:pgSz as well, including one inserted a moment ago for the same
    // section.
    beforeMargins << QStringLiteral("w:pgSz");
    for (XmlNode *sectPr : sections) {
        if (settings.paper && settings.paper->isValid()) {
            XmlNode *pgSz = ensureInOrder(sectPr, QStringLiteral("w:pgSz"), beforeSize);
            // From the paper's own units: points are rounded to whole ones and would miss A4 by 6 twips.
            QSizeF size = settings.paper->definitionSize();
            double perUnit = 1440.0;
            if (settings.paper->definitionUnits() == QPageSize::Millimeter)
                perUnit = 1440.0 / 25.4;
            else if (settings.paper->definitionUnits() != QPageSize::Inch) {
                size = settings.paper->size(QPageSize::Point);
                perUnit = 20.0;
            }
            // A4 is defined as 210 x 297 mm, which gives 11906 x 16838; Letter, defined as 8.5 x
            // 11 inches, gives 12240 x 15840.
            int w = int(std::nearbyint(size.width() * perUnit));
            int h = int(std::nearbyint(size.height() * perUnit));
            const bool landscape = pgSz->attribute(QStringLiteral("w:orient")) == QLatin1String("landscape");
            // The paper's own size may be upright while the section lies on its side, so width and
            // height are swapped when they disagree. A landscape section on A4 gets 16838 x 11906;
            // a section without w:orient counts as portrait.
            if (landscape != (w > h))
                std::swap(w, h);
            pgSz->setAttribute(QStringLiteral("w:w"), QString::number(w));
            pgSz->setAttribute(QStringLiteral("w:h"), QString::number(h));
            // Without a code for the new paper the old one has to go, or it would go on naming the
            // previous paper beside the new size.
            if (settings.windowsPaperCode > 0)
                pgSz->setAttribute(QStringLiteral("w:code"), QString::number(settings.windowsPaperCode));
            else
                pgSz->removeAttribute(QStringLiteral("w:code"));
        }
        XmlNode *margins = ensureInOrder(sectPr, QStringLiteral("w:pgMar"), beforeMargins);
        // A section without margins gets the usual ones, which the schema asks for in full.
        const std::pair<const char *, const char *> usual[] = {{"w:top", "1440"},
                                                               {"w:right", "1440"},
                                                               {"w:bottom", "1440"},
                                                               {"w:left", "1440"},
                                                               {"w:gutter", "0"}};
        // Only missing attributes are filled in, so margins already designed are kept; 1440 twips
        // make one inch.
        for (const auto &[name, value] : usual)
            if (!margins->hasAttribute(QLatin1String(name)))
                margins->setAttribute(QLatin1String(name), QLatin1String(value));
        margins->setAttribute(QStringLiteral("w:header"),
                              QString::number(twips(settings.headerDistanceInch)));
        margins->setAttribute(QStringLiteral("w:footer"),
                              QString::number(twips(settings.footerDistanceInch)));
    }
}

} // namespace orvane::word
