// The link program's settings file.
#include "LinkSettingsFile.h"

#include "platform/serial/SerialSettings.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace orvane::hemalink {

// Turns the settings text into a LinkSettings and finds the database location in a connection
// line. readLinkSettings walks the lines once and calls leadingNumber for a port given as a
// number; dataSourceOf takes a whole line such as the one kept in gConnectionString. No state is
// shared between calls. leadingNumber gathers characters until one does not fit, so "1 2x" gives
// 12, while "COM3" stops at once and gives 0.
double leadingNumber(const QString &text)
{
    QString number;
    bool point = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && number.isEmpty())
            number += c;
        else if (c.isDigit() && c.unicode() < 128)
            number += c;
        else if (c == QLatin1Char('.') && !point)
            point = true, number += c;
        else
            break;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

Result<LinkSettings> readLinkSettings(const QByteArray &content)
{
    LinkSettings settings;
    const QStringList lines =
        QString::fromUtf8(content).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        const QString key = parts[0].trimmed();
        if (key == QLatin1String("Provider")) {
            // A connection text has "=" signs of its own, so the whole line is kept; parts[1]
            // would end at the second "=".
            settings.gConnectionString = line;
        } else if (key == QLatin1String("BOUDRATE") || key == QLatin1String("COMPORT")) {
            if (parts.size() < 2)
                return Result<LinkSettings>::refused(QStringLiteral("The line \"%1\" of %2 has no \"=\".")
                                                         .arg(line, QLatin1String(SettingsFileName)));
            const QString value = parts[1].trimmed();
            if (key == QLatin1String("BOUDRATE")) {
                settings.gPortSettings = value;
                continue;
            }
            settings.comPortValue = value;
            settings.hasComPort = true;
            if (value.startsWith(QLatin1Char('/'))) {
                // The last COMPORT line wins as a whole, so a path also clears the number an
                // earlier line may have set.
                settings.gComPort = 0;
                settings.comDevice = value;
            } else {
                // Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2
                // and 3.5 gives 4.
                const double number = std::nearbyint(leadingNumber(parts[1]));
                // The range is checked before the cast, because converting a double that does not
                // fit qint16 is undefined; 40000 is refused here.
                if (number < -32768 || number > 32767)
                    return Result<LinkSettings>::refused(
                        QStringLiteral("The port number of the line \"%1\" is out of range.").arg(line));
                settings.gComPort = qint16(number);
                settings.comDevice = serial::portDevice(QString::number(settings.gComPort));
            }
        }
    }
    return settings;
}

Result<QString> dataSourceOf(const QString &connectionString)
{
    for (const QString &pair : connectionString.split(QLatin1Char(';'))) {
        // Only the first "=" divides the pair, so a value may contain more of them.
        const int equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0 ||
            pair.left(equals).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = pair.mid(equals + 1).trimmed();
        // The length test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // An empty "Data Source=" does not end the search; a later pair can still supply the
        // value.
        if (!value.isEmpty())
            return value;
    }
    return Result<QString>::refused(QStringLiteral("The Provider line of %1 names no \"Data Source=\".")
                                        .arg(QLatin1String(SettingsFileName)));
}

} // namespace orvane::hemalink
