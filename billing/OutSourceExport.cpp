// The outside laboratory's sheet.
#include "OutSourceExport.h"

#include "core/DateFormat.h"

namespace orvane {

// Lays out one laboratory's tests from top to bottom: name and period, headings in row 4, one line
// per test from row 5, then the count and the sum. Formatting comes last because its range depends
// on the number of tests. The sheet is only built here; saving it is left to the caller.
SpreadsheetWriter OutSourceExport::sheet(const QString &labName, const QDate &from, const QDate &to,
                                         const QList<OutSourceExportRow> &rows)
{
    SpreadsheetWriter s;
    s.setText(2, 1, labName);
    s.setText(3, 1,
              QStringLiteral(" From : ") + formatShortDate(from) + QStringLiteral(" To : ") +
                  formatShortDate(to));
    const QStringList headings{QStringLiteral("Sr. No."),      QStringLiteral("Lab No"),
                               QStringLiteral("Patient Name"), QStringLiteral("Sample Date"),
                               QStringLiteral("Test Name"),    QStringLiteral("Rate")};
    for (int c = 0; c < headings.size(); ++c)
        s.setText(4, c + 1, headings[c]);
    double total = 0;
    int row = 5;
    for (const OutSourceExportRow &r : rows) {
        // Row 5 gets serial number 1.
        s.setNumber(row, 1, row - 4);
        s.setText(row, 2, r.labNo);
        s.setText(row, 3, r.patientName);
        // An invalid date leaves its cell empty.
        if (r.sampleDate.isValid())
            s.setDate(row, 4, r.sampleDate);
        s.setText(row, 5, r.testName);
        s.setNumber(row, 6, r.rate);
        total += r.rate;
        ++row;
    }
    const int n = int(rows.size());
    // Three tests fill rows 5 to 7, row 8 stays blank, and the count and sum land in rows 9 and
    // 10.
    s.setText(n + 6, 5, QStringLiteral("Total Test:"));
    s.setNumber(n + 6, 6, n);
    s.setText(n + 7, 5, QStringLiteral("Total Amount:"));
    s.setNumber(n + 7, 6, total);

    s.setBold(2, 1, n + 7, 7);
    s.setBorders(4, 1, n + 7, 7);
    const double widths[] = {7, 10, 13, 15, 25, 10};
    for (int c = 0; c < 6; ++c)
        s.setColumnWidth(c + 1, widths[c]);
    // B and F keep the general alignment, which is every cell's own.
    s.setColumnFormat(4, QStringLiteral("dd-mmm-yyyy"));
    return s;
}

} // namespace orvane
