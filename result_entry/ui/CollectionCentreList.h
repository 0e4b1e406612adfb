// The collection-centre box of the result screens.
#pragma once

#include "platform/base/Result.h"

class QComboBox;

namespace orvane {

// Every centre (outside laboratories too) by name, its id as the item's data, none selected.
// The box is left as it was when the list cannot be read.
Result<> fillCollectionCentres(QComboBox *box);

} // namespace orvane
