// The bill list's spreadsheet.
#include "BillExport.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/Money.h"
#include "core/PatientPrinting.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace orvane {

// Turns the bills ticked in a list into a spreadsheet, in two steps. readLines fetches the rows of
// those bills in batches, folds rows with equal bill columns into one line, and sorts the result.
// sheet then lays the lines out under a title and headings and adds a totals row; it does not
// touch the database and keeps the order it is given.
QString BillExport::sheetTitle(const QString &category)
{
    // Only the first letter counts, in either case, so "xray" and "X" give the same title. An
    // empty category is read as a space and gets the general title.
    switch (category.isEmpty() ? u' ' : category.at(0).toUpper().unicode()) {
    case u'P':
        return QStringLiteral("Pathalogy Patient Bill Details");
    case u'X':
        return QStringLiteral("X - Ray Patient Bill Details");
    case u'S':
        return QStringLiteral("Sonography Patient Bill Details");
    case u'H':
        return QStringLiteral("HistoPathology Patient Bill Details");
    default:
        return QStringLiteral("Patient Bill Details");
    }
}

// Both dates are included. With no ticked bills no statement runs and the list is empty; a failure
// in any batch returns its error and drops the lines gathered so far.
Result<QList<BillSheetLine>> BillExport::readLines(QSqlDatabase db, const QString &category,
                                                   const QDate &from, const QDate &to,
                                                   const QList<TickedBill> &bills)
{
    // One sheet line per group of equal bill columns; the aliases of its rows in line order.
    QList<BillSheetLine> lines;
    // Maps a group's key to its index in lines. It outlives the batch loop, so rows of one group
    // that arrive in different batches still meet in one line.
    QHash<QString, qsizetype> lineOf;
    // What is paid and due on each bill now, as its printed bill states it.
    const BillMoneySql money = billMoneySql(
        QStringLiteral("SUM(COALESCE(B.BillAmt, 0)) OVER (PARTITION BY B.PatientBillDetId, "
                       "B.Bill_no, B.Bill_Date, B.Bill_Category)"),
        QStringLiteral("COALESCE(B.Emergency_Charge, 0)"), QStringLiteral("COALESCE(B.Discount, 0)"));
    for (qsizetype first = 0; first < bills.size(); first += TickedBillsPerStatement) {
        // The upper bound is the day after the last one, compared with <, so a bill stamped 30
        // November at 18:00 is kept when the range ends on 30 November. These three values must
        // come first, as their placeholders stand before the ticked-bill condition in the
        // statement.
        QVariantList values{isoDate(from), isoDate(to.addDays(1)), category};
        const QString condition =
            tickedBillCondition(bills.mid(first, TickedBillsPerStatement), QStringLiteral("B"), &values);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // A statement the database refuses says why, rather than failing again at its execution.
        if (Result<> o = execBound(
                q,
                QStringLiteral(
                    "SELECT B.labno, B.Patientno, B.Patient_id, B.PATIENT_Name, B.Patient_address1, "
                    "B.Patient_Collection_Center, B.Bill_no, B.Bill_Date, B.TotalAmtPaid, B.BillAmt, "
                    "B.Patient_address2, %2, %3 FROM PATIENT_BILL_DETAILS B "
                    "WHERE B.Bill_Date >= ? AND B.Bill_Date < ? AND B.Bill_Category = ? AND %1 "
                    "ORDER BY B.Bill_Id")
                    .arg(condition, money.paid, money.balance),
                values);
            !o)
            return o;

        const Result<> read = forEachRow(q, [&] {
            QStringList group;
            // The key covers columns 0 to 8; the row's own amount and alias stay out, since they
            // differ within a bill. A null becomes \x01 so that it does not group with an empty
            // string.
            for (int c = 0; c <= 8; ++c)
                group << (q.value(c).isNull() ? QStringLiteral("\x01") : q.value(c).toString());
            // The NUL separator keeps neighbouring values apart: "1","23" and "12","3" would
            // otherwise give the same key.
            const QString key = group.join(QChar(0));
            auto it = lineOf.find(key);
            if (it == lineOf.end()) {
                BillSheetLine l;
                l.labNo = q.value(0).toInt();
                l.patientId = q.value(2).toInt();
                l.patientName = q.value(3).toString();
                l.address = q.value(4).toString();
                l.centre = q.value(5).toString();
                l.billNo = q.value(6).toInt();
                l.billDate = QDate::fromString(q.value(7).toString().left(10), Qt::ISODate);
                // Paid and balance are taken from the group's first row and not added up, because
                // they are worked out from the bill's summed amount. For tests of 300 and 200,
                // both rows carry figures based on 500, while amount grows by 300 and then 200.
                l.paid = roundMoney(q.value(11).toDouble());
                l.balance = roundMoney(q.value(12).toDouble());
                it = lineOf.insert(key, lines.size());
                lines << l;
            }
            BillSheetLine &l = lines[*it];
            l.amount += q.value(9).toDouble();
            const QString alias = q.value(10).toString().trimmed();
            if (!alias.isEmpty())
                l.tests += (l.tests.isEmpty() ? QString() : QStringLiteral(",")) + q.value(10).toString();
        });
        if (!read)
            return read;
    }
    // Bill numbers rise, but within one number the higher lab number and then the later date come
    // first: bill 5 with labs 10 and 12 lists 12 before 10. Full ties keep the order they were
    // read in.
    std::stable_sort(lines.begin(), lines.end(), [](const BillSheetLine &a, const BillSheetLine &b) {
        if (a.billNo != b.billNo)
            return a.billNo < b.billNo;
        if (a.labNo != b.labNo)
            return a.labNo > b.labNo;
        return a.billDate > b.billDate;
    });
    return lines;
}

