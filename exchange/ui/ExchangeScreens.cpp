// The table of the Tally and FTP screens.
#include "ExchangeScreens.h"

namespace orvane {

const ScreenTable &exchangeScreens()
{
    static const ScreenTable table{{}, {}}; // filled as the screens are built
    return table;
}

} // namespace orvane
