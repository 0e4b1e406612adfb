// Stands in for modal windows: each one shown is driven by a handler instead of blocking.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace orvane::test {

class WindowDriver
{
public:
    using Drive = std::function<int(QWidget *)>;

    // Windows are driven by the handlers queued with expect(), then by `each`; a window with neither
    // fails the running test and is closed at once with 0.
    explicit WindowDriver(Drive each = {});
    ~WindowDriver(); // puts back the handler that was in place
    WindowDriver(const WindowDriver &) = delete;
    WindowDriver &operator=(const WindowDriver &) = delete;

    // The next window: its object name (empty: any) and how to drive it.
    void expect(const QString &objectName, Drive drive);
    // Windows of these object names are closed at once with 0 and not recorded (the splash).
    void pass(const QString &objectName) { m_passed << objectName; }

    Drive each;
    QStringList shown; // object names, in the order shown

    // A driver that closes each window at once with `result`.
    static Drive closeWith(int result);

    // Forgets the windows shown and expected (a new test function).
    void clear();

    const QStringList &unexpected() const { return m_unexpected; }
    bool verifyNoneUnexpected() const;
    int pending() const { return int(m_expected.size()); }

private:
    int drive(QWidget *window);

    struct Expected
    {
        QString objectName;
        Drive drive;
    };
    QList<Expected> m_expected;
    QStringList m_passed;
    QStringList m_unexpected;
    std::function<int(QWidget *)> m_previous;
};

} // namespace orvane::test
