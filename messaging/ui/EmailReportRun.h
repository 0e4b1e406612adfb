// One press of Email on a report e-mail screen: the ticked documents exported into a private
// folder, mailed per patient or to one doctor or centre, logged once the server took them.
#pragma once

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
    QStringList subjects; // of the mails sent, in order
    QString text() const; // the closing message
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

private:
    struct Mail
    {
        QString to;
        QString recipient; // for the summary: name and address
        QString subject;
        QList<EmailReportRow> rows;
    };
    QList<Mail> mails(const QList<EmailReportRow> &ticked) const;
    // Writes the mail's files; the documents they carry go to `attached`. Empty when an export failed.
    std::optional<QList<mail::Attachment>> attachments(const Mail &mail, MailScratchFolder &folder,
                                                       QList<qint32> &attached, EmailRunSummary &summary);
    void yield() const;

    ReportFamily m_family;
    MailGrouping m_grouping;
    MailState m_state;
    QString m_mailBody;
    std::function<void()> m_yield;
};

} // namespace orvane
