// The quick window's print run.
#include "QuickReportPrinting.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/Seams.h"
#include "registration/PathologyResultStore.h"

#include <QCoreApplication>

namespace orvane {

namespace {

// Prints or previews one patient's result documents through two routines handed over beforehand.
// Both sit in one shared holder, which registration fills and each run reads, so a run without
// them is refused with a message. A run reads the documents of the login's working period, prints
// the ordinary ones one by one, and gathers those of type B for a single combined report at the
// end. The returned run lists what became of the documents.
QuickReportRoutines &routines()
{
    static QuickReportRoutines registered;
    return registered;
}

// The document named in the missing-file message, before the file's own words.
QString missingFileStart(const PrintRunDocument &d)
{
    return QStringLiteral("%1 (Lab No %2, document %3): The File ")
        .arg(d.testName, d.labNo)
        .arg(d.documentId);
}

} // namespace

void registerQuickReportRoutines(QuickReportRoutines r)
{
    routines() = std::move(r);
}

bool areQuickReportRoutinesAvailable()
{
    return routines().printDocument && routines().printBioChem;
}

Result<QuickPrintRun> printPatientReports(qint32 patientId, bool preview, QWidget *parent)
{
    if (!areQuickReportRoutinesAvailable()) {
        const QString message = QStringLiteral("Printing of result reports is not available.");
        showMessage(message);
        return Result<QuickPrintRun>::refused(message);
    }
    const LoginState &login = loginState();
    const Result<QList<PrintRunDocument>> documents = withData(
        [&](QSqlDatabase db) {
            return PathologyResultStore(db).printRunDocuments(patientId, login.gFromDate, login.gToDate);
        },
        AfterData::LeaveOpen);
    if (!documents) {
        showMessage(documents.message());
        return documents.outcome();
    }

    QuickPrintRun run;
    for (const PrintRunDocument &d : documents.value()) {
        QCoreApplication::processEvents();
        // Type B documents are only collected here: with 4 and 9 holding values and 6 none,
        // bioChem becomes 4, 9, skipped gets 6, and one report covers the first two.
        if (d.testType == QLatin1String("B")) {
            if (d.hasValues)
                run.bioChem << d.documentId;
            else
                run.skipped << d.documentId;
            continue;
        }
        if (!d.hasValues) {
            run.skipped << d.documentId;
            continue;
        }
        QuickReportRequest request{preview, missingFileStart(d), parent};
        const Result<QuickReportOutcome> printed =
            routines().printDocument(d.documentId, d.printFormat, request);
        // Tested before the general failure below, so that a missing layout costs one document and
        // not the whole run.
        if (printed.isRefused()) {
            run.missing << d.documentId; // said already; the next document may well print
            continue;
        }
        // Any other failure ends the run before the combined report, and the caller gets the
        // failure instead of the lists.
        if (!printed)
            return printed.outcome();
        if (printed.value() == QuickReportOutcome::Done)
            run.printed << d.documentId;
        else
            run.skipped << d.documentId;
    }
    if (!run.bioChem.isEmpty()) {
        QuickReportRequest request{preview, QStringLiteral("The File "), parent};
        const Result<QuickReportOutcome> printed = routines().printBioChem(run.bioChem, request);
        if (printed.isRefused())
            run.missing << run.bioChem;
        else if (!printed)
            return printed.outcome();
    }
    return run;
}

} // namespace orvane
