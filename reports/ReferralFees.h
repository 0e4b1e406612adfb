// The referral fee a referring doctor earns on one requested test.
#pragma once

#include <QString>

#include <optional>

namespace orvane {

// A requested test as the referral rule sees it; an empty rate or percentage is a Null of the data.
struct ReferralTest
{
    bool referred = false;      // the document's referral flag (DOCHDR_bCommission)
    double lumpSum = 0;         // TESTMST_Lumsum: a fixed fee when above 0
    QString type;               // TESTMST.Type: P, X, S, H or R
    std::optional<double> rate; // DOCHDR_Rate
};

// The doctor's percentages by kind of test (DOCTOR_Commission, _xCommission, _SCommission,
// _RCommission). Histopathology has none here: it earns only a lump sum.
struct ReferralPercentages
{
    std::optional<double> pathology;
    std::optional<double> xray;
    std::optional<double> sonography;
    std::optional<double> profile;
};

// Nothing for a test without the referral flag; else the test's lump sum when it has one, else the
// rate times the doctor's percentage for its kind over 100. A histopathology or unknown kind, an
// empty rate or an empty percentage earns nothing. Not rounded: callers sum, then round once.
double referralFee(const ReferralTest &test, const ReferralPercentages &percentages);

// The columns of one row that the rule reads, as an SQL statement names them.
struct ReferralColumns
{
    QString referred, lumpSum, type, rate;
    QString pathology, xray, sonography, profile;
};
// The same rule as an SQL expression over those columns, for sums the database makes: 0 wherever
// referralFee gives 0.
QString referralFeeSql(const ReferralColumns &columns);

} // namespace orvane
