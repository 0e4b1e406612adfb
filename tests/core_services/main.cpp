// Runs the service test classes in one executable.
#include "Fixtures.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The listeners are on loopback; a proxy from the environment must not stand between.
    for (const char *name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    int failures = 0;
    for (auto run : {runSmsSenderTest, runBackupTest, runCounterTest, runDeleteTransactionsTest})
        failures += run(argc, argv);
    return failures;
}
