#include "TestRunner.h"

#include "TestServer.h"

#include "TestFailure.h"

#include "core/Clock.h"
#include "core/Passwords.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QList>
#include <QMetaMethod>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace orvane::test {

namespace {

struct Registered
{
    QString className; // with its namespace
    TestFactory factory;
    bool onDemand;
};

QList<Registered> &registered()
{
    static QList<Registered> list;
    return list;
}

QList<std::function<void()>> &setups()
{
    static QList<std::function<void()>> list;
    return list;
}

// What stands in when no recorder or driver does: a real box or window would wait for a person for
// ever, so the test fails at once instead.
void installFallbacks()
{
    setMessageHandler([](const MessageRequest &request) {
        failRunningTest(QStringLiteral("A message with nobody recording messages: \"%1\"").arg(request.text));
        return (request.buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    });
    setModalHandler([](QWidget *window) {
        failRunningTest(
            QStringLiteral("The window %1 shown with nobody driving windows").arg(window->objectName()));
        return 0;
    });
}

// The test functions of a class among the names given, each with its tag.
QStringList ownFunctions(const QObject *test, const QStringList &names)
{
    QStringList own;
    const QMetaObject *meta = test->metaObject();
    for (const QString &name : names) {
        const QByteArray function = name.section(QLatin1Char(':'), 0, 0).toLatin1();
        for (int m = meta->methodOffset(); m < meta->methodCount(); ++m)
            if (meta->method(m).methodType() == QMetaMethod::Slot && meta->method(m).name() == function) {
                own << name;
                break;
            }
    }
    return own;
}

bool named(const Registered &r, const QString &name)
{
    return r.className == name || r.className.section(QStringLiteral("::"), -1) == name;
}

} // namespace

int registerTest(const QMetaObject *meta, TestFactory factory, bool onDemand)
{
    registered().append({QString::fromLatin1(meta->className()), std::move(factory), onDemand});
    return int(registered().size());
}

int registerSetup(std::function<void()> setup)
{
    setups().append(std::move(setup));
    return int(setups().size());
}

int runTests(int argc, char **argv)
{
    static const QStringList takesValue{QStringLiteral("-o"),          QStringLiteral("-maxwarnings"),
                                        QStringLiteral("-eventdelay"), QStringLiteral("-keydelay"),
                                        QStringLiteral("-mousedelay"), QStringLiteral("-seed"),
                                        QStringLiteral("-platform")};
    QStringList options;
    QStringList names;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1Char('-'))) {
            options << a;
            if (takesValue.contains(a) && i + 1 < argc)
                options << QString::fromLocal8Bit(argv[++i]);
        } else {
            names << a;
        }
    }
    QString onlyClass;
    if (!names.isEmpty() && std::any_of(registered().cbegin(), registered().cend(),
                                        [&](const Registered &r) { return named(r, names.first()); }))
        onlyClass = names.takeFirst();

    if (qEnvironmentVariable("ORVANE_TEST_ENGINE") == QLatin1String("postgresql") && !onTestServer()) {
        qInfo("No test server: ORVANE_TEST_PG is not set (scripts/start-test-services); skipped.");
        return 77;
    }
    useTestServerWhenSet();
    // Every installation hashes its administrator's password: at the program's own cost that was
    // a third of the run's time. The cost itself is checked where the login is.
    setPasswordHashCost(lowestPasswordHashCost());
    for (const auto &setup : std::as_const(setups()))
        setup();

    int failed = 0;
    int ran = 0;
    for (const Registered &r : std::as_const(registered())) {
        if (onlyClass.isEmpty() ? r.onDemand : !named(r, onlyClass))
            continue;
        installFallbacks(); // before the class, whose members may stand in for the seams
        QObject *test = r.factory();
        const QStringList own = ownFunctions(test, names);
        if (!names.isEmpty() && own.isEmpty()) {
            delete test;
            continue;
        }
        QStringList args{QString::fromLocal8Bit(argv[0])};
        args << options << own;
        ++ran;
        if (QTest::qExec(test, args) != 0)
            ++failed;
        delete test;
        // What a class left behind is not the next class's business.
        Clock::set({});
        clearProgramEndRequest();
        if (const int outside = takeFailuresOutsideTests(); outside > 0) {
            qCritical("%s: %d failure(s) outside its test functions", qPrintable(r.className), outside);
            ++failed;
        }
    }
    dropTestServerDatabases();
    if (ran == 0 && (!onlyClass.isEmpty() || !names.isEmpty()))
        qWarning("no test class runs %s",
                 qPrintable((QStringList{onlyClass} + names).join(QLatin1Char(' '))));
    return failed == 0 ? 0 : 1;
}

} // namespace orvane::test

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return orvane::test::runTests(argc, argv);
}
