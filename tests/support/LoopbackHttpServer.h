// A small HTTP listener on 127.0.0.1 that records requests and answers with a set status, or never.
#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

class LoopbackHttpServer
{
public:
    enum class Mode { Answer, NeverAnswer };

    explicit LoopbackHttpServer(int status = 200, Mode mode = Mode::Answer);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool isListening() const { return m_listener >= 0; }
    quint16 port() const { return m_port; }
    // The request heads received so far (request line and headers).
    QList<QByteArray> requests() const;
    // The statuses of the next requests, in turn; then the constructor's status again.
    void answerInTurn(const QList<int> &statuses);

private:
    void serve();
    void handle(int client);

    int m_status;
    Mode m_mode;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    QList<int> m_inTurn;
    std::thread m_thread;
};
