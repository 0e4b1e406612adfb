// One report: a layout opened from its file, the data bound to it, and its output.
#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTable.h"

#include <QDateTime>
#include <QImage>
#include <QPageSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QPainter;
class QSqlQuery;

namespace orvane {

class Report
{
public:
    Report();
    ~Report();
    Report(Report &&) noexcept;
    Report &operator=(Report &&) noexcept;

    // The file is read as named: ".rpt" and letter case belong to the name.
    ReportError open(const QString &path);
    // A layout made or changed in memory, taken as if it had been opened from `path`.
    void setLayout(ReportLayout layout, const QString &path);
    bool isOpen() const { return m_open; }
    const QString &fileName() const { return m_path; }
    const ReportLayout &layout() const { return m_layout; }

    // Layouts hold no saved rows, so this keeps what is bound (callers make it before or after binding).
    void discardSavedData();

    ReportError setDataSource(const ReportTable &table, int tableNumber = 1);
    ReportError setDataSource(const ReportTable &table, const QString &tableName);
    ReportError setDataSource(QSqlQuery &query, int tableNumber = 1);
    ReportError setDataSource(QSqlQuery &query, const QString &tableName);

    // The value prints as given: no formula language, quotes stay quotes.
    ReportError setFormula(const QString &name, const QString &value);
    // index 1 is the first parameter field of the layout.
    ReportError setParameter(int index, const QString &value);
    void setTitle(const QString &title);
    QString title() const;

    // Windows paper code 1..41; 0 keeps the layout's own paper.
    ReportError setPaperSize(int windowsPaperCode);
    void setTopMargin(qint32 twips);
    void setBottomMargin(qint32 twips);
    void setPrintTime(const QDateTime &time); // the print date fields; now when never set

    // The page the pages are laid out on. Printing on a printer is print/ReportPrinter's.
    QPageLayout pageLayout();
    ReportError exportPdf(const QString &fileName);

    // Lays the pages out (again, after a change); the preview and every output start here.
    ReportError render();
    int pageCount();
    QSizeF pageSizePoints();
    QImage pageImage(int page, qreal dotsPerInch);
    void paintPage(QPainter &painter, int page, qreal dotsPerPoint);
    const ReportDocument *document();

private:
    int tableNumber(const QString &name, ReportError *error) const;
    void invalidate() { m_document.reset(); }

    bool m_open = false;
    QString m_path;
    ReportLayout m_layout;
    std::array<ReportTable, 3> m_tables;
    QStringList m_formulaValues;
    QStringList m_parameterValues;
    QString m_title;
    bool m_titleSet = false;
    std::optional<QPageSize> m_paper;
    std::optional<qreal> m_topMargin; // points
    std::optional<qreal> m_bottomMargin;
    QDateTime m_printTime;
    std::unique_ptr<ReportDocument> m_document;
};

} // namespace orvane
