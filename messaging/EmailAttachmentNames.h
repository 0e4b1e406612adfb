// The names of the files a report mail carries, made from the list's patient and test names.
#pragma once

#include "messaging/EmailReportStore.h"

#include <QString>
#include <QStringList>

namespace orvane {

// Patient id, lab number, patient name and test name joined by "-", every "/" made "_", then the
// suffix (".pdf", ".docx", or a legacy report's ".doc"): "12-7-A_B-USG Abdomen.docx".
QString documentAttachmentName(const EmailReportRow &row, const QString &suffix);
// A patient's biochemistry reports together: "12-7-A-B-BioChem.pdf" ("/" made "-").
QString bioChemAttachmentName(const EmailReportRow &row);
// Any other character a file name cannot hold becomes "_" (the one rule of safeFileName); a
// name the mail carries already (letter case ignored) gets "-" and the document id.
QString distinctAttachmentName(const QString &name, qint32 documentId, const QStringList &taken);

} // namespace orvane
