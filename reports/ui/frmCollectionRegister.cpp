// The collection-centre register's screen and print.
#include "frmCollectionRegister.h"

#include "reports/RegisterWorkRows.h"

namespace orvane {

// Hands the centre frame this register's names, tips, help topic and layout at construction, and
// its rows when centreRows is called. The designated initialisers must follow the member order of
// the frame's declaration, or they do not compile.
frmCollectionRegister::frmCollectionRegister(QWidget *parent)
    : CentreRegisterFrame(
          {.formName = QStringLiteral("frmCollectionRegister"),
           .caption = QStringLiteral("Collection Center Register"),
           .endTip = QStringLiteral("Select the end Date"),
           .printTip = QStringLiteral("Click here to Show print preview of selected collectioon center."),
           .helpTopic = 1058,
           .layout = QStringLiteral("rptCollectionRegister.rpt")},
          parent)
{
}

Result<ReportTable> frmCollectionRegister::centreRows(const QSqlDatabase &db, const QList<qint32> &centres,
                                                      const RegisterPeriod &period) const
{
    // The reader lives for this one call on the caller's connection; a failure travels back in the
    // Result and is not shown here.
    return RegisterWorkRows(db).centreRegister(centres, period);
}

} // namespace orvane
