// A relay on loopback between the program and a server that holds every byte back for a fixed time
// each way, as a laboratory's network does, and counts the round trips that cross it.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

class LatencyRelay
{
public:
    // `upstream`: the server's unix socket ("/run/postgresql/.s.PGSQL.5432") or "host:port".
    LatencyRelay(QByteArray upstream, std::chrono::microseconds oneWay);
    ~LatencyRelay();
    LatencyRelay(const LatencyRelay &) = delete;
    LatencyRelay &operator=(const LatencyRelay &) = delete;

    // Whether the relay listens; when it does not, `failure` says why and nothing crosses it.
    bool listening() const { return m_thread.joinable(); }
    const QString &failure() const { return m_failure; }
    quint16 port() const { return m_port; }
    // Requests that crossed: the program's bytes after the server's answer (or its first), on every
    // connection. A request the program sends in several pieces before any answer counts once.
    qint64 roundTrips() const { return m_roundTrips; }

    // The upstream of a libpq location (keyword form or URI), and the same location through a relay on
    // `port`. Empty when the location names no server a relay can reach.
    static QByteArray upstreamOf(const QString &location);
    static QString throughRelay(const QString &location, quint16 port);

private:
    void run();
    int connectUpstream() const;

    QByteArray m_upstream;
    std::chrono::microseconds m_oneWay;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    QString m_failure;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_roundTrips{0};
    std::thread m_thread;
};
