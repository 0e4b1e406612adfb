#include "MessageRecorder.h"

#include "TestFailure.h"

namespace orvane::test {

namespace {
bool isQuestion(QMessageBox::StandardButtons buttons)
{
    return buttons != QMessageBox::Ok && buttons != QMessageBox::NoButton;
}

// The answer that declines, for a message nobody was ready for.
QMessageBox::StandardButton declining(QMessageBox::StandardButtons buttons)
{
    for (QMessageBox::StandardButton b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Abort})
        if (buttons & b)
            return b;
    return QMessageBox::Ok;
}
} // namespace

MessageRecorder::MessageRecorder(Mode mode) : m_mode(mode), m_previous(currentMessageHandler())
{
    setMessageHandler([this](const MessageRequest &request) {
        shown << request;
        if (onShown)
            onShown(request);
        return take(request);
    });
}

MessageRecorder::~MessageRecorder()
{
    setMessageHandler(m_previous);
}

void MessageRecorder::expect(const QString &text, QMessageBox::StandardButton press)
{
    m_expected << Expected{text, press};
}

QMessageBox::StandardButton MessageRecorder::take(const MessageRequest &request)
{
    QMessageBox::StandardButton press = QMessageBox::NoButton;
    if (!m_expected.isEmpty()) {
        const Expected next = m_expected.takeFirst();
        if (!next.text.isEmpty() && next.text != request.text)
            return refuse(request, QStringLiteral("expected the message \"%1\"").arg(next.text));
        press = next.press;
    } else if (m_mode == Mode::Strict) {
        return refuse(request, QStringLiteral("no message was expected"));
    } else if (!isQuestion(request.buttons)) {
        return QMessageBox::Ok;
    } else if (!answers.isEmpty()) {
        press = answers.takeFirst();
    } else {
        press = answer;
    }
    if (press == QMessageBox::NoButton && isQuestion(request.buttons))
        return refuse(request, QStringLiteral("nobody gave an answer to this question"));
    if (press != QMessageBox::NoButton && !(request.buttons & press))
        return refuse(request, QStringLiteral("the answer given is not one of its buttons"));
    return press == QMessageBox::NoButton ? QMessageBox::Ok : press;
}

QMessageBox::StandardButton MessageRecorder::refuse(const MessageRequest &request, const QString &why)
{
    m_unexpected << request.text;
    failRunningTest(QStringLiteral("Unexpected message \"%1\" (%2)").arg(request.text, why));
    return declining(request.buttons);
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const MessageRequest &m : shown)
        list << m.text;
    return list;
}

void MessageRecorder::clear()
{
    shown.clear();
    answers.clear();
    m_expected.clear();
    m_unexpected.clear();
}

bool MessageRecorder::verifyNoneUnexpected() const
{
    if (!m_unexpected.isEmpty())
        qWarning("unexpected messages: %s", qPrintable(m_unexpected.join(QStringLiteral(" | "))));
    return m_unexpected.isEmpty();
}

} // namespace orvane::test
