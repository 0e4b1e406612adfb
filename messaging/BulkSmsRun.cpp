// The bulk run over SendSms's gateway request.
#include "BulkSmsRun.h"

#include "SmsText.h"

#include <QStringList>

namespace orvane {

// Sends one text message per target in list order and reports the result in a BulkSmsOutcome,
// whose summary() turns it into lines for the user. Each target ends up either in sentRows or in
// notSent with a reason.
QString BulkSmsOutcome::summary() const
{
    QStringList lines{QString::number(sent()) + QStringLiteral(" Message(s) Send!")};
    if (!notSent.isEmpty())
        lines << QString::number(notSent.size()) + QStringLiteral(" Message(s) not sent:");
    for (const BulkSmsNotSent &n : notSent)
        lines << QStringLiteral("%1 (%2): %3").arg(n.name, n.number, n.reason);
    return lines.join(u'\n');
}

BulkSmsOutcome SendBulkSms(QSqlDatabase db, const QList<BulkSmsTarget> &targets,
                           const BulkSmsProgress &progress, const SmsTimeouts &timeouts)
{
    BulkSmsOutcome out;
    QString stopReason;
    for (const BulkSmsTarget &t : targets) {
        // Once a stop reason is set, the remaining targets are recorded with it and no further
        // delivery is tried.
        if (!stopReason.isEmpty()) {
            out.notSent.append({t.row, t.name, t.number, stopReason});
            continue;
        }
        const Result<QString> number = cleanSmsNumber(t.number);
        // A bad number costs only its own target; the run goes on.
        if (!number) {
            out.notSent.append({t.row, t.name, t.number, QStringLiteral("not a mobile number")});
            continue;
        }
        if (progress)
            progress(out.sent(), t.name);
        const SmsDelivery delivery = DeliverSms(db, number.value(), t.text, timeouts);
        if (delivery.outcome.ok()) {
            out.sentRows.append(t.row);
            continue;
        }
        out.notSent.append({t.row, t.name, t.number, delivery.outcome.message()});
        // A refusal of one message lets the run continue. It stops when no request could be made
        // or the gateway is down, as the next target would meet the same obstacle.
        if (!delivery.requestMade) {
            out.settingsRefusal = delivery.outcome.message();
            stopReason = QStringLiteral("not sent, SMS could not be sent at all");
        } else if (delivery.gatewayDown) {
            stopReason = QStringLiteral("not sent, the run stopped when the gateway failed");
        }
    }
    return out;
}

} // namespace orvane
