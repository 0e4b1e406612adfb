// Fails the running test from inside a stand-in, where no QVERIFY can return.
#pragma once

#include <QString>

namespace orvane::test {

// Marks the running test function failed with the text; outside a test function (a destructor after
// the class ran) the failure is kept and the runner fails the executable.
void failRunningTest(const QString &what, const char *file = __builtin_FILE(), int line = __builtin_LINE());

// Failures recorded outside a test function since the last call; the runner reads them after each class.
int takeFailuresOutsideTests();

} // namespace orvane::test
