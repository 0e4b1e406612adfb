// The company program: its database, its list window, its orderly end.
#include "CompanyProgram.h"

#include "frmCompanyList.h"

#include "company_setup/CompanyDatabase.h"
#include "core/ui/SchemaUpgradeWindow.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace company {

int runCompanyProgram()
{
    int code = 0;
    {
        // Every holder of the connection (the opened handle, the list and its store) ends in
        // this block, before the connection is removed.
        // A company list of an earlier version is brought up to date in a window that says so.
        const auto db = [] {
            const orvane::SchemaUpgradeShown upgradeShown(nullptr, QStringLiteral("the company list"));
            return openDatabase(databasePath());
        }();
        if (!db) {
            orvane::showMessage(QStringLiteral("The company list could not be opened.\n%1").arg(db.message()),
                                QMessageBox::Ok, orvane::MessageIcon::Critical);
            code = 1;
        } else {
            frmCompanyList list(db.value());
            list.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, list.size(),
                                                 list.screen()->availableGeometry()));
            list.show();
            code = QApplication::exec();
        }
    }
    closeDatabase();
    return code;
}

} // namespace company
