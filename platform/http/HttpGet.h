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
    QString error; // libcurl's description when no answer came (refused, time-out, bad address)
};

// Sends the request and waits for the answer; the answer's body is read and dropped.
// Redirects are not followed: the caller sees the 3xx status.
GetResponse get(const GetRequest &request);

} // namespace orvane::http
