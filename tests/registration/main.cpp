// Runs every test class of the folder; a class may be picked by name as the first argument.
#include "tests.h"

#include <QCoreApplication>
#include <QTest>

namespace orvane::test {
static QList<TestFactory> &factories()
{
    static QList<TestFactory> list;
    return list;
}
int registerTest(TestFactory factory)
{
    factories().append(std::move(factory));
    return factories().size();
}
} // namespace orvane::test

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-'))) {
        only = args.takeAt(1);
    }
    int failed = 0;
    for (const auto &factory : orvane::test::factories()) {
        QObject *test = factory();
        if (only.isEmpty() || only == QLatin1String(test->metaObject()->className()))
            failed += QTest::qExec(test, args);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}
