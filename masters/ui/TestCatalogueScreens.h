// Makes the test catalogue's screens known to the main window.
#pragma once

namespace orvane {

// frmTestList, frmProfileList and frmLabelGroupList.
void registerTestCatalogueScreens();

} // namespace orvane
