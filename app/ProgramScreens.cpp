// The main program's screen tables.
#include "ProgramScreens.h"

#include "billing/ui/BillListScreens.h"
#include "billing/ui/BillingScreens.h"
#include "core/ui/ShellScreens.h"
#include "exchange/ui/ExchangeScreens.h"
#include "masters/ui/MasterScreens.h"
#include "messaging/ui/MessagingScreens.h"
#include "quick_registration/ui/QuickRadiologyPage.h"
#include "quick_registration/ui/QuickRegistrationScreens.h"
#include "quick_registration/ui/QuickReportPrinting.h"
#include "registration/ui/RegistrationScreens.h"
#include "reports/ui/ReportScreens.h"
#include "result_entry/ui/PatientReportPrinting.h"
#include "result_entry/ui/ResultDocumentPrinting.h"
#include "result_entry/ui/ResultEntryScreens.h"
#include "result_printing/ui/PrintRunScreens.h"
#include "result_printing/ui/ResultPrintingScreens.h"
#include "result_printing/ui/ResultReportPrinting.h"

namespace orvane {

namespace {

// The reports of a patient's documents print only their valued lines; a preview does not wait.
ResultPrintOptions valuedLineOptions(bool preview, QWidget *parent)
{
    // Both patientReportOptions and quickOptions start from this, so a change here reaches the
    // reports of both windows. Fields it leaves alone keep the defaults of ResultPrintOptions
    // unless the caller sets them.
    ResultPrintOptions o;
    o.lines = ResultLines::Valued;
    o.output = preview ? ResultOutput::PreviewWithoutWaiting : ResultOutput::Print;
    o.parent = parent;
    return o;
}

// Adds what the request decides about counting and the histogram to the shared options.
// `missingFile` is not carried over here, unlike in quickOptions.
ResultPrintOptions patientReportOptions(const PatientReportRequest &request)
{
    ResultPrintOptions o = valuedLineOptions(request.preview, request.parent);
    o.counted = request.counted;
    o.histogram = request.histogram;
    return o;
}

// Folds the three ways a print can end into two: a failure keeps its own outcome and message, Done
// becomes true, and any other success becomes false. A caller must therefore test the result
// before its value, since false is not an error.
Result<bool> printedOrNot(const Result<ResultPrinted> &printed)
{
    // Has to come first: a failed result holds no value to compare.
    if (!printed)
        return printed.outcome();
    return printed.value() == ResultPrinted::Done;
}

// The quick window's reports are never counted.
ResultPrintOptions quickOptions(const QuickReportRequest &request)
{
    // The histogram choice is not set for these reports and stays at its default.
    ResultPrintOptions options = valuedLineOptions(request.preview, request.parent);
    options.counted = false;
    options.missingFile = request.missingFile;
    return options;
}

// Same folding as printedOrNot, but into the quick window's own enum. Whatever succeeds without
// being Done is told as NothingToPrint, so a further value of ResultPrinted would be told so too
// unless it gets its own case.
Result<QuickReportOutcome> quickOutcome(const Result<ResultPrinted> &printed)
{
    if (!printed)
        return printed.outcome();
    return printed.value() == ResultPrinted::Done ? QuickReportOutcome::Done
                                                  : QuickReportOutcome::NothingToPrint;
}

} // namespace

QuickReportRoutines quickReportRoutines()
{
    // The lambdas capture nothing, so the routines can be copied and kept after this call returns.
    QuickReportRoutines r;
    r.printDocument = [](qint32 documentId, const QString &printFormat, const QuickReportRequest &request) {
        return quickOutcome(PrintResultDocument(documentId, printFormat, quickOptions(request)));
    };
    r.printBioChem = [](const QList<qint32> &documentIds, const QuickReportRequest &request) {
        return quickOutcome(PrintBioChemReport(documentIds, quickOptions(request)));
    };
    return r;
}

const QList<const ScreenTable *> &programScreenTables()
{
    // Built at the first call rather than before main, so it does not depend on the order in which
    // other files' statics are set up. The list holds addresses, not copies: each function named
    // here must return a table that lives as long as the program.
    static const QList<const ScreenTable *> tables{
        &shellScreens(),          &masterScreens(),   &registrationScreens(),      &resultEntryScreens(),
        &resultPrintingScreens(), &printRunScreens(), &quickRegistrationScreens(), &billingScreens(),
        &billListScreens(),       &reportScreens(),   &messagingScreens(),         &exchangeScreens()};
    return tables;
}

void registerProgramScreens()
{
    for (const ScreenTable *table : programScreenTables())
        registerScreens(*table);
    // The result screens print through the result report printing, which comes after them.
    registerPrintResultDocument(&PrintResultDocumentOfItsTest);
    // The two routines are told apart by position only: first the one for a single document with
    // its print format, then the one for a list of documents.
    registerPatientReportRoutines(
        {[](qint32 documentId, const QString &printFormat, const PatientReportRequest &request) {
             return printedOrNot(PrintResultDocument(documentId, printFormat, patientReportOptions(request)));
         },
         [](const QList<qint32> &documentIds, const PatientReportRequest &request) {
             return printedOrNot(PrintBioChemReport(documentIds, patientReportOptions(request)));
         }});
    registerQuickReportRoutines(quickReportRoutines());
    QuickRadiologyPage::registerOnQuickWindow();
}

} // namespace orvane
