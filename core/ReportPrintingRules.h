// What every report takes from the login: its file in the report folder, paper, margins and company header.
#pragma once

#include "LoginState.h"
#include "platform/base/Result.h"

#include <QSqlQuery>
#include <QString>

#include <optional>

namespace orvane {

// How a report takes the company's paper and margins.
enum class ReportKind {
    ResultDocument, // result reports, documents printed together, biochemistry, a format's preview
    Register,       // registers, lists, the balance and refund receipts, bills
    OwnPaper,       // the company's margins on the layout's own paper (the category bill)
    OwnPage,        // invoice, envelope, patient label, barcode labels: the layout's paper and margins
};

inline constexpr int TwipsPerInch = 1440;

// Inches to twips, to the nearest whole number, halves to the even one.
qint32 marginTwips(double inches);

// What a report of a kind is given; nothing where the layout keeps its own.
struct ReportPageSettings
{
    std::optional<int> paperSize;    // Windows paper code, 0 = the layout's own
    std::optional<qint32> topMargin; // twips
    std::optional<qint32> bottomMargin;
};
ReportPageSettings reportPageSettings(ReportKind kind, const LoginState &state = loginState());

// The report file of the report folder, the name kept as given (".rpt" and letter case included).
QString reportFilePath(const QString &fileName, const LoginState &state = loginState());

// The company header of table 2: the logged-in company's row only, without its user name and
// password, read on gSystemConnection into `query`, executed and positioned before its row.
Result<> readCompanyHeader(QSqlQuery &query, qint32 companyId = loginState().gCompanyId);

} // namespace orvane
