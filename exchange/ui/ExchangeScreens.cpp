// The table of the Tally and FTP screens.
#include "ExchangeScreens.h"

#include "exchange/ui/frmConfigureFTP.h"
#include "exchange/ui/frmUploadFTP.h"
#include "exchange/ui/frmwebtransfer.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmConfigureFTP", ShowMode::Modal, makeScreen<frmConfigureFTP>},
    {"frmUploadFTP", ShowMode::Modal, makeScreen<frmUploadFTP>},
    {"frmwebtransfer", ShowMode::Modal, makeScreen<frmwebtransfer>},
};

} // namespace

const ScreenTable &exchangeScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane
