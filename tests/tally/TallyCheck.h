// Reading the import files back with tools other than ours: glibc's iconv for the code page and
// QXmlStreamReader for the XML.
#pragma once

#include "exchange/TallyFiles.h"

#include "platform/base/Result.h"

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

Q_DECLARE_METATYPE(orvane::TallyBill)

namespace orvane::test {

// The bytes as Windows-1252 text, decoded by `iconv -f WINDOWS-1252 -t UTF-8`.
Result<QString> decodeWithIconv(const QByteArray &bytes);

struct XmlOutline
{
    QString error; // the parser's, with its line; empty when the text is well formed
    QMap<QString, int> elements;
    QStringList ledgerNames; // the Name attributes of LEDGER, in order
    QStringList voucherIds;  // the REMOTEID attributes of VOUCHER, in order
    QStringList guids;       // the GUID elements' text, in order
    QStringList narrations;
    int elementCount(const QString &name) const { return elements.value(name); }
};
// The text as an XML reader sees it; the text has no declaration, as the files have none.
XmlOutline parseXml(const QString &text);

} // namespace orvane::test
