/*
 * Reports a failure to QTest while a test function runs, otherwise logs and counts it until
 * collected.
 */
#include "TestFailure.h"

#include <QTest>

namespace orvane::test {

namespace {
int &outside()
{
    static int count = 0;
    return count;
}
} // namespace

void failRunningTest(const QString &what, const char *file, int line)
{
    if (QTest::currentTestFunction()) {
        QTest::qFail(qPrintable(what), file, line);
        return;
    }
    ++outside();
    qCritical("FAIL outside a test function: %s", qPrintable(what));
}

int takeFailuresOutsideTests()
{
    // Reading resets the count, so the next class does not inherit these failures.
    return std::exchange(outside(), 0);
}

} // namespace orvane::test
