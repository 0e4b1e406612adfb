// What the document lists share.
#include "DocumentListSupport.h"

#include "DocumentGridModel.h"
#include "ResultReportPrinting.h"
#include "core/ui/Seams.h"
#include "result_printing/ResultReportStore.h"
#include "result_printing/WordReportFiles.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace orvane {

// Holds the set-up and the row actions that document lists have in common. A row's type decides
// its path: X, S and H go through the Word steps and are counted here, and other types go to
// PrintResultDocument with the options filled in. For the Delete key, a list first tests the event
// with isDeleteKeyOn and then calls deleteWordReportsOfRow, which reads type and id from the
// active row and leaves the question and the removal to deleteWordReports.
void prepareWordProgress(QLabel *label, QProgressBar *bar)
{
    label->setObjectName(QStringLiteral("lblPrinting2"));
    label->setText(QStringLiteral("Please wait word processing in progress .................."));
    label->hide();
    bar->setObjectName(QStringLiteral("prgBar"));
    bar->setRange(0, 100);
    bar->setValue(0);
}

QPushButton *listButton(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    return b;
}

QColor documentColour(DocumentState state, const QPalette &palette)
{
    // Green is a fixed colour, while the other two come from the palette passed in and follow its
    // theme. InProgress leaves the switch for the base colour below.
    switch (state) {
    case DocumentState::Complete:
        return QColor(0, 255, 0);
    case DocumentState::WithoutValue:
        return palette.color(QPalette::ToolTipBase);
    case DocumentState::InProgress:
        break;
    }
    return palette.color(QPalette::Base);
}

void setColumnWidthChars(QTableView *grid, int column, double chars)
{
    if (chars <= 0) {
        // A hidden column stays hidden when a positive width is set later, because nothing here
        // shows it again.
        grid->setColumnHidden(column, true);
        return;
    }
    // With an average character 7 pixels wide, 10 characters give 10 * 7 + 8 = 78 pixels.
    grid->setColumnWidth(column, int(chars * grid->fontMetrics().averageCharWidth() + 8));
}

void prepareDocumentGrid(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then moves on to the next control instead of from cell to cell.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    // Every row gets one fixed height derived from the font, so no row has to be measured by its
    // contents.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
}

int activeRow(const QTableView *grid)
{
    // This is the current cell's row, which Qt tracks separately from the selection.
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool isWordDocumentType(const QString &type)
{
    // The match is exact: "x" or "X " does not count as a Word type.
    return type == u"X" || type == u"S" || type == u"H";
}

void deleteWordReports(const QString &type, qint64 documentId)
{
    // The type is checked before the question, so the user is never asked about a document whose
    // reports cannot be deleted here.
    if (!isWordDocumentType(type)) {
        showMessage(QStringLiteral("Not Allowed here,Allowed for XRay and Sono Test Only"));
        return;
    }
    if (showMessage(QStringLiteral("Do you Want to delete Test Report"), QMessageBox::Yes | QMessageBox::No,
                    MessageIcon::Information) != QMessageBox::Yes)
        return;
    // A file that merely begins with the document's number belongs to another document.
    for (const QString &file : WordReportFiles::reportsOf(documentId)) {
        QFile report(file);
        // The first file that cannot be removed ends the run with its error; files removed before
        // it stay removed.
        if (!report.remove()) {
            showMessage(report.errorString());
            return;
        }
    }
    showMessage(QStringLiteral("XRay and Sono Test Files Deleted successfuly"));
}

bool isDeleteKeyOn(const QTableView *grid, const QObject *watched, const QEvent *event)
{
    // The event type is tested before the cast, as only a key event may be read as a QKeyEvent.
    return watched == grid && event->type() == QEvent::KeyPress &&
           static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Delete;
}

void deleteWordReportsOfRow(const QTableView *grid, const DocumentGridModel *model, int typeColumn,
                            int idColumn)
{
    // Without an active row the row is -1 and text() returns empty texts. The empty type is then
    // refused by deleteWordReports, so the id 0 made from the empty text is never used.
    const int row = activeRow(grid);
    deleteWordReports(model->text(row, typeColumn), model->text(row, idColumn).toLongLong());
}

bool runCountedWordReport(WordReportSteps &steps, qint32 documentId, const QString &printFormat,
                          WordViewer viewer)
{
    if (!steps.run(documentId, printFormat, viewer))
        return false;
    // Counted once Writer, the preview or the printer has the report, not before.
    if (const Result<> o = CountPrint(documentId); !o) {
        showMessage(o.message());
        // False here means that the count failed, although the report has already reached its
        // viewer.
        return false;
    }
    return true;
}

void printOrPreviewDocument(WordReportSteps &steps, qint32 documentId, const QString &type,
                            const QString &printFormat, bool preview, const QString &missingFile,
                            QWidget *parent)
{
    // The report routine and the Word engine show the hourglass themselves, and take it away
    // before their windows.
    if (isWordDocumentType(type)) {
        // The result can be dropped, since a failure has already been reported to the user by
        // then.
        runCountedWordReport(steps, documentId, printFormat,
                             preview ? WordViewer::Preview : WordViewer::Print);
        return;
    }
    ResultPrintOptions options;
    options.lines = ResultLines::All;
    options.output = preview ? ResultOutput::Preview : ResultOutput::Print;
    options.histogram = true;
    options.counted = true;
    options.missingFile = missingFile;
    options.parent = parent;
    PrintResultDocument(documentId, printFormat, options).ignore(); // it has told the user
}

HourGlass::HourGlass()
{
    // Qt keeps override cursors on a stack, so each HourGlass adds one entry and its destructor
    // takes at most one off.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourGlass::~HourGlass()
{
    // The cursor may have been taken away before the scope ends, and then there is nothing left to
    // restore.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace orvane
