// Attachment names: the list's rule for "/", the safe-file-name rule for the rest, clashes told apart.
#include "EmailAttachmentNames.h"

#include "core/SafeFileName.h"

namespace orvane {

namespace {

// One arg() call fills the four places in a single pass, so a "%1" inside a patient or test name
// stays as typed and is not taken for a place to fill.
QString joined(const EmailReportRow &row, const QString &last)
{
    return QStringLiteral("%1-%2-%3-%4")
        .arg(QString::number(row.patientId), row.labNo, row.patientName, last);
}

// The suffix stays as it is; the stem follows the safe-file-name rule.
QString named(const QString &stem, const QString &suffix)
{
    return safeFileName(stem, QStringLiteral("Report")) + suffix;
}

} // namespace

QString documentAttachmentName(const EmailReportRow &row, const QString &suffix)
{
    // The slashes go before the suffix is added, and those in the lab number and test name change
    // as well as those in the patient name.
    return named(joined(row, row.testName).replace(QLatin1Char('/'), QLatin1Char('_')), suffix);
}

QString bioChemAttachmentName(const EmailReportRow &row)
{
    // The slash becomes "-" before named() runs; left in, it would fall under the safe-file-name
    // rule, which puts "_".
    return named(QStringLiteral("%1-%2-%3-BioChem")
                     .arg(QString::number(row.patientId), row.labNo, row.patientName)
                     .replace(QLatin1Char('/'), QLatin1Char('-')),
                 QStringLiteral(".pdf"));
}

QString reportPdfName(const EmailReportRow &row)
{
    // Both replacements run over the whole stem, alias and lab number included: "MR. A/B" gives
    // "MR  A-B". The suffix is added afterwards and so keeps its dot.
    const QString stem = QStringLiteral("%1_%2_%3_%4")
                             .arg(QString::number(row.patientId), row.labNo, row.patientName, row.testAlias)
                             .replace(QLatin1Char('.'), QLatin1Char(' '))
                             .replace(QLatin1Char('/'), QLatin1Char('-'));
    return named(stem, QStringLiteral(".PDF"));
}

QString bioChemReportPdfName(const EmailReportRow &row, BioChemPdf form)
{
    // Together needs one name for the patient's single file; Alone needs the alias to tell the
    // documents' files apart.
    const QString last = form == BioChemPdf::Together ? QStringLiteral("BIOCHEM") : row.testAlias;
    const QString stem = QStringLiteral("%1_%2_%3_%4")
                             .arg(QString::number(row.patientId), row.labNo, row.patientName, last)
                             .replace(QLatin1Char('/'), QLatin1Char('-'));
    return named(stem, QStringLiteral(".PDF"));
}

// The caller keeps `taken` up to date, as the returned name is not added to it. With document id
// 7, a second "a.pdf" becomes "a-7.pdf", then "a-7-2.pdf", then "a-7-3.pdf".
QString distinctAttachmentName(const QString &name, qint32 documentId, const QStringList &taken)
{
    if (!taken.contains(name, Qt::CaseInsensitive))
        return name;
    // The last dot splits the name, so "a.b.pdf" keeps "a.b" as its stem. A name without a dot, or
    // with its one dot in front, has no suffix here.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    QString candidate = named(stem + QLatin1Char('-') + QString::number(documentId), suffix);
    // Counting starts at 2 because the candidate without a counter stands for the first.
    for (int n = 2; taken.contains(candidate, Qt::CaseInsensitive); ++n)
        candidate = named(QStringLiteral("%1-%2-%3").arg(stem).arg(documentId).arg(n), suffix);
    return candidate;
}

} // namespace orvane
