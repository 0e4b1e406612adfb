// A report laid out into pages of positioned primitives, ready to paint on any device.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace orvane {

class ReportRichText;

struct PagePrimitive
{
    enum class Kind { Text, Line, Box, Image, Bars, RichText };
    Kind kind = Kind::Text;
    QRectF rect; // points on the full page; a line runs from topLeft to bottomRight
    QString text;
    int font = 0; // index into ReportDocument::fonts
    int flags = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    bool needsPageCount = false; // text holds "%1" for the number of pages, known only at the end
    QColor color = Qt::black;
    QColor fill;
    qreal penWidth = 0.5;
    QImage image;
    std::shared_ptr<const std::vector<QRectF>> bars; // unit square coordinates of the bars
    // A rich text's part [richFrom, richTo) in points of its own height, drawn at rect's top.
    std::shared_ptr<const ReportRichText> richText;
    qreal richFrom = 0;
    qreal richTo = 0;
};

struct ReportPage
{
    std::vector<PagePrimitive> items;
    // The pages a page number counts: the whole report, or the run of a group that numbers its own.
    int number = 1;   // 1-based within the run
    int runPages = 1; // pages in the run, the "{pages}" of its texts
};

struct ReportDocument
{
    QPageLayout pageLayout; // size and orientation; the report draws its own margins
    QSizeF pageSize;        // points, oriented
    qreal scale = 1;        // painted this much smaller than laid out: a layout shrunk to the paper
    std::vector<QFont> fonts;
    std::vector<ReportPage> pages;
    QString title;
};

} // namespace orvane
