// One executable per test folder: each test class registers itself, and the library's main runs them.
//
//   <executable>                       every registered class
//   <executable> ClassName [options]   that class only (on-demand classes too)
//   <executable> function[:tag] ...    the classes owning those test functions, with only them
//
// Options (-o, -v2, -maxwarnings ...) go to QTest as they are.
#pragma once

#include <QObject>

#include <functional>

namespace orvane::test {

using TestFactory = std::function<QObject *()>;
// The class is named on the command line with or without its namespace.
int registerTest(const QMetaObject *meta, TestFactory factory, bool onDemand = false);
// Runs once after the application is made, before the first class (program title, environment).
int registerSetup(std::function<void()> setup);
// Runs the registered classes with the command line; the exit code of main.
int runTests(int argc, char **argv);

} // namespace orvane::test

#define ORVANE_TEST_CONCAT2(a, b) a##b
#define ORVANE_TEST_CONCAT(a, b) ORVANE_TEST_CONCAT2(a, b)

// Registers a test class of the executable. The names count with __COUNTER__, not __LINE__, since the
// sources of a target compile together in batches (unity build) and two may register on one line.
#define ORVANE_TEST(Class)                                                                                   \
    static const int ORVANE_TEST_CONCAT(orvaneTestRegistered, __COUNTER__) =                                 \
        orvane::test::registerTest(&Class::staticMetaObject, [] { return new Class; });
// Registers a class that runs only when named on the command line (tests of the test machinery).
#define ORVANE_TEST_ON_DEMAND(Class)                                                                         \
    static const int ORVANE_TEST_CONCAT(orvaneTestRegistered, __COUNTER__) = orvane::test::registerTest(     \
        &Class::staticMetaObject, [] { return new Class; }, true);
// Registers a set-up step: ORVANE_TEST_SETUP { orvane::setProgramTitle(...); }
#define ORVANE_TEST_SETUP ORVANE_TEST_SETUP_NAMED(ORVANE_TEST_CONCAT(orvaneTestSetup, __COUNTER__))
#define ORVANE_TEST_SETUP_NAMED(name)                                                                        \
    static void name();                                                                                      \
    static const int ORVANE_TEST_CONCAT(name, Registered) = orvane::test::registerSetup(name);               \
    static void name()
