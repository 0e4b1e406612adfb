// How the upload turns a listed document into a file: a copy of its Word report, or its report
// (or a patient's biochemistry report) exported as PDF with every result line, never counted.
#pragma once

#include "exchange/UploadRun.h"

namespace orvane {

UploadExports uploadExports();

} // namespace orvane
