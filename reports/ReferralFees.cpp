// The referral fee rule.
#include "ReferralFees.h"

namespace orvane {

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
    return *test.rate * *percent / 100.0;
}

} // namespace orvane
