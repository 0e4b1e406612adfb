// Header texts of a mail: encoded words, mailboxes, dispositions and dates.
#include "MailMessage.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

namespace orvane::mail {

namespace {

bool isPlainAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// The UTF-8 bytes of the text in pieces of at most `limit` bytes, never splitting a character.
QList<QByteArray> utf8Pieces(const QString &text, qsizetype limit)
{
    QList<QByteArray> pieces;
    QByteArray piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, n).toUtf8();
        i += n - 1;
        if (piece.size() + character.size() > limit && !piece.isEmpty()) {
            pieces << piece;
            piece.clear();
        }
        piece += character;
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

} // namespace

bool IsEmailAddress(const QString &text)
{
    return text.contains(QLatin1Char('@'));
}

QStringList splitAddresses(const QString &field)
{
    QStringList addresses;
    for (const QString &piece : field.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString address = piece.trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

QStringList checkedAddresses(const QString &field)
{
    const QStringList addresses = splitAddresses(field);
    for (const QString &address : addresses)
        if (!IsEmailAddress(address) || address.contains(QLatin1Char('\r')) ||
            address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('<')) ||
            address.contains(QLatin1Char('>')) || address.contains(QLatin1Char(' ')))
            return {};
    return addresses;
}

QString headerSafe(const QString &text)
{
    QString safe = text;
    for (QChar &c : safe)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            c = QLatin1Char(' ');
    return safe;
}

QByteArray encodedHeaderText(const QString &text)
{
    const QString safe = headerSafe(text);
    if (isPlainAscii(safe))
        return safe.toLatin1();
    // 45 bytes give 60 characters of base64, and a word of 72 with its frame.
    QByteArrayList words;
    for (const QByteArray &piece : utf8Pieces(safe, 45))
        words << "=?UTF-8?B?" + piece.toBase64() + "?=";
    return words.join("\r\n ");
}

QByteArray mailbox(const QString &name, const QString &address)
{
    const QByteArray addr = headerSafe(address).toUtf8();
    const QString shown = headerSafe(name).trimmed();
    if (shown.isEmpty())
        return "<" + addr + ">";
    if (!isPlainAscii(shown))
        return encodedHeaderText(shown) + " <" + addr + ">";
    QByteArray quoted = shown.toLatin1();
    quoted.replace("\\", "\\\\").replace("\"", "\\\"");
    return "\"" + quoted + "\" <" + addr + ">";
}

QByteArray attachmentDisposition(const QString &fileName)
{
    const QString name = headerSafe(fileName);
    if (isPlainAscii(name)) {
        QByteArray quoted = name.toLatin1();
        quoted.replace("\\", "\\\\").replace("\"", "\\\"");
        return "attachment; filename=\"" + quoted + "\"";
    }
    return "attachment; filename*=UTF-8''" + name.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
}

QByteArray contentTypeOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("doc"))
        return "application/msword";
    if (suffix == QLatin1String("docx"))
        return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    if (suffix == QLatin1String("txt"))
        return "text/plain; charset=UTF-8";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("png"))
        return "image/png";
    return "application/octet-stream";
}

QByteArray bodyText(const QString &body)
{
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text.toUtf8();
}

QByteArray dateHeader(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QLatin1Char(' ') +
            zone)
        .toLatin1();
}

QByteArray newMessageId(const QString &fromAddress)
{
    QString domain = fromAddress.section(QLatin1Char('@'), -1).trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]"));
    domain.remove(unsafe);
    if (domain.isEmpty())
        domain = QStringLiteral("localhost");
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    return "<" + QByteArray::number(a, 36) + "." + QByteArray::number(b, 36) + "@" + domain.toLatin1() + ">";
}

} // namespace orvane::mail
