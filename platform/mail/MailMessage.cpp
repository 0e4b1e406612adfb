// Header texts of a mail: encoded words, mailboxes, dispositions and dates.
#include "MailMessage.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace orvane::mail {

namespace {

// Turns a message's addresses, names, subject and date into header lines of ASCII bytes, and
// prepares body text and attachment headers. Text first loses its line breaks, is then split into
// plain or encoded words, and is finally joined by one folding routine that counts the columns
// already used by the header's name. Addresses take another path: they are split and checked, and
// one bad address refuses the whole envelope before a header is built.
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
        // A surrogate pair is one character of 4 UTF-8 bytes; converting its halves apart would
        // lose it.
        qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, n).toUtf8();
        i += n - 1;
        // With 38 bytes held and a limit of 39, a 2-byte character starts a new piece. The check
        // for an empty piece keeps a character larger than the limit from producing an empty one.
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

// Lines of at most 78 characters where the words allow it.
constexpr qsizetype FoldAt = 78;
// 39 bytes give 52 characters of base64, and a word of 64 with its frame.
constexpr qsizetype EncodedPiece = 39;

// Joins the words with blanks, folding before a word where the line would pass FoldAt.
QByteArray fold(const QByteArrayList &words, qsizetype used)
{
    QByteArray out;
    qsizetype line = used;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray &word = words.at(i);
        if (i > 0) {
            // The first word stays on the header's line whatever its length. After "Subject: "
            // (9), an encoded word of 64 reaches column 73; a second would reach 138, so it folds.
            if (line + 1 + word.size() > FoldAt) {
                out += "\r\n ";
                // The blank that begins a continuation line counts as its first column and stands
                // for the blank between the words.
                line = 1;
            } else {
                out += ' ';
                ++line;
            }
        }
        out += word;
        line += word.size();
    }
    return out;
}

// The ASCII text's words, runs of blanks kept at the front of the word after them, so that the
// words joined by single blanks give the text back.
QByteArrayList asciiWords(const QString &text)
{
    QByteArrayList words;
    QByteArray blanks;
    for (const QString &piece : text.split(QLatin1Char(' '))) {
        // Two blanks in "a  b" split into "a", "" and "b"; the empty piece becomes a blank in
        // front of "b", giving "a" and " b". An empty first piece is kept as a word, so a leading
        // blank survives.
        if (piece.isEmpty() && !words.isEmpty()) {
            blanks += ' ';
            continue;
        }
        words << blanks + piece.toLatin1();
        blanks.clear();
    }
    return words;
}

QByteArrayList encodedWords(const QString &text)
{
    QByteArrayList words;
    for (const QByteArray &piece : utf8Pieces(text, EncodedPiece))
        words << "=?UTF-8?B?" + piece.toBase64() + "?=";
    return words;
}

// Plain words when every one fits on a folded line and none looks like an encoded word.
QByteArrayList textWords(const QString &safe)
{
    // Plain text holding "=?" is encoded too, since a mail reader could otherwise decode it and
    // show something else.
    if (isPlainAscii(safe) && !safe.contains(QLatin1String("=?"))) {
        const QByteArrayList words = asciiWords(safe);
        if (std::all_of(words.cbegin(), words.cend(),
                        [](const QByteArray &w) { return w.size() < FoldAt - 1; }))
            return words;
    }
    return encodedWords(safe);
}

QByteArray quotedParameterText(const QString &text)
{
    QByteArray quoted = text.toLatin1();
    // Backslashes are doubled first; the other order would double the ones just put before the
    // quotes. Callers pass ASCII only, so the Latin-1 conversion loses nothing.
    return quoted.replace("\\", "\\\\").replace("\"", "\\\"");
}

} // namespace

// A loose test that even "@" alone passes; isMailboxAddress is the strict one.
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

bool isMailboxAddress(const QString &address)
{
    // 8-bit bytes would need SMTPUTF8, a NUL cuts the address where libcurl reads it.
    if (address.isEmpty() || address.size() > 254)
        return false;
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringView(u"<>()[]\\,;:\"").contains(c))
            return false;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Exactly one "@", with something on both sides. The domain needs no dot, so "a@b" passes.
    return at > 0 && at == address.lastIndexOf(QLatin1Char('@')) && at < address.size() - 1;
}

QStringList checkedAddresses(const QString &field)
{
    const QStringList addresses = splitAddresses(field);
    for (const QString &address : addresses)
        if (!isMailboxAddress(address))
            return {};
    return addresses;
}

// A line break left in a subject or name would end the header and start another. Each character
// becomes one blank, so CR LF gives two.
QString headerSafe(const QString &text)
{
    QString safe = text;
    for (QChar &c : safe)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            c = QLatin1Char(' ');
    return safe;
}

QByteArray encodedHeaderText(const QString &text, qsizetype used)
{
    return fold(textWords(headerSafe(text)), used);
}

