// Company: the company setup program, over the company list of the program folder.
#include "company_setup/CompanyDatabase.h"
#include "company_setup/ui/frmCompanyList.h"

#include "core/ui/Seams.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    orvane::setProgramTitle(QStringLiteral("Company"));

    const QString path = company::databasePath();
    const auto db = company::openDatabase(path);
    if (!db) {
        orvane::showMessage(QStringLiteral("The company list could not be opened.\n%1").arg(db.message()),
                            QMessageBox::Ok, orvane::MessageIcon::Critical);
        return 1;
    }

    int code = 0;
    {
        frmCompanyList list(db.value());
        list.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, list.size(),
                                             list.screen()->availableGeometry()));
        list.show();
        code = app.exec();
    }
    company::closeDatabase();
    return code;
}
