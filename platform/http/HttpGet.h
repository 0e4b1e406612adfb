// One HTTP GET request over libcurl, bounded by time-outs so a caller never waits for ever.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace orvane::http {

struct GetRequest
{
    QByteArray url; // fully percent-encoded; only http and https are allowed
    QList<QPair<QByteArray, QByteArray>> headers;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
};

struct GetResponse
{
    bool answered = false; // the server sent an HTTP answer; `status` holds its code
    int status = 0;
    bool timedOut = false; // no answer within the time-outs
    // libcurl's fixed description of why no answer came (refused, time-out, bad address). It
    // never holds the address: an address may carry secrets in its query.
    QString error;
};

// Sends the request and waits for the answer; the answer's body is read and dropped.
// Redirects are not followed: the caller sees the 3xx status.
GetResponse get(const GetRequest &request);

} // namespace orvane::http
