// One test executable for the folder: each test class registers itself and main runs them all.
#pragma once

#include <QList>
#include <QObject>

#include <functional>

namespace orvane::test {
using TestFactory = std::function<QObject *()>;
int registerTest(TestFactory factory);
} // namespace orvane::test

#define ORVANE_TEST(Class)                                                                                   \
    static const int Class##_registered = orvane::test::registerTest([] { return new Class; });
