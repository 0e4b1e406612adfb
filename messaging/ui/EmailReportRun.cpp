// The e-mail run: grouping into mails, PDF exports and Word report copies, SMTP, the log.
#include "EmailReportRun.h"

#include "core/Connections.h"
#include "core/ui/Seams.h"
#include "messaging/EmailAttachmentNames.h"
#include "messaging/MailScratchFolder.h"
#include "messaging/MailServerStore.h"
#include "result_printing/WordReportFiles.h"
#include "result_printing/ui/ResultReportPrinting.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace orvane {

namespace {

// The hourglass for the length of the run, back on every way out.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs one restore; tying the pair to the
    // object's life covers the early breaks in send().
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

ResultPrintOptions pdfOptions(const QString &path)
{
    ResultPrintOptions o;
    o.lines = ResultLines::All;
    o.output = ResultOutput::Pdf;
    o.counted = false; // an export is not a print
    o.pdfFile = path;
    return o;
}

QString describe(const EmailReportRow &row)
{
    return QStringLiteral("%1 (Lab No. %2) %3").arg(row.patientName, row.labNo, row.testName);
}

} // namespace

QString EmailRunSummary::failures() const
{
    // Mails not sent come before skipped documents. The leading line break lets a caller append
    // the result straight to its count, and with nothing to tell the result is empty, so no blank
    // line appears.
    QStringList lines = notSent;
    lines << skipped;
    return lines.isEmpty() ? QString() : QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

QString EmailRunSummary::text() const
{
    // A run that sent nothing must not read as a success.
    if (sent == 0)
        return QStringLiteral("No mail was sent.") + failures();
    return QString::number(sent) + QStringLiteral(" Emails Sent Successfully!") + failures();
}

MessageIcon EmailRunSummary::icon() const
{
    // Three mails sent with one document skipped still give the warning icon, because the skipped
    // list is not empty.
    return sent > 0 && notSent.isEmpty() && skipped.isEmpty() ? MessageIcon::Information
                                                              : MessageIcon::Exclamation;
}

EmailReportRun::EmailReportRun(ReportFamily family, MailGrouping grouping, MailState state)
    : m_family(family), m_grouping(grouping), m_state(state)
{
}

void EmailReportRun::yield() const
{
    if (m_yield)
        m_yield();
}

// Turns the ticked rows into mails, without looking at the addresses; send() refuses the bad ones.
// Grouped by doctor or centre, everything goes into one mail; grouped by patients, a new mail
// starts whenever the patient changes.
QList<EmailReportRun::Mail> EmailReportRun::mails(const QList<EmailReportRow> &ticked) const
{
    QList<Mail> list;
    if (ticked.isEmpty())
        return list;
    if (m_grouping != MailGrouping::Patients) {
        // The list holds one doctor's or centre's documents: its address and name are on every row.
        const EmailReportRow &first = ticked.first();
        list << Mail{first.partyEmail, QStringLiteral("%1 <%2>").arg(first.partyName, first.partyEmail),
                     QStringLiteral("Pathology Reports:  ") + first.partyName, ticked};
        return list;
    }
    const QString subject = m_family == ReportFamily::Radiology ? QStringLiteral("Radiology Reports of ")
                                                                : QStringLiteral("Pathology Reports of ");
    for (const EmailReportRow &row : ticked) {
        // Only the row just before is compared, so a patient's rows must stand together: patient
        // ids 7, 7, 9, 7 give three mails, two of them for patient 7.
        if (list.isEmpty() || list.last().rows.last().patientId != row.patientId)
            list << Mail{row.email,
                         QStringLiteral("%1 <%2>").arg(row.patientName, row.email),
                         subject + row.patientName,
                         {}};
        list.last().rows << row;
    }
    return list;
}

// Walks the mail's rows once, writing each report into the folder. Biochemistry documents are held
// back in bioChem and written as one report by closeBioChem; the others are written at once. A
// document that cannot be attached is noted in the summary and the mail goes on, while a failed
// export gives nullopt, which makes send() stop the run. Only documents that really have a file
// reach `attached`, since that list is what gets logged.
std::optional<QList<mail::Attachment>> EmailReportRun::attachments(const Mail &m, MailScratchFolder &folder,
                                                                   QList<qint32> &attached,
                                                                   EmailRunSummary &summary, Naming naming)
{
    QList<mail::Attachment> files;
    QStringList names;
    QList<qint32> bioChem;
    EmailReportRow bioChemRow;
    // The name is taken before the file exists, so that later names differ from it; whoever then
    // produces no file must take it off the list again.
    auto add = [&](const QString &wanted, qint32 documentId) {
        const QString name = distinctAttachmentName(wanted, documentId, names);
        names << name;
        return folder.filePath(name);
    };
    // A patient's biochemistry reports go on one report after that patient's others.
    auto closeBioChem = [&]() -> bool {
        if (bioChem.isEmpty())
            return true;
        const QString wanted =
            naming == Naming::Screen
                ? bioChemAttachmentName(bioChemRow)
                : bioChemReportPdfName(bioChemRow,
                                       naming == Naming::Routine ? BioChemPdf::Together : BioChemPdf::Alone);
        // The combined report has several documents but one name, made distinct with the id of the
        // first.
        const QString path = add(wanted, bioChem.first());
        const Result<ResultPrinted> made = PrintBioChemReport(bioChem, pdfOptions(path));
        if (!made)
            return false; // shown by the export
        // The export can succeed without being Done; then there is no file to attach, the
        // documents stay out of `attached` and the name is given back.
        if (made.value() == ResultPrinted::Done) {
            files << mail::Attachment{path, QFileInfo(path).fileName()};
            attached << bioChem;
        } else {
            names.removeLast();
        }
        bioChem.clear();
        return true;
    };

    for (const EmailReportRow &row : m.rows) {
        yield();
        // A doctor's or centre's mail can hold several patients. The pending biochemistry is
        // closed before the next patient's first row, otherwise two patients' results would land
        // in one report.
        if (!bioChem.isEmpty() && row.patientId != bioChemRow.patientId && !closeBioChem())
            return std::nullopt;
        if (row.isBioChem()) {
            // The first row of the batch supplies the patient for the comparison above and the
            // fields for the file name.
            if (bioChem.isEmpty())
                bioChemRow = row;
            bioChem << row.documentId;
            // Closing after each row keeps the batch at one document, so each gets its own report.
            if (naming == Naming::RoutineBioChemAlone && !closeBioChem())
                return std::nullopt;
            continue;
        }
        if (m_family == ReportFamily::Radiology) {
            // Radiology reports are not exported here: the Word file that already exists is copied
            // under its attachment name.
            const QString report = WordReportFiles::existingReport(row.documentId);
            if (report.isEmpty()) {
                summary.skipped << describe(row) +
                                       QStringLiteral(": the report is not written yet; not sent.");
                continue;
            }
            // A legacy ".doc" keeps its name; the others are ".docx" whatever the list says.
            const QString suffix = report.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive)
                                       ? QStringLiteral(".doc")
                                       : QStringLiteral(".docx");
            const QString path = add(documentAttachmentName(row, suffix), row.documentId);
            // QFile::copy does not overwrite, so it also fails when the target name is already
            // present in the folder.
            if (!QFile::copy(report, path)) {
                summary.skipped << describe(row) +
                                       QStringLiteral(": the report could not be read; not sent.");
                names.removeLast();
                continue;
            }
            files << mail::Attachment{path, QFileInfo(path).fileName()};
            attached << row.documentId;
            continue;
        }
        if (row.printFormat.isEmpty()) {
            summary.skipped << describe(row) + QStringLiteral(": the test has no report format; not sent.");
            continue;
        }
        const QString path =
            add(naming == Naming::Screen ? documentAttachmentName(row, QStringLiteral(".pdf"))
                                         : reportPdfName(row),
                row.documentId);
        const Result<ResultPrinted> made =
            PrintResultDocument(row.documentId, row.printFormat, pdfOptions(path));
        // Unlike a skipped document, a failed export gives up the whole mail, so no mail leaves
        // with part of its reports because of it.
        if (!made)
            return std::nullopt; // shown by the export
        files << mail::Attachment{path, QFileInfo(path).fileName()};
        attached << row.documentId;
    }
    // A batch is otherwise closed by the row of another patient; the last one has no such row
    // after it. Example: biochemistry 11 and 12, then another report 13, all of one patient, give
    // the file of 13 first and that of 11 and 12 last.
    if (!closeBioChem())
        return std::nullopt;
    return files;
}

