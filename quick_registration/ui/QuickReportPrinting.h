// The quick window's print run over a patient's result documents of the working period. The
// reports themselves are printed by the result report printing, which comes after registration:
// it registers its two routines once at start-up, and the run calls them.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace orvane {

enum class QuickReportOutcome {
    Done,           // printed or shown
    NothingToPrint, // no line with a value
};

struct QuickReportRequest
{
    bool preview = false; // each report in a window of its own, shown without waiting
    // The start of the message on a missing layout file, naming the document.
    QString missingFile;
    QWidget *parent = nullptr;
};

struct QuickReportRoutines
{
    // One document on the layout of its print format, with only its valued lines; never counted.
    // The routine shows its failures itself, a missing layout as missingFile + "<path> Does not
    // exists"; refused means that file is missing.
    std::function<Result<QuickReportOutcome>(qint32 documentId, const QString &printFormat,
                                             const QuickReportRequest &request)>
        printDocument;
    // The biochemistry documents together on one report; the same rules.
    std::function<Result<QuickReportOutcome>(const QList<qint32> &documentIds,
                                             const QuickReportRequest &request)>
        printBioChem;
};

// Registering again replaces the routines; empty ones take them away (tests).
void registerQuickReportRoutines(QuickReportRoutines routines);
bool areQuickReportRoutinesAvailable();

// What one run came to.
struct QuickPrintRun
{
    QList<qint32> printed; // documents printed or shown on their own, in order
    QList<qint32> bioChem; // documents handed to the combined report
    QList<qint32> skipped; // documents without any value, never opened
    QList<qint32> missing; // documents whose layout file is missing
};

// Prints or previews the reports of the patient's documents dated in the working period, by test
// name: a document without any value is passed over before its layout is looked for; a missing
// layout is reported naming the document, and the run goes on with the next one; the
// biochemistry documents go together on one report at the end. Stops at the first other failure
// (shown). No print count changes.
Result<QuickPrintRun> printPatientReports(qint32 patientId, bool preview, QWidget *parent);

} // namespace orvane
