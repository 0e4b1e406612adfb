// One press of Email on a report e-mail screen: the ticked documents exported into a private
// folder, mailed per patient or to one doctor or centre, logged once the server took them.
#pragma once

#include "core/ui/Seams.h"
#include "messaging/EmailReportStore.h"
#include "platform/base/Result.h"
#include "platform/mail/SmtpMail.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

class MailScratchFolder;

struct EmailRunSummary
{
    int sent = 0;         // mails the server accepted
    QStringList notSent;  // one line per mail not sent, with its reason
    QStringList skipped;  // documents that had nothing to attach
    bool stopped = false; // the run ended early (no server, refused login, failed export)
    bool started = false; // the server and the scratch folder were there: a closing message is due
    QStringList subjects; // of the mails sent, in order
    QString text() const; // the closing message
    // Information when every mail went out whole, else a warning.
    MessageIcon icon() const;
    // The closing message's lines after the count, each after a line break.
    QString failures() const;
};

class EmailReportRun
{
public:
    EmailReportRun(ReportFamily family, MailGrouping grouping, MailState state);

    // The mail body of the last read of the SMS settings: kept when they have no row, as the
    // screen keeps it between runs.
    void setMailBody(const QString &body) { m_mailBody = body; }
    const QString &mailBody() const { return m_mailBody; }
    // Called once per ticked row and per mail, so the window keeps painting.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    // Mails the ticked rows, in their order. Shows "No Record Selected" when there are none, the
    // failure of an export as the export shows it, and at the end one closing message.
    EmailRunSummary run(const QList<EmailReportRow> &ticked);

    // Routines no control reaches, on the same export and sender; they log nothing.
    // Per patient, closing with the count and the addresses.
    EmailRunSummary MailPatientReports(const QList<EmailReportRow> &staged);
    // One mail per address (column 9) with its rows' reports, subject "Pathalogy Reports"; the B
    // copy passes over the row after each one it takes.
    EmailRunSummary MailTickedReports(const QList<EmailReportRow> &ticked);
    EmailRunSummary MailTickedReportsB(const QList<EmailReportRow> &ticked);

private:
    struct Mail
    {
        QString to;
        QString recipient; // for the summary: name and address
        QString subject;
        QList<EmailReportRow> rows;
    };
    // How the attachments are named: the screen's rule, or the routines' (by the test's alias),
    // whose per-document form puts each biochemistry document on a report of its own.
    enum class Naming { Screen, Routine, RoutineBioChemAlone };
    QList<Mail> mails(const QList<EmailReportRow> &ticked) const;
    EmailRunSummary mailByAddress(const QList<EmailReportRow> &rows, bool passOverNext);
    // Mails each in turn; logs what the server took when `log`. Shows the failures of its
    // set-up and of exports, not the closing message.
    EmailRunSummary send(const QList<Mail> &list, bool log, Naming naming = Naming::Screen);
    // Writes the mail's files; the documents they carry go to `attached`. Empty when an export failed.
    std::optional<QList<mail::Attachment>> attachments(const Mail &mail, MailScratchFolder &folder,
                                                       QList<qint32> &attached, EmailRunSummary &summary,
                                                       Naming naming);
    void yield() const;

    ReportFamily m_family;
    MailGrouping m_grouping;
    MailState m_state;
    QString m_mailBody;
    std::function<void()> m_yield;
};

} // namespace orvane
