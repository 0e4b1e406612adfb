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
// The per-patient and per-document routines' names: patient id, lab number, patient name and
// the test's alias joined by "_", every "." of the name made " ", ".PDF", every "/" made "-":
// "12_5_MR  A-B_S GPT.PDF". The folder is never touched.
QString reportPdfName(const EmailReportRow &row);
// Their biochemistry report: "12_5_MR. A-B_BIOCHEM.PDF" (dots stay); the per-document routines,
// which export each biochemistry document alone, put the test's alias in place of "BIOCHEM".
enum class BioChemPdf { Together, Alone };
QString bioChemReportPdfName(const EmailReportRow &row, BioChemPdf form);
// Any other character a file name cannot hold becomes "_" (the one rule of safeFileName); a
// name the mail carries already (letter case ignored) gets "-" and the document id.
QString distinctAttachmentName(const QString &name, qint32 documentId, const QStringList &taken);

} // namespace orvane
