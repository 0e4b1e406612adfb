// The collection-centre monthly bill's screen and print: one bill per ticked centre.
#include "frmCollectionReport.h"

#include "reports/RegisterRows.h"

namespace orvane {

// Sets up the centre frame for the bill and supplies its rows through centreRows, which reads from
// RegisterRows where the collection register uses RegisterWorkRows. No printTip is named, so that
// member keeps the default of its struct.
frmCollectionReport::frmCollectionReport(QWidget *parent)
    : CentreRegisterFrame({.formName = QStringLiteral("frmCollectionReport"),
                           .caption = QStringLiteral("Collection Center Report"),
                           .endTip = QStringLiteral("Select the end date"),
                           .helpTopic = 1057,
                           .layout = QStringLiteral("rptCollectionCenterRegister.rpt")},
                          parent)
{
}

Result<ReportTable> frmCollectionReport::centreRows(const QSqlDatabase &db, const QList<qint32> &centres,
                                                    const RegisterPeriod &period) const
{
    // The ticked centres and the period arrive as arguments, so this reads no widget.
    return RegisterRows(db).centreBill(centres, period);
}

} // namespace orvane
