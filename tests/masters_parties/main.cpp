// Runs the party masters' test classes in one executable.
#include "PartiesFixture.h"

#include "core/ui/Seams.h"

#include <QApplication>

// The test classes share one QApplication, created before any of them runs. Their return values
// are added up, so the program ends with 0 when no class reports a failure.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    orvane::setProgramTitle(QStringLiteral("Orvane"));
    int failures = 0;
    for (auto run : {orvane::test::runValuesTest, orvane::test::runPeopleTest, orvane::test::runCentersTest,
                     orvane::test::runRateListTest, orvane::test::runNarrationsTest,
                     orvane::test::runMainWindowScreensTest, orvane::test::runKeyboardTest})
        failures += run(argc, argv);
    return failures;
}
