// Start-up of the main program.
#pragma once

namespace orvane {

// The start-up procedure: checks the company list database, prepares the process-wide
// state and shows the login window modally. True when a session started (the main window
// is open and the event loop should run); false when the program is to end.
bool Main();

} // namespace orvane
