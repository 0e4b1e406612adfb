// The main program's screen tables.
#include "ProgramScreens.h"

#include "billing/ui/BillListScreens.h"
#include "core/ui/ShellScreens.h"
#include "masters/ui/MasterScreens.h"
#include "registration/ui/RegistrationScreens.h"
#include "result_entry/ui/ResultDocumentPrinting.h"
#include "result_entry/ui/ResultEntryScreens.h"
#include "result_printing/ui/ResultReportPrinting.h"

namespace orvane {

const QList<const ScreenTable *> &programScreenTables()
{
    static const QList<const ScreenTable *> tables{&shellScreens(), &masterScreens(), &registrationScreens(),
                                                   &resultEntryScreens(), &billListScreens()};
    return tables;
}

void registerProgramScreens()
{
    for (const ScreenTable *table : programScreenTables())
        registerScreens(*table);
    // The result screens print through the result report printing, which comes after them.
    registerPrintResultDocument(&PrintResultDocumentOfItsTest);
}

} // namespace orvane
