// Company: the company setup program, over the company list of the program folder.
#include "company_setup/ui/CompanyProgram.h"

#include "core/ui/ProgramIcon.h"
#include "core/ui/Seams.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(orvane::programIcon());
    orvane::setProgramTitle(QStringLiteral("Company"));
    return company::runCompanyProgram();
}
