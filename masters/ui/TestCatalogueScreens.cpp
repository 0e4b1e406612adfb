// Registration of the test catalogue's list screens.
#include "TestCatalogueScreens.h"

#include "frmLabelGroupList.h"
#include "frmProfileList.h"
#include "frmTestList.h"

#include "core/ui/ScreenRegistry.h"

namespace orvane {

// Enters three list screens in the screen registry, each under its class name with a factory that
// builds a new widget on the given parent. The factories ignore their second argument, so nothing
// passed there reaches these screens.
void registerTestCatalogueScreens()
{
    registerScreen(QStringLiteral("frmTestList"),
                   [](QWidget *parent, const QVariant &) -> QWidget * { return new frmTestList(parent); });
    registerScreen(QStringLiteral("frmProfileList"),
                   [](QWidget *parent, const QVariant &) -> QWidget * { return new frmProfileList(parent); });
    registerScreen(QStringLiteral("frmLabelGroupList"), [](QWidget *parent, const QVariant &) -> QWidget * {
        return new frmLabelGroupList(parent);
    });
}

} // namespace orvane
