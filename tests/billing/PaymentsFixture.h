// A laid-out installation, logged in, with registrations to take money from and bill.
#pragma once

#include "installation/TestInstallation.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orvane::test {

struct ShownReport
{
    QString file;    // the report file, "rptInvoice_Bal.rpt" ...
    QString pdf;     // the shown report exported to this file
    QString printer; // the printer the report was set to
};

class PaymentsFixture
{
public:
    PaymentsFixture();
    ~PaymentsFixture();
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    // Registered on 27 April 2025 unless said.
    static constexpr qint32 Asha = 1;   // lab 7: a test of every category, a profile; paid in full (4,900)
    static constexpr qint32 Ravi = 2;   // lab 8: CBC and an X-ray, 650 billed, 150 paid
    static constexpr qint32 Meera = 3;  // lab 9: CBC with a discount of 50, paid in full
    static constexpr qint32 Obrien = 4; // lab 10: "Liam O'Brien", a profile only, paid in full
    static constexpr qint32 Kiran = 5;  // lab 11: overpaid by 50
    static constexpr qint32 Old = 6;    // lab 3, registered 2 March 2025 (outside the working period)

    QString dataFile() const { return m_installation.dataFile(); }
    QString folder() const { return m_installation.folder(); }

    MessageRecorder recorder;
    QStringList messages;
    WindowDriver windows;
    QList<ShownReport> shown;

    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Every row of a query as texts joined by "|".
    QStringList rows(const QString &sql, const QVariantList &values = {});
    // A second workstation on the same file.
    QSqlDatabase otherWorkstation();

private:
    void addData();

    static InstallationOptions options();

    TestInstallation m_installation;
};

} // namespace orvane::test
