// Writes a ReportLayout as our XML layout, so that the reader gives the same layout back.
#pragma once

#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace orvane {

class ReportLayoutWriter
{
public:
    // One element of the file, attributes in the order they are written.
    struct Element
    {
        QString tag;
        QList<std::pair<QString, QString>> attributes;
        QString text;
        QList<Element> children;

        QString value(const QString &name) const;
        // An empty value removes the attribute; "text" of a <text>, <special> or <formula> is its content.
        void set(const QString &name, const QString &value);
        Element *child(const QString &childTag);
    };

    // The element name of a band of this kind ("detail", "pageHeader", ...).
    static const char *bandTag(ReportBand::Kind kind);
    // Pictures named by file are written relative to `folder`, the folder the file goes to.
    static Element toElement(const ReportLayout &layout, const QString &folder);
    static Element itemElement(const ReportLayout &layout, const ReportItem &item, ReportBand::Kind band,
                               const QString &folder);
    static QByteArray toXml(const Element &root);
    static QByteArray toXml(const ReportLayout &layout, const QString &folder);
    // Written to a temporary file beside it and renamed over it: a failed save leaves the old file.
    static ReportError writeFile(const ReportLayout &layout, const QString &path);

    // A length of the model (points) in the layout's unit, as the file spells it.
    static QString length(const ReportLayout &layout, qreal points);
    static qreal pointsPerUnit(const QString &unit);
    // The layout's page as a Windows paper code, 0 when it has a size of its own.
    static int paperCode(const ReportLayout &layout);
    static QString elementTag(const ReportItem &item);
};

} // namespace orvane
