/*
 * While a WindowDriver lives, its drive() is the modal handler. A window's name is checked against
 * the passed names first, then against the head of the expect() queue, and `each` is asked only
 * when that queue is empty. Drivers nested in one another must go in reverse order, since each
 * puts back the handler it found.
 */
#include "WindowDriver.h"

#include "TestFailure.h"

#include "core/ui/Seams.h"

#include <QWidget>

namespace orvane::test {

WindowDriver::WindowDriver(Drive each) : each(std::move(each)), m_previous(currentModalHandler())
{
    setModalHandler([this](QWidget *window) { return drive(window); });
}

WindowDriver::~WindowDriver()
{
    setModalHandler(m_previous);
}

void WindowDriver::expect(const QString &objectName, Drive drive)
{
    m_expected << Expected{objectName, std::move(drive)};
}

WindowDriver::Drive WindowDriver::closeWith(int result)
{
    return [result](QWidget *) { return result; };
}

int WindowDriver::drive(QWidget *window)
{
    const QString name = window->objectName();
    if (m_passed.contains(name))
        return 0;
    shown << name;
    if (!m_expected.isEmpty()) {
        // Taken off before the names are compared, so a wrong window uses up the expectation: with
        // A and B queued, showing B fails the test and leaves B still pending.
        const Expected next = m_expected.takeFirst();
        if (next.objectName.isEmpty() || next.objectName == name)
            return next.drive ? next.drive(window) : 0;
        m_unexpected << name;
        failRunningTest(QStringLiteral("Unexpected window %1 (expected %2)").arg(name, next.objectName));
        return 0;
    }
    if (each)
        return each(window);
    m_unexpected << name;
    failRunningTest(QStringLiteral("Unexpected window %1 (nobody drives it)").arg(name));
    return 0;
}

void WindowDriver::clear()
{
    shown.clear();
    m_expected.clear();
    m_unexpected.clear();
}

bool WindowDriver::verifyNoneUnexpected() const
{
    if (!m_unexpected.isEmpty())
        qWarning("unexpected windows: %s", qPrintable(m_unexpected.join(QStringLiteral(", "))));
    return m_unexpected.isEmpty();
}

} // namespace orvane::test
