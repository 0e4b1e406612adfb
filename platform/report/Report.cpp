// Binding, settings and the outputs (pages for the preview and for a printer, a PDF file) of a report.
#include "platform/report/Report.h"

#include "platform/report/ReportLayoutReader.h"
#include "platform/report/ReportPageFit.h"
#include "platform/report/ReportPaginator.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/WindowsPaperSize.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>

namespace orvane {

namespace {

// A twip is a twentieth of a point, so 1440 twips make 72 points, one inch.
constexpr qreal pointsPerTwip = 1.0 / 20.0;
constexpr int pdfResolution = 1200;

} // namespace

Report::Report() = default;
Report::~Report() = default;
Report::Report(Report &&) noexcept = default;
Report &Report::operator=(Report &&) noexcept = default;

// The report is reset before the file is read, so a failed open keeps nothing of the earlier
// layout, tables or settings.
ReportError Report::open(const QString &path)
{
    *this = Report();
    ReportLayout layout;
    if (ReportError e = ReportLayoutReader::readFile(path, &layout); !e.ok())
        return e;
    setLayout(std::move(layout), path);
    return {};
}

// Everything bound or set earlier is dropped here, so tables, formulas, parameters and margins
// have to be given after this call. The formula values start as the layout's defaults, in the
// order of its formula names. Each parameter name gets one null text, and setParameter takes its
// upper limit from that list.
void Report::setLayout(ReportLayout layout, const QString &path)
{
    *this = Report();
    m_layout = std::move(layout);
    m_path = path;
    m_open = true;
    m_formulaValues = m_layout.formulaDefaults;
    for (qsizetype i = 0; i < m_layout.parameterNames.size(); ++i)
        m_parameterValues << QString();
}

void Report::discardSavedData()
{
    // Nothing to do: a layout never carries rows, and some callers call this after binding.
}

// Letter case is ignored and the first match wins. The 0 returned for an unknown name lies outside
// the valid numbers 1 to 3, but callers test `error` instead.
int Report::tableNumber(const QString &name, ReportError *error) const
{
    for (const ReportTableInfo &info : m_layout.tables)
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return info.number;
    *error = ReportError(ReportError::Kind::UnknownTable,
                         QStringLiteral("The report %1 has no table named %2").arg(m_path, name));
    return 0;
}

ReportError Report::setDataSource(const ReportTable &table, int number)
{
    if (number < 1 || number > 3)
        return ReportError(ReportError::Kind::UnknownTable,
                           QStringLiteral("Table number %1 is not 1, 2 or 3").arg(number));
    // Table numbers count from 1, so table 3 is kept in slot 2. As in the other setters,
    // invalidate() follows the change, because render() returns early while a document is held.
    m_tables[std::size_t(number - 1)] = table;
    invalidate();
    return {};
}

ReportError Report::setDataSource(const ReportTable &table, const QString &name)
{
    ReportError error;
    const int number = tableNumber(name, &error);
    return error.ok() ? setDataSource(table, number) : error;
}

ReportError Report::setDataSource(QSqlQuery &query, int number)
{
    ReportError error;
    ReportTable table = ReportTable::fromQuery(query, &error);
    return error.ok() ? setDataSource(table, number) : error;
}

ReportError Report::setDataSource(QSqlQuery &query, const QString &name)
{
    ReportError error;
    // The name is resolved before the query is read, so an unknown name fails without consuming
    // any rows.
    const int number = tableNumber(name, &error);
    return error.ok() ? setDataSource(query, number) : error;
}

ReportError Report::setFormula(const QString &name, const QString &value)
{
    // Formula names must match in letter case too, unlike table names. The index found also serves
    // for m_formulaValues, which runs parallel to the names.
    const qsizetype i = m_layout.formulaNames.indexOf(name);
    if (i < 0)
        return ReportError(ReportError::Kind::UnknownFormula,
                           QStringLiteral("The report %1 has no formula field %2").arg(m_path, name));
    m_formulaValues[i] = value;
    invalidate();
    return {};
}

ReportError Report::setParameter(int index, const QString &value)
{
    // Parameters are numbered from 1: with two of them, 1 and 2 are accepted, and 2 sets the
    // second entry.
    if (index < 1 || index > m_parameterValues.size())
        return ReportError(ReportError::Kind::UnknownParameter,
                           QStringLiteral("The report %1 has no parameter field %2").arg(m_path).arg(index));
    m_parameterValues[index - 1] = value;
    invalidate();
    return {};
}

void Report::setTitle(const QString &title)
{
    m_title = title;
    // The flag is separate from the text, so that a title set to empty still replaces the layout's
    // own.
    m_titleSet = true;
    invalidate();
}

QString Report::title() const
{
    return m_titleSet ? m_title : m_layout.title;
}

// Code 0 goes back to the layout's paper. An unknown code returns before anything is changed, so
// the earlier paper and a document already rendered both stay.
ReportError Report::setPaperSize(int code)
{
    if (code == 0) {
        m_paper.reset();
    } else {
        const auto size = WindowsPaperSize::pageSize(code);
        if (!size)
            return ReportError(ReportError::Kind::UnknownPaperSize,
                               QStringLiteral("Paper size %1 is not a paper code 0 to 41").arg(code));
        m_paper = *size;
    }
    invalidate();
    return {};
}

void Report::setTopMargin(qint32 twips)
{
    // A negative margin becomes 0. A margin set to 0 still overrides the layout's, since render()
    // tests whether one was set and not its size.
    m_topMargin = std::max(0, twips) * pointsPerTwip;
    invalidate();
}

void Report::setBottomMargin(qint32 twips)
{
    m_bottomMargin = std::max(0, twips) * pointsPerTwip;
    invalidate();
}

void Report::setPrintTime(const QDateTime &time)
{
    m_printTime = time;
    invalidate();
}

// Pages are built on first need and kept: the outputs all come through here, and a second call
// without a change in between returns at once. A failure stores no document, so the next call
// tries again.
ReportError Report::render()
{
    if (!m_open)
        return ReportError(ReportError::Kind::FileCannotBeOpened, QStringLiteral("No report file is open"));
    if (m_document)
        return {};
    ReportInput in;
    in.layout = &m_layout;
    // The input points at the layout and the tables instead of copying them, so they must stay
    // unchanged while the paginator runs.
    for (std::size_t i = 0; i < 3; ++i)
        in.tables[i] = &m_tables[i];
    in.formulaValues = m_formulaValues;
    in.parameterValues = m_parameterValues;
    in.title = title();
    in.pageSize = m_paper.value_or(m_layout.pageSize);
    in.orientation = m_layout.orientation;
    // Without a set print time, the clock is read once per rendering, so repeated outputs of the
    // same document share one time.
    in.printTime = m_printTime.isValid() ? m_printTime : QDateTime::currentDateTime();
    const ReportPageFit fit = ReportPageFit::of(
        m_layout, ReportPageFit::paperWidth(in.pageSize, in.orientation), in.pageSize.name(), m_path);
    if (!fit.refusal.isEmpty())
        return ReportError(ReportError::Kind::PaperTooNarrow, fit.refusal);
    in.scale = fit.scale;
    // The program's margins are the paper's; the layout's own shrink with it.
    in.topMargin = m_topMargin ? *m_topMargin / fit.scale : m_layout.topMargin;
    // Dividing by the scale cancels the later shrinking: at a scale of 0.5, a set margin of 36
    // points goes in as 72 and comes out as 36 on paper.
    in.bottomMargin = m_bottomMargin ? *m_bottomMargin / fit.scale : m_layout.bottomMargin;
    // The document is built aside and moved into the member only on success, so a failed run never
    // leaves half a document to be taken as finished.
    auto document = std::make_unique<ReportDocument>();
    ReportPaginator paginator(in);
    if (ReportError e = paginator.run(document.get()); !e.ok())
        return e;
    m_document = std::move(document);
    return {};
}

// The reason for a failure is lost here; a caller that needs it calls render() itself. The report
// keeps ownership of the document.
const ReportDocument *Report::document()
{
    return render().ok() ? m_document.get() : nullptr;
}

int Report::pageCount()
{
    const ReportDocument *d = document();
    return d ? int(d->pages.size()) : 0;
}

QSizeF Report::pageSizePoints()
{
    const ReportDocument *d = document();
    return d ? d->pageSize : QSizeF();
}

void Report::paintPage(QPainter &painter, int page, qreal dotsPerPoint)
{
    if (const ReportDocument *d = document())
        ReportPainter::paint(painter, *d, page, dotsPerPoint);
}

QImage Report::pageImage(int page, qreal dpi)
{
    const ReportDocument *d = document();
    if (!d || page < 0 || page >= int(d->pages.size()))
        return {};
    // Pixels per point: 96 dpi gives 96 / 72 = 1.33, so a page 600 points wide becomes 800 pixels
    // wide.
    const qreal k = dpi / 72.0;
    QImage image((d->pageSize * k).toSize(), QImage::Format_RGB32);
    // The image's resolution makes fonts come out at their point size.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined contents, so the page is made white before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ReportPainter::paint(painter, *d, page, k);
    return image;
}

ReportError Report::exportPdf(const QString &fileName)
{
    if (ReportError e = render(); !e.ok())
        return e;
    QPdfWriter writer(fileName);
    writer.setResolution(pdfResolution);
    // Resolution and page layout are set before the painter begins, because beginning opens the
    // first page with them.
    writer.setPageLayout(m_document->pageLayout);
    writer.setTitle(title());
    writer.setCreator(QStringLiteral("Orvane"));
    QPainter painter;
    if (!painter.begin(&writer))
        return ReportError(ReportError::Kind::OutputFailed,
                           QStringLiteral("The PDF file %1 cannot be written").arg(fileName));
    // Dots per point, 1200 / 72 = 16.67 at the resolution set above.
    const qreal k = writer.resolution() / 72.0;
    for (int i = 0; i < int(m_document->pages.size()); ++i) {
        // The painter's begin already opened page one, so a report of three pages calls newPage()
        // twice.
        if (i > 0)
            writer.newPage();
        ReportPainter::paint(painter, *m_document, i, k);
    }
    // Ending the painter completes the PDF, so this has to come before the size is checked. A
    // missing file also has size 0 and is reported as a failed output.
    painter.end();
    if (QFileInfo(fileName).size() <= 0)
        return ReportError(ReportError::Kind::OutputFailed,
                           QStringLiteral("The PDF file %1 cannot be written").arg(fileName));
    return {};
}

QPageLayout Report::pageLayout()
{
    // When rendering fails the caller gets a default QPageLayout, which is not valid.
    const ReportDocument *d = document();
    return d ? d->pageLayout : QPageLayout();
}

} // namespace orvane