SpreadsheetWriter BillExport::sheet(const QString &category, const QDate &from, const QDate &to,
                                    const QList<BillSheetLine> &lines)
{
    SpreadsheetWriter s;
    s.setText(2, 1, sheetTitle(category));
    s.setText(4, 1,
              QStringLiteral("Patient Bill List for the Financial Year ") + formatShortDate(from) +
                  QStringLiteral(" to ") + formatShortDate(to));
    const QStringList headings{QStringLiteral("Sr. No."),     QStringLiteral("Patient Name"),
                               QStringLiteral("Address"),     QStringLiteral("Collection Centre"),
                               QStringLiteral("Test"),        QStringLiteral("Bill No"),
                               QStringLiteral("Bill Date"),   QStringLiteral("Bill Amount"),
                               QStringLiteral("Amount Paid"), QStringLiteral("Balance Amount")};
    for (int c = 0; c < headings.size(); ++c)
        s.setText(6, c + 1, headings[c]);
    double total = 0, paid = 0, due = 0;
    int row = 7;
    for (const BillSheetLine &l : lines) {
        s.setNumber(row, 1, row - 6);
        s.setText(row, 2, l.patientName);
        s.setText(row, 3, l.address);
        s.setText(row, 4, l.centre);
        s.setText(row, 5, l.tests);
        s.setNumber(row, 6, l.billNo);
        // A date that could not be parsed leaves its cell empty.
        if (l.billDate.isValid())
            s.setDate(row, 7, l.billDate);
        s.setNumber(row, 8, l.amount);
        s.setNumber(row, 9, l.paid);
        s.setNumber(row, 10, l.balance);
        total += l.amount;
        paid += l.paid;
        due += l.balance;
        ++row;
    }
    // Three lines fill rows 7 to 9 and put the totals in row 10; with no lines the totals sit in
    // row 7, right under the headings, as zeros.
    const int last = row; // the totals line, n + 7
    s.setText(last, 7, QStringLiteral("Total :"));
    s.setNumber(last, 8, total);
    s.setNumber(last, 9, paid);
    s.setNumber(last, 10, due);

    s.setBold(2, 1, last, 10);
    s.setBorders(4, 1, last, 10);
    const double widths[] = {7, 30, 20, 10, 10, 6, 10, 10, 13, 13};
    for (int c = 0; c < 10; ++c)
        s.setColumnWidth(c + 1, widths[c]);
    s.setColumnFormat(4, QStringLiteral("#0"));
    s.setColumnFormat(7, QStringLiteral("dd-mmm-yy"));
    return s;
}

} // namespace orvane
