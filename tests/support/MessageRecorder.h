// Stands in for the message box: records every message and answers from what the test said to expect.
#pragma once

#include "core/ui/Seams.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvane::test {

class MessageRecorder
{
public:
    // Questions: a plain message (one button) is always welcome; a question (several buttons) needs an
    // answer from expect(), `answers` or `answer`. Strict: every message needs an expect().
    enum class Mode { Questions, Strict };

    explicit MessageRecorder(Mode mode = Mode::Questions);
    ~MessageRecorder(); // puts back the handler that was in place
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // The next message: its text (empty: any) and the button pressed on it.
    void expect(const QString &text = {}, QMessageBox::StandardButton press = QMessageBox::Ok);

    QList<MessageRequest> shown;                                // every message, in order
    QList<QMessageBox::StandardButton> answers;                 // the coming questions' answers, in turn
    QMessageBox::StandardButton answer = QMessageBox::NoButton; // then every question's; NoButton: none
    std::function<void(const MessageRequest &)> onShown;        // told of each message as it comes

    QStringList texts() const;
    // Forgets the messages shown, the answers and expectations queued (a new test function).
    void clear();
    // Messages nobody expected (each already failed the running test), and false when there are any.
    const QStringList &unexpected() const { return m_unexpected; }
    bool verifyNoneUnexpected() const;
    // Expectations not met by a message yet.
    int pending() const { return int(m_expected.size()); }

private:
    QMessageBox::StandardButton take(const MessageRequest &request);
    QMessageBox::StandardButton refuse(const MessageRequest &request, const QString &why);

    struct Expected
    {
        QString text;
        QMessageBox::StandardButton press;
    };
    Mode m_mode;
    QList<Expected> m_expected;
    QStringList m_unexpected;
    MessageHandler m_previous;
};

} // namespace orvane::test
