// iconv as a child process and the XML reader.
#include "TallyCheck.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace orvane::test {

// Turns the bytes of an import file into text through a child process and reduces that text to
// counts and lists a test can compare. The bytes go through decodeWithIconv first, and its text
// then goes to parseXml. Failures are handed back, as a failed Result or in the outline's error,
// and the caller decides what they mean.
Result<QString> decodeWithIconv(const QByteArray &bytes)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("WINDOWS-1252"),
                                          QStringLiteral("-t"), QStringLiteral("UTF-8")});
    if (!iconv.waitForStarted(10000))
        return Result<QString>::failed(QStringLiteral("iconv: ") + iconv.errorString());
    iconv.write(bytes);
    // iconv reads its input to the end, so without this it would wait for more until the time
    // limit below.
    iconv.closeWriteChannel();
    if (!iconv.waitForFinished(30000) || iconv.exitStatus() != QProcess::NormalExit || iconv.exitCode() != 0)
        return Result<QString>::failed(QStringLiteral("iconv: ") +
                                       QString::fromLocal8Bit(iconv.readAllStandardError()));
    return QString::fromUtf8(iconv.readAllStandardOutput());
}

// readElementText moves the reader on to the element's end tag, and the loop continues from there.
XmlOutline parseXml(const QString &text)
{
    XmlOutline outline;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        ++outline.elements[name];
        if (name == QLatin1String("LEDGER"))
            outline.ledgerNames << reader.attributes().value(QLatin1String("Name")).toString();
        else if (name == QLatin1String("VOUCHER"))
            outline.voucherIds << reader.attributes().value(QLatin1String("REMOTEID")).toString();
        else if (name == QLatin1String("GUID"))
            outline.guids << reader.readElementText();
        else if (name == QLatin1String("NARRATION"))
            outline.narrations << reader.readElementText();
    }
    // atEnd is also true after an error, so the loop ends the same way for broken text and only
    // this check tells the two apart. What was collected before the error stays in the outline.
    if (reader.hasError())
        outline.error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return outline;
}

} // namespace orvane::test
