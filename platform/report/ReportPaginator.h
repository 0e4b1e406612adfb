// Lays the bands of a layout out over the bound rows, page by page.
#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRichText.h"
#include "platform/report/ReportTable.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

struct ReportInput
{
    const ReportLayout *layout = nullptr;
    std::array<const ReportTable *, 3> tables{}; // never null
    QStringList formulaValues;                   // parallel to layout->formulaNames
    QStringList parameterValues;                 // parallel to layout->parameterNames
    QString title;
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal topMargin = 0; // points of the layout, as scale shrinks them
    qreal bottomMargin = 0;
    QDateTime printTime;
    qreal scale = 1; // the layout shrunk to a narrower paper: the page is laid out 1 / scale as large
};

class ReportPaginator
{
public:
    explicit ReportPaginator(const ReportInput &input) : m_in(input) {}
    ReportError run(ReportDocument *document);

private:
    // Rows [first, end) of table 1 that a total of a band adds up.
    struct Range
    {
        int first = 0;
        int end = 0;
    };
    struct Prefix
    {
        std::vector<double> sum;
        std::vector<int> count;
    };

    // How a band that grows with its texts is laid out for one row: per item its move down and its
    // own growth, and the band's growth.
    struct Growth
    {
        qreal extra = 0;
        std::vector<qreal> shift;
        std::vector<qreal> grow;
        // For a part of a band that goes on over pages: per item the lines [first, second) of its
        // grown text that print here. Empty: every line.
        std::vector<std::pair<int, int>> lines;
    };

    ReportError resolve(const ReportBand &band);
    int fontIndex(const QFont &font);
    QString itemText(const ReportItem &item, int row, Range range);
    QString valueText(const ReportItem &item, int row, Range range);
    QString columnText(const ReportItem &item, int row);
    QString totalText(const ReportItem &item, Range range);
    const Prefix &prefix(int column);
    int styledFont(const ReportItem &item, int row, QColor *color);
    bool styleMatches(const ReportItemStyle &style, int row) const;
    // A look of the item that hides it holds for the row.
    bool hidden(const ReportItem &item, int row) const;
    const QFontMetricsF &metrics(int font);
    qreal lineHeight(int font);
    qreal textHeight(int font, qreal width, int flags, const QString &text);
    // The text with a line break inside each word wider than the width, between whole characters.
    QString brokenWords(int font, qreal width, const QString &text);
    // The lines a wrapped text breaks into at the width (its words already broken).
    QStringList textLines(int font, qreal width, const QString &text);
    bool fitsBox(const ReportItem &item, int font, const QString &text);
    QString fittedList(const ReportItem &item, int font, const QString &value);
    QString cutText(const ReportItem &item, int font, const QString &value);
    Growth growth(const ReportBand &band, int row, Range range, Range running, qreal room);
    // The band laid out for the row without the limit of a page.
    const Growth &wholeGrowth(const ReportBand &band, int row, Range range, Range running);
    // The band's height for the row: its own, or more where its texts grow.
    qreal emitBand(const ReportBand &band, qreal x, qreal y, int row, Range range, Range running,
                   const Growth *growth = nullptr, const std::vector<bool> *only = nullptr);
    std::shared_ptr<const ReportRichText> richText(const ReportItem &item, int row, Range range);
    // A band whose rich text runs on over pages: false when it fits where it stands.
    bool placeSplit(const ReportBand &band, int row, Range range, Range running, int openLevels);
    // A band of growing texts laid out as `whole`, taller than the room left: its texts go on over
    // pages between their lines, the last of them with `reserve` below them on their page.
    void placeOver(const ReportBand &band, int row, Range range, Range running, int openLevels,
                   const Growth &whole, qreal reserve);
    // The room for bands on a new page, below its page header and the headers it repeats.
    qreal freshRoom(int row, int continuingLevels);
    bool skipsGroup(int level, int row) const;
    // A band's height for the row as it would print, grown texts included.
    qreal heightOf(const ReportBand &band, int row, Range range, Range running);
    // What follows the last row: the footers of its groups and the report footer.
    qreal closingHeight();

    void startPage(int row, int continuingLevels);
    void finishPage(int row);
    // `reserve`: the height that must follow the band on its page (what closes the report).
    void place(const ReportBand &band, int row, Range range, Range running, int openLevels,
               qreal reserve = 0);
    ReportError layoutRows();
    ReportError layoutLabels();
    int groupEnd(int level, int first) const;
    bool sameGroup(int level, int a, int b) const;

    const ReportInput &m_in;
    ReportDocument *m_doc = nullptr;
    ReportError m_error;
    QHash<const ReportItem *, int> m_columns;
    QHash<const ReportItem *, QList<int>> m_moreColumns;
    QHash<const ReportItem *, int> m_fonts;
    QHash<const ReportItemStyle *, int> m_styleColumns;
    QHash<const ReportItemStyle *, int> m_styleFonts;
    std::vector<std::optional<QFontMetricsF>> m_metrics; // per font, at the PDF's resolution
    QImage m_measureDevice;
    std::vector<int> m_groupColumns;
    QHash<int, Prefix> m_prefixes;
    QHash<QString, std::shared_ptr<const std::vector<QRectF>>> m_barcodes;
    QHash<QString, QImage> m_pictures;
    QHash<QString, std::shared_ptr<const ReportRichText>> m_richTexts; // by value, width and font
    QHash<std::pair<QString, double>, QString> m_numberTexts;          // by picture and value

    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_footerTop = 0;
    qreal m_bodyTop = 0; // below the headers of the page
    qreal m_y = 0;
    bool m_contentOnPage = false;
    int m_rowsOnPage = 0; // detail rows on the current page
    int m_lastRow = -1;
    int m_runStart = 0; // index of the first page that the current page numbers count from
    std::size_t m_itemsPerPage = 0;
    std::vector<int> m_groupStart;
    struct WholeKey
    {
        const ReportBand *band = nullptr;
        int row = 0, first = 0, end = 0, runningFirst = 0, runningEnd = 0;
        bool operator==(const WholeKey &) const = default;
    };
    std::optional<std::pair<WholeKey, Growth>> m_whole; // the last row laid out whole
    // Where each open group ends, found once when it starts: a header repeated on each of a long
    // group's pages does not look for it again.
    std::vector<int> m_groupEnd;
};

} // namespace orvane
