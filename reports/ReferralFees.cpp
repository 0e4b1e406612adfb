// The referral fee rule.
#include "ReferralFees.h"

namespace orvane {

// Holds the fee rule twice, once for a row in memory and once as SQL text, so a change to one must
// be made in the other. Both check the flag, then the lump sum, then the kind.
double referralFee(const ReferralTest &test, const ReferralPercentages &percentages)
{
    if (!test.referred)
        return 0;
    if (test.lumpSum > 0)
        return test.lumpSum;
    std::optional<double> percent;
    if (test.type == QLatin1String("P"))
        percent = percentages.pathology;
    else if (test.type == QLatin1String("X"))
        percent = percentages.xray;
    else if (test.type == QLatin1String("S"))
        percent = percentages.sonography;
    else if (test.type == QLatin1String("R"))
        percent = percentages.profile;
    if (!percent || !test.rate)
        return 0;
    // A rate of 800 at 15 percent gives 120.
    return *test.rate * *percent / 100.0;
}

QString referralFeeSql(const ReferralColumns &c)
{
    const auto percentOf = [&c](const QString &percent) {
        // COALESCE stands in for the early return on an empty rate or percentage. Dividing by
        // 100.0 avoids integer division: 250 at 5 gives 12.5, not 12.
        return QStringLiteral("COALESCE(%1 * %2 / 100.0, 0)").arg(c.rate, percent);
    };
    return QStringLiteral("CASE WHEN %1 = 1 THEN CASE WHEN %2 > 0 THEN %2 WHEN %3 = 'P' THEN %4 "
                          "WHEN %3 = 'X' THEN %5 WHEN %3 = 'S' THEN %6 WHEN %3 = 'R' THEN %7 ELSE 0 END "
                          "ELSE 0 END")
        .arg(c.referred, c.lumpSum, c.type, percentOf(c.pathology), percentOf(c.xray),
             percentOf(c.sonography), percentOf(c.profile));
}

} // namespace orvane