EmailRunSummary EmailReportRun::run(const QList<EmailReportRow> &ticked)
{
    if (ticked.isEmpty()) {
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information);
        return {};
    }
    // Sending is logged only for the pending list; mails from a list in another state go out
    // without a new log entry.
    EmailRunSummary summary = send(mails(ticked), m_state == MailState::Pending);
    // When the run did not start, send() has already shown why, and a closing message would be a
    // second one.
    if (summary.started)
        showMessage(summary.text(), QMessageBox::Ok, summary.icon());
    return summary;
}

EmailRunSummary EmailReportRun::MailPatientReports(const QList<EmailReportRow> &staged)
{
    // Per patient as the patient-wise Email, but nothing is logged.
    QList<Mail> list;
    const QString subject = QStringLiteral("Pathology Reports of ");
    // The same neighbour rule as in mails(): the staged rows must have each patient's rows
    // together. The run's family and grouping play no part in the subject or the split.
    for (const EmailReportRow &row : staged) {
        if (list.isEmpty() || list.last().rows.last().patientId != row.patientId)
            list << Mail{row.email,
                         QStringLiteral("%1 <%2>").arg(row.patientName, row.email),
                         subject + row.patientName,
                         {}};
        list.last().rows << row;
    }
    EmailRunSummary summary = send(list, false, Naming::Routine);
    if (summary.started) {
        QStringList addresses;
        for (const Mail &m : list)
            addresses << m.to;
        // The count is built here and not taken from text(), because the addresses go between it
        // and the failure lines.
        const QString count =
            summary.sent == 0 ? QStringLiteral("No mail was sent.")
                              : QString::number(summary.sent) + QStringLiteral(" Emails Sent Successfully!");
        showMessage(count + QLatin1Char('\n') + addresses.join(QLatin1Char(',')) + summary.failures(),
                    QMessageBox::Ok | QMessageBox::Cancel, summary.icon());
    }
    return summary;
}

