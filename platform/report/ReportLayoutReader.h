// Reads a report file (our XML layout) into a ReportLayout.
#pragma once

#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"

#include <QString>

namespace orvane {

class ReportLayoutReader
{
public:
    // Pictures named by file are read relative to the report file's folder.
    static ReportError readFile(const QString &path, ReportLayout *layout);
    static ReportError readText(const QByteArray &xml, const QString &baseFolder, const QString &displayName,
                                ReportLayout *layout);
};

} // namespace orvane
