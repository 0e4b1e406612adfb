// A laboratory with registrations around a two-day window (5 and 6 January 2026), payments at
// the window's midnights, referred and unreferred tests, a profile, two centres and four doctors.
#pragma once

#include "installation/TestInstallation.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace orvane::test {

class DashboardFixture
{
public:
    DashboardFixture();
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    static QDate today() { return QDate(2026, 1, 10); }
    static QDate start() { return QDate(2026, 1, 5); }
    static QDate end() { return QDate(2026, 1, 6); }

    // Doctors.
    static constexpr qint32 Asha = 1;   // 7.5 % pathology, 20 % X-ray, 30 % sonography, 5 % profiles
    static constexpr qint32 Bimal = 2;  // 10 % for every kind
    static constexpr qint32 Chitra = 3; // an old patient still owes 500
    static constexpr qint32 Dev = 4;

    QSqlDatabase db() const;
    void exec(const QString &sql, const QVariantList &values = {});
    // Drops the daily register's view (and the one built on it), as a damaged database lacks it.
    bool dropDailyRegister();

    // A registration with its documents (test id, rate, referred, document's doctor; 0: none) and
    // payments (amount, moment entered; the pay date is the moment's day).
    struct Document
    {
        qint32 test;
        double rate;
        bool referred = false;
        qint32 doctor = -1; // -1: the patient's doctor
        qint32 profile = 0; // -1 a profile's header, 1 a member of the registration's header
    };
    struct Payment
    {
        double amount;
        QString entered; // "yyyy-MM-dd HH:mm:ss"
    };
    qint32 addPatient(const QString &name, const QDate &day, qint32 doctor, qint32 centre, double total,
                      double emergency, double discount, const QList<Document> &documents,
                      const QList<Payment> &payments);

private:
    void addData();
    static InstallationOptions options();

    TestInstallation m_installation;
    qint32 m_nextPatient = 1;
    qint32 m_nextDocument = 1;
    qint32 m_nextPayment = 1;
};

} // namespace orvane::test
