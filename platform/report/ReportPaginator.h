// Lays the bands of a layout out over the bound rows, page by page.
#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTable.h"

#include <QDateTime>
#include <QHash>
#include <QPageSize>
#include <QStringList>

#include <array>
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
    qreal topMargin = 0; // points
    qreal bottomMargin = 0;
    QDateTime printTime;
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

    ReportError resolve(const ReportBand &band);
    int fontIndex(const QFont &font);
    QString itemText(const ReportItem &item, int row, Range range);
    QString valueText(const ReportItem &item, int row, Range range);
    QString columnText(const ReportItem &item, int row);
    QString totalText(const ReportItem &item, Range range);
    const Prefix &prefix(int column);
    void emitBand(const ReportBand &band, qreal x, qreal y, int row, Range range, Range running);

    void startPage(int row, int continuingLevels);
    void finishPage(int row);
    void place(const ReportBand &band, int row, Range range, Range running, int openLevels);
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
    std::vector<int> m_groupColumns;
    QHash<int, Prefix> m_prefixes;
    QHash<QString, std::shared_ptr<const std::vector<QRectF>>> m_barcodes;
    QHash<QString, QImage> m_pictures;

    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_footerTop = 0;
    qreal m_y = 0;
    bool m_contentOnPage = false;
    int m_lastRow = -1;
    std::vector<int> m_groupStart;
};

} // namespace orvane
