// Checks and conversions of the company editor's boxes.
#include "CompanyRules.h"

#include "PaperSizes.h"
#include "platform/report/WindowsPaperSize.h"

#include <QLocale>
#include <QPageSize>
#include <QRegularExpression>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace company {

bool isValidSeries(const QString &typed)
{
    return typed.size() == 1 && QStringLiteral("DMYA").contains(typed.at(0).toUpper());
}

double leadingNumber(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0;
}

std::optional<double> marginInches(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return 0.0;
    static const QRegularExpression margin(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(?:in|inch|inches|")?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = margin.match(typed);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString marginText(double inches)
{
    return QString::number(inches, 'g', QLocale::FloatingPointShortest);
}

namespace {

// The tallest page a shipped layout needs between the margins: the blood count's letterhead and
// page footer, its table heading, a section's heading, a last result of three lines (a long name,
// a reference interval for men, women and children), the histograms and the signatures, which
// must stay together (165 mm). A longer result breaks between its lines.
constexpr double layoutsNeedInches = 6.5;

} // namespace

double marginRoomInches(int paperCode)
{
    const auto paper = orvane::WindowsPaperSize::pageSize(paperCode);
    const QPageSize size = paper.value_or(QPageSize(QPageSize::A4));
    const double height = size.size(QPageSize::Inch).height();
    // Cut to two places, so that the figure the message names is itself allowed.
    return std::max(0.0, std::floor((height - layoutsNeedInches) * 100 + 1e-6) / 100);
}

QString marginRefusal(double top, double bottom, int paperCode)
{
    if (top < 0 || bottom < 0)
        return QStringLiteral("A margin can not be less than 0 inches.");
    const auto paper = orvane::WindowsPaperSize::pageSize(paperCode);
    const double room = marginRoomInches(paperCode);
    if (top + bottom <= room + 1e-9)
        return {};
    const int index = indexOfPaperCode(paperCode);
    const QString paperName = paper && index >= 0
                                  ? QStringLiteral("the %1 paper").arg(paperSizes().at(index).name)
                                  : QStringLiteral("the default paper (measured as A4)");
    return QStringLiteral(
               "Top and bottom margins together may take at most %1 in on %2, so that every report "
               "keeps its letterhead, its last results and its signatures on a page; they are %3 in "
               "now. Margins are in inches (1 in = 25.4 mm, so 10 mm is 0.39 in).")
        .arg(QString::number(room, 'f', 2), paperName, marginText(top + bottom));
}

} // namespace company
