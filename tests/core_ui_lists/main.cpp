// Runs the list test classes in one executable.
#include "Fixture.h"

#include "core/ui/Seams.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    orvane::setProgramTitle(QStringLiteral("Orvane"));
    int failures = 0;
    // The classes share one QApplication and run in this order; a failing one does not stop the
    // next, and the results add up to the exit code.
    for (auto run : {orvane::test::runQuickSearchTest, orvane::test::runMasterListTest,
                     orvane::test::runUserScreensTest, orvane::test::runFolderPickerTest})
        failures += run(argc, argv);
    return failures;
}
