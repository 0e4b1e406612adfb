// A register over the ticked collection centres of a period: the centres with documents in it
// to tick, and one print of the rows the screen reads for the ticked ones.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class CentreRegisterFrame : public RegisterFrame
{
    Q_OBJECT
public:
    QDateEdit *dtStartDate = nullptr;
    QDateEdit *dtEndDate = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QListWidget *lstItem = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    // What differs between the screens.
    struct Screen
    {
        QString formName;
        QString caption;
        QString endTip;
        QString printTip; // empty: none
        int helpTopic = 0;
        QString layout; // the report the print fills
    };
    CentreRegisterFrame(const Screen &screen, QWidget *parent);

    // The print's rows for the ticked centres.
    virtual Result<ReportTable> centreRows(const QSqlDatabase &db, const QList<qint32> &centres,
                                           const RegisterPeriod &period) const = 0;

    Result<TickEntries> listRows(const QSqlDatabase &db) const override;
    void printClicked() override;

private:
    QString m_layout;
};

} // namespace orvane
