// The preview: one page image at a time, drawn by the report engine at the zoom's resolution.
#include "platform/report/ui/ReportPreview.h"

#include "platform/report/Report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Shows a single page of a report as an image, with buttons for paging and a box for the zoom.
// setReport and refresh have the report rendered and store its page count; the paging and zoom
// slots change only m_page or m_zoom. These paths meet in showPage, which draws the page image
// anew and then brings the buttons, the page label and the zoom box up to date. The report has to
// be rendered before a page image is asked for, and a page count of zero stands for nothing to
// show.
constexpr qreal minZoom = 0.1;
constexpr qreal maxZoom = 8.0;

} // namespace

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent)
{
    auto *bar = new QHBoxLayout;
    auto button = [this, bar](const QString &text, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    m_first = button(QStringLiteral("|<"), tr("First page"));
    m_previous = button(QStringLiteral("<"), tr("Previous page"));
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    m_next = button(QStringLiteral(">"), tr("Next page"));
    m_last = button(QStringLiteral(">|"), tr("Last page"));
    auto *zoomOutButton = button(QStringLiteral("-"), tr("Zoom out"));
    m_zoomBox = new QComboBox(this);
    // Each entry carries its factor as data, 1.5 for 150%. The 0.0 of the page width entry marks
    // it as no fixed zoom, which the handler below and showZoom both test for.
    for (int percent : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    m_zoomBox->addItem(tr("Page width"), 0.0);
    bar->addWidget(m_zoomBox);
    auto *zoomInButton = button(QStringLiteral("+"), tr("Zoom in"));
    bar->addStretch();

    m_pageView = new QLabel;
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_pageView);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, &ReportPreview::firstPage);
    connect(m_previous, &QToolButton::clicked, this, &ReportPreview::previousPage);
    connect(m_next, &QToolButton::clicked, this, &ReportPreview::nextPage);
    connect(m_last, &QToolButton::clicked, this, &ReportPreview::lastPage);
    connect(zoomInButton, &QToolButton::clicked, this, &ReportPreview::zoomIn);
    connect(zoomOutButton, &QToolButton::clicked, this, &ReportPreview::zoomOut);
    // activated comes only from a choice by the user, so showZoom can move the box without setting
    // the zoom again.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const qreal z = m_zoomBox->itemData(index).toDouble();
        if (z > 0)
            setZoom(z);
        else
            fitWidth();
        showZoom(); // also when the choice left the zoom as it was
    });
    updateControls();
}

ReportError ReportPreview::setReport(Report *report)
{
    m_report = report;
    m_page = 0;
    return refresh();
}

ReportError ReportPreview::refresh()
{
    ReportError error;
    // The count stays zero when rendering fails, so showPage draws no page and the caller gets the
    // error.
    m_pageCount = 0;
    if (m_report) {
        error = m_report->render();
        if (error.ok())
            m_pageCount = m_report->pageCount();
    }
    // A report that shrank from seven pages to three moves page index 6 to 2. The inner max keeps
    // the upper bound at 0 when there are no pages, as clamp needs bounds in order.
    m_page = std::clamp(m_page, 0, std::max(0, m_pageCount - 1));
    showPage();
    return error;
}

void ReportPreview::setCurrentPage(int page)
{
    // The paging slots rely on this clamp: previousPage on the first page passes -1, which becomes
    // 0 and ends at the comparison below.
    page = std::clamp(page, 0, std::max(0, m_pageCount - 1));
    if (page == m_page)
        return;
    m_page = page;
    showPage();
    m_scroll->verticalScrollBar()->setValue(0);
    emit currentPageChanged(m_page);
}

void ReportPreview::setZoom(qreal zoom)
{
    // At the upper limit zoomIn asks for 8 * 1.25 = 10, gets 8 again and returns without a new
    // image or signal.
    zoom = std::clamp(zoom, minZoom, maxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    showPage();
    emit zoomChanged(m_zoom);
}

void ReportPreview::fitWidth()
{
    if (!m_report || m_pageCount == 0)
        return;
    // The page's width in pixels at zoom 1: 600 points at 96 dpi are 800 pixels, so 1000 available
    // pixels give a zoom of 1.25. The result is an ordinary zoom and does not follow a later
    // change of the widget's size.
    const qreal pageWidthPx = m_report->pageSizePoints().width() * logicalDpiX() / 72.0;
    const int available = m_scroll->viewport()->width() - 16;
    if (pageWidthPx > 0 && available > 0)
        setZoom(available / pageWidthPx);
}

void ReportPreview::showPage()
{
    if (!m_report || m_pageCount == 0) {
        m_pageView->setPixmap(QPixmap());
        m_pageView->setText(m_report ? tr("The report has no pages.") : QString());
        updateControls();
        return;
    }
    // Rendered at the screen's resolution times the zoom, so text stays sharp at every zoom.
    const qreal ratio = devicePixelRatioF();
    // With a ratio of 2, 96 dpi and zoom 1 the image is made at 192 dpi; setting the ratio on it
    // makes the label show it at half its pixel size, which is the wanted size on screen.
    QImage image = m_report->pageImage(m_page, logicalDpiX() * m_zoom * ratio);
    image.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(QPixmap::fromImage(image));
    updateControls();
}

void ReportPreview::updateControls()
{
    const bool any = m_pageCount > 0;
    m_first->setEnabled(any && m_page > 0);
    m_previous->setEnabled(any && m_page > 0);
    m_next->setEnabled(any && m_page < m_pageCount - 1);
    m_last->setEnabled(any && m_page < m_pageCount - 1);
    m_pageLabel->setText(any ? tr("Page %1 of %2").arg(m_page + 1).arg(m_pageCount) : QString());
    showZoom();
}

void ReportPreview::showZoom()
{
    // The box shows the zoom in effect. A zoom that no entry offers (after zooming in or out, or
    // fitting the page width) gets an entry of its own among the others, replaced at the next change.
    constexpr int ownEntry = Qt::UserRole + 1;
    const int percent = qRound(m_zoom * 100);
    auto shows = [this, percent](int index) {
        const qreal z = m_zoomBox->itemData(index).toDouble();
        return z > 0 && qRound(z * 100) == percent;
    };
    // Counting down keeps the indexes still to be visited valid after a removal.
    for (int i = m_zoomBox->count() - 1; i >= 0; --i)
        if (m_zoomBox->itemData(i, ownEntry).toBool() && !(i == m_zoomBox->currentIndex() && shows(i)))
            m_zoomBox->removeItem(i);
    if (m_zoomBox->currentIndex() >= 0 && shows(m_zoomBox->currentIndex()))
        return;
    int at = 0;
    for (; at < m_zoomBox->count(); ++at) {
        const qreal offered = m_zoomBox->itemData(at).toDouble();
        if (offered <= 0) // "Page width" stays last
            break;
        if (shows(at)) {
            m_zoomBox->setCurrentIndex(at);
            return;
        }
        if (qRound(offered * 100) > percent)
            break;
    }
    // Zooming in from 125% gives 156%, which goes between 150% and 200%. The data holds the exact
    // factor 1.5625, so choosing the entry again does not round the zoom.
    m_zoomBox->insertItem(at, QStringLiteral("%1%").arg(percent), m_zoom);
    m_zoomBox->setItemData(at, true, ownEntry);
    m_zoomBox->setCurrentIndex(at);
}

} // namespace orvane
