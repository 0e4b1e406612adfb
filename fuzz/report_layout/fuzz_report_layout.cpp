// The report layout reader on any file placed in the report folder.
#include "fuzz/support/FuzzSupport.h"
#include "platform/report/ReportLayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    orvane::fuzz::ensureGuiApplication();
    orvane::ReportLayout layout;
    // Pictures are looked for in an empty folder, so that no file of the machine is read.
    (void)orvane::ReportLayoutReader::readText(orvane::fuzz::bytes(data, size), orvane::fuzz::scratchFolder(),
                                               QStringLiteral("fuzz.rpt"), &layout);
    return 0;
}
