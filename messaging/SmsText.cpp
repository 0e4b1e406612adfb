// One SMS's rules.
#include "SmsText.h"

namespace orvane {

// Works out how many characters an SMS has left and brings a typed phone number into the form that
// is sent. A line break costs two characters whether it comes as CR LF, CR or LF, so "a", a break
// and "b" use 4; too long a text gives a negative result.
int smsCharactersLeft(const QString &message)
{
    // A box's text holds bare line feeds; a message from a caller may hold CR LF pairs.
    int length = 0;
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar c = message.at(i);
        if (c == u'\r' && i + 1 < message.size() && message.at(i + 1) == u'\n') {
            length += 2;
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            length += 2;
        } else {
            ++length;
        }
    }
    return SmsLength - length;
}

Result<QString> cleanSmsNumber(const QString &number, const QString &box)
{
    QString cleaned;
    cleaned.reserve(number.size());
    // "+39 333-123" becomes "+39333123"; other punctuation stays and is refused below.
    for (const QChar c : number)
        if (!c.isSpace() && c != u'-')
            cleaned.append(c);
    if (cleaned.isEmpty())
        return Result<QString>::refused(QStringLiteral("Please enter the %1.").arg(box));
    const qsizetype start = cleaned.startsWith(u'+') ? 1 : 0;
    // A "+" alone has size 1, not more than start, and is refused.
    bool digits = cleaned.size() > start;
    for (qsizetype i = start; digits && i < cleaned.size(); ++i)
        digits = cleaned.at(i) >= u'0' && cleaned.at(i) <= u'9';
    if (!digits)
        return Result<QString>::refused(
            QStringLiteral(
                "The %1 \"%2\" is not a mobile number: use digits only, with an optional leading \"+\".")
                .arg(box, number));
    return cleaned;
}

} // namespace orvane
