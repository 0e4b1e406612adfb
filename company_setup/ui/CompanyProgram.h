// The company program from start to end, so that main stays a line and tests can run it.
#pragma once

namespace company {

// Opens the company list of the program folder's database and shows it until the list window
// closes; then the connection goes, with nothing left using it. The program's exit code.
int runCompanyProgram();

} // namespace company
