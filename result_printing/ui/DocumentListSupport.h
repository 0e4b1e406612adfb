// What the document lists share: row colours, grid widths, their buttons, the print and preview
// of a row's document, the Delete key, the hourglass.
#pragma once

#include "WordReportSteps.h"
#include "result_printing/DocumentListStore.h"

#include <QColor>

class QEvent;
class QLabel;
class QObject;
class QPalette;
class QProgressBar;
class QPushButton;
class QTableView;
class QWidget;

namespace orvane {

class DocumentGridModel;

// The Word engine's progress bar and its "Please wait word processing ..." label, hidden.
void prepareWordProgress(QLabel *label, QProgressBar *bar);

// A command button of a list, named and with its tooltip.
QPushButton *listButton(QWidget *parent, const char *name, const QString &caption, const QString &tip);

// Green when complete, the tooltip colour without any value, the window colour otherwise.
QColor documentColour(DocumentState state, const QPalette &palette);

// A column's width in characters of the grid's font; 0 hides it.
void setColumnWidthChars(QTableView *grid, int column, double chars);
// The common set-up of a document grid: whole rows selected, nothing edited in place.
void prepareDocumentGrid(QTableView *grid);
// The grid's active row (0-based); -1 when there is none.
int activeRow(const QTableView *grid);

// X-ray, sonography and histopathology documents have Word reports.
bool isWordDocumentType(const QString &type);

// The Delete key of a document grid: after the question, the document's Word report files go
// (its own names only, so the next print builds the report afresh); the rows stay.
void deleteWordReports(const QString &type, qint64 documentId);
// Whether `event` is the Delete key pressed on `grid`.
bool isDeleteKeyOn(const QTableView *grid, const QObject *watched, const QEvent *event);
// The same for the grid's active row, its type and document id read from the given columns.
void deleteWordReportsOfRow(const QTableView *grid, const DocumentGridModel *model, int typeColumn,
                            int idColumn);

// The Word steps for one document, counted once the viewer had the report. False when the steps
// stopped or the count failed; either has been said.
bool runCountedWordReport(WordReportSteps &steps, qint32 documentId, const QString &printFormat,
                          WordViewer viewer);
// Print or Print Preview of one listed document, counted: X, S and H through the Word steps, any
// other type on its layout with every line. `missingFile` begins the message on a missing layout.
void printOrPreviewDocument(WordReportSteps &steps, qint32 documentId, const QString &type,
                            const QString &printFormat, bool preview, const QString &missingFile,
                            QWidget *parent);

// The hourglass from construction to the end of the scope (or until a chooser took it away).
class HourGlass
{
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;
};

} // namespace orvane
