// The one-SMS window ("frmSMSMain") as the result screens open it after a save, stood in for by a
// plain window that keeps the boxes it was given: a test reads what the message would have said.
#pragma once

#include "core/ui/ScreenRegistry.h"

#include <QVariantMap>

namespace orvane::test {

// The stand-in's screen table: registerScreens(smsStandIn()) before the screen that opens it.
const ScreenTable &smsStandIn();
// The boxes the last stand-in was opened with (lblname, txtNumero, txtMessaggio ...); clear it
// before a step whose message is checked.
QVariantMap &smsBoxes();

} // namespace orvane::test