EmailRunSummary EmailReportRun::MailTickedReports(const QList<EmailReportRow> &ticked)
{
    return mailByAddress(ticked, false);
}

EmailRunSummary EmailReportRun::MailTickedReportsB(const QList<EmailReportRow> &ticked)
{
    return mailByAddress(ticked, true);
}

EmailRunSummary EmailReportRun::mailByAddress(const QList<EmailReportRow> &rows, bool passOverNext)
{
    // One mail per address, each with only its own rows' reports: never everyone's to the last one.
    QList<Mail> list;
    // Unlike the patient grouping, this searches all mails made so far, so rows with the same
    // address are joined even when others stand between them. The comparison is exact, letter case
    // included.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const EmailReportRow &row = rows.at(i);
        auto same = std::find_if(list.begin(), list.end(), [&](const Mail &m) { return m.to == row.email; });
        if (same == list.end()) {
            // The recipient's name comes from the first row with this address; later rows add only
            // their reports.
            list << Mail{row.email,
                         QStringLiteral("%1 <%2>").arg(row.patientName, row.email),
                         QStringLiteral("Pathalogy Reports"),
                         {}};
            // Appending may move the list's storage, which would leave the earlier iterator
            // dangling, so it is taken again from the new end.
            same = list.end() - 1;
        }
        same->rows << row;
        // Together with the loop's own step this takes rows 0, 2, 4 and so on; the rows between
        // are not mailed.
        if (passOverNext)
            ++i;
    }
    EmailRunSummary summary = send(list, false, Naming::RoutineBioChemAlone);
    if (summary.started) {
        const bool whole = summary.sent > 0 && summary.notSent.isEmpty();
        showMessage(whole ? QStringLiteral("Email Sent Sucecessfully") : summary.text(), QMessageBox::Ok,
                    whole ? MessageIcon::Information : summary.icon());
    }
    return summary;
}

