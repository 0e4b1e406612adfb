// The completed result documents of a period that the report e-mail screens list, the doctors and
// centres they can be mailed to, the mail body and the log of what was sent (EMAILLOG).
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

enum class ReportFamily {
    Pathology, // item type P, marked complete
    Radiology, // item types X, S and H, complete or not
};

// Who the mails go to; the letter is EMAILLOG.TYPE.
enum class MailGrouping { Patients, Doctor, Centre };
QChar kindLetter(MailGrouping grouping);

enum class MailState {
    Pending,     // not yet logged as sent to this kind of recipient
    AlreadySent, // logged as sent to it
};

// One row of the list, the thirteen columns of its grid but the tick.
struct EmailReportRow
{
    qint32 documentId = 0; // 1
    QString printFormat;   // 2
    QString testName;      // 4
    QString labNo;         // 5
    QString patientName;   // 6
    QString date;          // 7, as the program shows dates
    qint32 patientId = 0;  // 8
    QString email;         // 9: the patient's address (centre's when centre-wise; region doctor-wise)
    QString testType;      // 10: "B" biochemistry
    QString partyEmail;    // 11: the doctor's or centre's address
    QString partyName;     // 12
    QString itemType;      // 13
    QString testAlias;     // TESTMST_Alias: the per-patient and per-document routines name files by it
    bool isBioChem() const { return testType == QLatin1String("B"); }
};

// A doctor or centre of the drop-down: one entry per id.
struct MailParty
{
    qint32 id = 0;
    QString name;
    QString email;
    QString shown; // the name; with the address when another entry has the same name
};

class EmailReportStore
{
public:
    explicit EmailReportStore(QSqlDatabase db);

    // `partyId` is the doctor's or centre's id; not read for patients.
    Result<QList<EmailReportRow>> LoadReportList(ReportFamily family, MailGrouping grouping, MailState state,
                                                 qint32 partyId, const QDate &from, const QDate &to) const;
    // The doctors or centres of the period's listed documents with an address, by name; none for
    // patients.
    Result<QList<MailParty>> parties(ReportFamily family, MailGrouping grouping, const QDate &from,
                                     const QDate &to) const;
    // The mail body of the SMS settings (SMS_SET.emailbody); nothing when the table has no row.
    Result<std::optional<QString>> mailBody() const;
    // The documents as sent to the kind of recipient, in one unit of work; a row there already is
    // kept as it is.
    Result<> logSent(const QList<qint32> &documentIds, MailGrouping grouping) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
