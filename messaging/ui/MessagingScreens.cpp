// The table of the SMS and e-mail screens.
#include "MessagingScreens.h"

namespace orvane {

const ScreenTable &messagingScreens()
{
    static const ScreenTable table{{}, {}}; // filled as the screens are built
    return table;
}

} // namespace orvane
