// Paper, margins and the company header of a report, from the logged-in company.
#include "ReportPrintingRules.h"

#include "BoundQuery.h"
#include "Connections.h"

#include <QSqlError>

#include <cmath>
#include <limits>

namespace orvane {

namespace {

// Every column of COMPANY that a letterhead may show; the log-in columns stay out of reports.
constexpr const char *CompanyHeaderSql =
    "SELECT COMPANY_Setupid, COMPANY_Name, COMPANY_Address1, COMPANY_Address2, COMPANY_City, COMPANY_State, "
    "COMPANY_PostalCode, COMPANY_Country, COMPANY_PhoneNumber, COMPANY_FaxNumber, COMPANY_Email, "
    "COMPANY_Url, "
    "COMPANY_DataLoc, COMPANY_ReportLoc, COMPANY_Series, COMPANY_Pathologist, COMPANY_PathoDegree, "
    "COMPANY_Radiologist, COMPANY_RadDegree, COMPANY_SonoLogist, COMPANY_SonoDegree, COMPANY_Abnormal, "
    "Remarks, "
    "COMPANY_TopMargin, COMPANY_BotMargin, COMPANY_PaperSize FROM COMPANY WHERE COMPANY_Setupid = ?";

} // namespace

qint32 marginTwips(double inches)
{
    if (!std::isfinite(inches) || inches <= 0)
        return 0;
    // The program never leaves the default rounding mode, which takes halves to the even number.
    const double twips = std::nearbyint(inches * TwipsPerInch);
    return twips >= double(std::numeric_limits<qint32>::max()) ? std::numeric_limits<qint32>::max()
                                                               : qint32(twips);
}

ReportPageSettings reportPageSettings(ReportKind kind, const LoginState &state)
{
    ReportPageSettings s;
    if (kind == ReportKind::OwnPage)
        return s;
    if (kind != ReportKind::OwnPaper)
        s.paperSize = state.gPaperSize;
    // The company keeps its margins in inches; every kind that takes them gets twips.
    s.topMargin = marginTwips(state.gTopMargin);
    s.bottomMargin = marginTwips(state.gBottomMargin);
    return s;
}

QString reportFilePath(const QString &fileName, const LoginState &state)
{
    return pathIn(state.gReportLocation, fileName);
}

Result<> readCompanyHeader(QSqlQuery &query, qint32 companyId)
{
    return withSystemData([&](QSqlDatabase db) {
        query = QSqlQuery(db);
        return execBound(query, QLatin1String(CompanyHeaderSql), {companyId});
    });
}

} // namespace orvane
