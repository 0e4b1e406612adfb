// A widget that shows the rendered pages of a report, with paging and zoom.
#pragma once

#include "platform/report/ReportError.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QComboBox;

namespace orvane {

class Report;

class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);

    // The report stays the caller's; it must outlive the widget or be replaced first.
    ReportError setReport(Report *report);
    Report *report() const { return m_report; }
    // Lays the report out again after the caller changed it (printer set-up, paper).
    ReportError refresh();

    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_page; } // 0-based
    qreal zoom() const { return m_zoom; }      // 1.0 = actual size

public slots:
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(m_pageCount - 1); }
    void setZoom(qreal zoom);
    void zoomIn() { setZoom(m_zoom * 1.25); }
    void zoomOut() { setZoom(m_zoom / 1.25); }
    void fitWidth();

signals:
    void currentPageChanged(int page);
    void zoomChanged(qreal zoom);

private:
    void showPage();
    void updateControls();
    void showZoom();

    Report *m_report = nullptr;
    int m_pageCount = 0;
    int m_page = 0;
    qreal m_zoom = 1.0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
};

} // namespace orvane