// Reads the server settings and the body, makes the scratch folder, and only then works through
// the mails one by one: check the address, write the files, send, remove the files, log. Trouble
// with one mail usually adds a line to notSent and goes on to the next; a failed export, an
// unusable server or a failed log entry ends the run.
EmailRunSummary EmailReportRun::send(const QList<Mail> &list, bool log, Naming naming)
{
    EmailRunSummary summary;
    // The mail server's failure is shown as information; a failing read of the body stops as an error.
    std::optional<Result<mail::Server>> server;
    MailServerSettings settings;
    const Result<> read = withData(
        [&](QSqlDatabase db) -> Result<> {
            server = MailServerStore(db).server(&settings);
            // A server failure leaves the callback as a success, so that it passes the check of
            // the read and is shown by the server check below with its own icon. The body is then
            // not read.
            if (!server->ok())
                return {};
            const Result<std::optional<QString>> body = EmailReportStore(db).mailBody();
            if (!body)
                return body.outcome();
            if (body.value())
                m_mailBody = *body.value();
            return {};
        },
        AfterData::LeaveOpen);
    if (!read) {
        showMessage(read.message());
        summary.stopped = true;
        return summary;
    }
    if (!server->ok()) {
        showMessage(server->message(), QMessageBox::Ok, MessageIcon::Information);
        summary.stopped = true;
        return summary;
    }
    Result<std::unique_ptr<MailScratchFolder>> folder = MailScratchFolder::make();
    if (!folder) {
        showMessage(folder.message());
        summary.stopped = true;
        return summary;
    }
    // From here on the caller owes a closing message; the returns above have shown their own and
    // leave this false.
    summary.started = true;
    WaitCursor wait;
    // The body goes out in single quotes with two carriage returns after it: Hello becomes 'Hello'
    // and two returns. It is built once, as it is the same for every mail of the run.
    const QString body = QLatin1Char('\'') + m_mailBody + QStringLiteral("'\r\r");
    // After a stop every mail not tried is named too, so the user knows all that did not go.
    auto notTried = [&](qsizetype from) {
        for (qsizetype j = from; j < list.size(); ++j)
            summary.notSent << list.at(j).recipient + QStringLiteral(": not sent; the run stopped.");
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Mail &m = list.at(i);
        if (!mail::IsEmailAddress(m.to)) {
            summary.notSent << m.recipient + QStringLiteral(": no e-mail address.");
            continue;
        }
        QList<qint32> attached;
        const std::optional<QList<mail::Attachment>> files =
            attachments(m, *folder.value(), attached, summary, naming);
        if (!files) {
            summary.stopped = true;
            notTried(i);
            break;
        }
        // Every document was skipped or gave no file. The mail is not sent empty, and the run goes
        // on.
        if (files->isEmpty()) {
            summary.notSent << m.recipient + QStringLiteral(": nothing to attach.");
            continue;
        }
        yield();
        mail::Message message;
        message.fromAddress = settings.fromAddress;
        message.fromName = settings.fromName;
        message.to = {m.to};
        message.subject = m.subject;
        message.body = body;
        message.attachments = *files;
        mail::Refusal refusal;
        const Result<> sent = mail::sendMail(server->value(), message, &refusal);
        // The files go whether or not the mail was accepted. Names are kept distinct only within
        // one mail, so a file left behind could stand in the way of a later mail's copy of the
        // same name.
        for (const mail::Attachment &a : *files)
            QFile::remove(a.path);
        if (!sent) {
            summary.notSent << m.recipient + QStringLiteral(": ") + sent.message();
            // A refusal that concerns only this mail lets the next be tried; when the server
            // itself is unusable, the rest would fail the same way.
            if (refusal.serverUnusable) {
                summary.stopped = true;
                notTried(i + 1);
                break;
            }
            continue;
        }
        ++summary.sent;
        summary.subjects << m.subject;
        if (!log)
            continue;
        // Logged only after the server took the mail, and only for the documents attached, so
        // skipped ones are not noted as sent.
        const Result<> logged =
            withData([&](QSqlDatabase db) { return EmailReportStore(db).logSent(attached, m_grouping); },
                     AfterData::LeaveOpen);
        // The mail has gone and stays counted in `sent`, yet it also gets a line in notSent, which
        // turns the closing icon into a warning. Stopping keeps further mails from going out
        // without a log entry.
        if (!logged) {
            summary.notSent << m.recipient + QStringLiteral(": sent, but not noted as sent: ") +
                                   logged.message();
            summary.stopped = true;
            notTried(i + 1);
            break;
        }
    }
    return summary;
}

} // namespace orvane
