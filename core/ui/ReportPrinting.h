// One report printed the way every report of the program is: opened from the report folder,
// the company header bound, paper and margins of its kind, then previewed, printed or exported.
#pragma once

#include "core/ReportPrintingRules.h"
#include "platform/report/Report.h"
#include "platform/report/print/ReportPrinter.h"

#include <QSet>
#include <QString>
#include <QVariantList>

class QSqlQuery;
class QWidget;

namespace orvane {

// Usage:
//     ReportPrinting job(QStringLiteral("rptEmployees.rpt"), ReportKind::Register);
//     job.bindQuery(1, DataConnectionName, SomeStore::reportSql(), {value});
//     job.preview(this);   // or job.print(copies), job.exportPdf(file)
// The hourglass shows from construction until the output. The first failure is shown through
// the message seam with its description and abandons the job: later steps do nothing and
// return false, so a caller needs no checks of its own.
class ReportPrinting
{
public:
    enum class CompanyHeader { Bound, None };
    enum class EmptyRows { Allowed, Refused }; // Refused: "No Data In Report", nothing printed

    ReportPrinting(const QString &fileName, ReportKind kind, CompanyHeader company = CompanyHeader::Bound);
    // Pointer back to the default; closes the data or report connection it read on.
    ~ReportPrinting();
    ReportPrinting(const ReportPrinting &) = delete;
    ReportPrinting &operator=(const ReportPrinting &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &message() const { return m_error; }
    Report &report() { return m_report; }
    const ReportPrinter &printer() const { return m_printer; }

    // Runs a statement on a named connection, every value bound, and binds its rows as table 1..3.
    bool bindQuery(int table, const QString &connectionName, const QString &sql,
                   const QVariantList &values = {}, EmptyRows empty = EmptyRows::Allowed);
    bool bindQuery(int table, QSqlQuery &query, EmptyRows empty = EmptyRows::Allowed);
    bool bindRows(int table, const ReportTable &rows, EmptyRows empty = EmptyRows::Allowed);
    // The value prints as given, quotes included.
    bool setFormula(const QString &name, const QString &value);
    void setTitle(const QString &title);
    // The installed printer of that device name (case-insensitive, the first in the system's
    // order); when none is installed the default printer stays and nothing is said.
    bool usePrinter(const QString &deviceName);

    // The report window, modal; returns when it is closed.
    bool preview(QWidget *parent = nullptr);
    // A report window of its own, shown without waiting; the report moves into it and goes when it
    // is closed, so several can stand side by side. The job has no report afterwards.
    bool previewWithoutWaiting(QWidget *parent = nullptr);
    // On the chosen printer, without a dialog.
    bool print(int copies = 1);
    bool exportPdf(const QString &fileName);

private:
    bool fail(const QString &message);
    bool check(const ReportError &error) { return error.ok() || fail(error.message()); }
    void restoreCursor();

    Report m_report;
    ReportPrinter m_printer;
    QString m_error;
    bool m_cursor = false;
    QSet<QString> m_connections;
};

} // namespace orvane
