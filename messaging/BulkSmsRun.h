// Sending the ticked rows of the bulk SMS list: one gateway request per row, no box per row, and
// one summary at the end.
#pragma once

#include "core/SmsSender.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace orvane {

struct BulkSmsTarget
{
    int row = 0; // the list's row, handed back in the outcome
    QString name;
    QString number;
    QString text;
};

struct BulkSmsNotSent
{
    int row = 0;
    QString name;
    QString number;
    QString reason;
};

struct BulkSmsOutcome
{
    QList<int> sentRows;
    QList<BulkSmsNotSent> notSent;
    // Set when the gateway's settings refused every message (SMS not enabled, the password
    // unreadable): what the user is told, once.
    QString settingsRefusal;

    int sent() const { return int(sentRows.size()); }
    // The count sent and " Message(s) Send!", then how many were not sent and a line for each.
    QString summary() const;
};

// Told before each message: how many went out so far and to whom the next one goes.
using BulkSmsProgress = std::function<void(int sentSoFar, const QString &name)>;

// Sends in order. A bad number is passed over; a refusal of the gateway's settings, a time-out
// or an unreachable gateway ends the run, and the rows after it are not sent.
BulkSmsOutcome SendBulkSms(QSqlDatabase db, const QList<BulkSmsTarget> &targets,
                           const BulkSmsProgress &progress = {}, const SmsTimeouts &timeouts = {});

} // namespace orvane