QByteArray mailbox(const QString &name, const QString &address, qsizetype used)
{
    const QByteArray addr = "<" + headerSafe(address).toUtf8() + ">";
    const QString shown = headerSafe(name).trimmed();
    if (shown.isEmpty())
        return addr;
    // A plain name goes quoted, folded at its blanks; one with other characters or a word too
    // long to fold goes as encoded words.
    if (isPlainAscii(shown)) {
        QByteArrayList words;
        for (const QByteArray &word : asciiWords(shown))
            words << quotedParameterText(QString::fromLatin1(word));
        // The quotes are added before the lengths are checked, so they and the escapes count
        // towards the limit.
        words.first().prepend('"');
        words.last().append('"');
        if (std::all_of(words.cbegin(), words.cend(),
                        [](const QByteArray &w) { return w.size() < FoldAt - 1; }))
            return fold(words << addr, used);
    }
    return fold(encodedWords(shown) << addr, used);
}

QByteArray attachmentDisposition(const QString &fileName)
{
    const QString name = headerSafe(fileName);
    constexpr qsizetype used = 21; // "Content-Disposition: "
    const bool ascii = isPlainAscii(name);
    const QByteArray whole = ascii ? "filename=\"" + quotedParameterText(name) + "\""
                                   : "filename*=UTF-8''" + name.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
    // "attachment; " takes 12 columns, which leaves 45 for the parameter: an ASCII name of up to
    // 34 characters without escapes stays whole.
    if (used + 12 + whole.size() <= FoldAt)
        return "attachment; " + whole;
    // RFC 2231 continuations, never splitting a character or its escape.
    QByteArrayList chunks;
    QByteArray chunk;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype n = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, n);
        i += n - 1;
        const QByteArray piece =
            ascii ? quotedParameterText(character) : character.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
        // With 56 characters, the longest first word, filename*0*=UTF-8''...; is 76 long, or 77
        // with its folding blank, within the 78 of a line.
        if (chunk.size() + piece.size() > 56 && !chunk.isEmpty()) {
            chunks << chunk;
            chunk.clear();
        }
        chunk += piece;
    }
    chunks << chunk;
    QByteArrayList words{"attachment;"};
    for (qsizetype k = 0; k < chunks.size(); ++k) {
        const QByteArray number = QByteArray::number(k);
        // The asterisk after the number marks a percent-encoded part; the character set is given
        // in part 0 alone and holds for the rest.
        QByteArray word = ascii ? "filename*" + number + "=\"" + chunks.at(k) + "\""
                                : "filename*" + number + "*=" + (k == 0 ? "UTF-8''" : "") + chunks.at(k);
        if (k + 1 < chunks.size())
            word += ';';
        words << word;
    }
    return fold(words, used);
}

// Goes by the last suffix alone, in either case, without opening the file: "Brief.PDF" is a PDF,
// "a.tar.gz" falls to the general type.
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
    // Every line end becomes LF before becoming CR LF; otherwise an existing CR LF would turn into
    // CR CR LF. CR LF goes before the lone CR, or it would count as two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text.toUtf8();
}

QByteArray dateHeader(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    // The sign is set apart because hours and minutes would both come out negative: -210 minutes
    // gives "-0330".
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names English, as mail dates require, whatever the user's
    // language.
    return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QLatin1Char(' ') +
            zone)
        .toLatin1();
}

Result<Envelope> envelopeOf(const Message &message, const QDateTime &date)
{
    Envelope e;
    const QStringList from = checkedAddresses(message.fromAddress);
    if (from.size() != 1)
        return Result<Envelope>::refused(
            QStringLiteral("The sender's address \"%1\" is not valid.").arg(headerSafe(message.fromAddress)));
    e.from = from.first();
    for (const QString &field : message.to) {
        const QStringList addresses = checkedAddresses(field);
        // A blank field refuses the mail just as a wrong address does, so the check after the loop
        // catches only an empty list of fields.
        if (addresses.isEmpty())
            return Result<Envelope>::refused(
                QStringLiteral("The address \"%1\" is not an e-mail address.").arg(headerSafe(field)));
        e.recipients << addresses;
    }
    if (e.recipients.isEmpty())
        return Result<Envelope>::refused(QStringLiteral("The mail has no recipient."));

    e.headers << "From: " + mailbox(message.fromName, e.from, 6);
    QByteArrayList to;
    for (qsizetype i = 0; i < e.recipients.size(); ++i)
        to << e.recipients.at(i).toLatin1() + (i + 1 < e.recipients.size() ? "," : "");
    e.headers << "To: " + fold(to, 4);
    e.headers << "Subject: " + encodedHeaderText(message.subject, 9);
    e.headers << "Date: " + dateHeader(date);
    e.headers << "Message-ID: " + newMessageId(e.from);
    return e;
}

QByteArray newMessageId(const QString &fromAddress)
{
    QString domain = fromAddress.section(QLatin1Char('@'), -1).trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]"));
    domain.remove(unsafe);
    // The domain may be empty once other characters are removed, and a message id needs something
    // after its "@".
    if (domain.isEmpty())
        domain = QStringLiteral("localhost");
    // Two random 64-bit numbers make the id unique without a counter or stored state; base 36
    // keeps each within 13 characters.
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    return "<" + QByteArray::number(a, 36) + "." + QByteArray::number(b, 36) + "@" + domain.toLatin1() + ">";
}

} // namespace orvane::mail
