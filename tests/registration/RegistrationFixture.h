// A fresh data file with a small catalogue: tests of every kind, two profiles, doctors and centres
// with rate lists; gDataConnection open on it and the clock frozen.
#pragma once

#include "installation/TestInstallation.h"
#include "registration/RegistrationStore.h"

#include <QSqlDatabase>
#include <QVariant>

namespace orvane::test {

class RegistrationFixture
{
public:
    RegistrationFixture();
    ~RegistrationFixture();
    RegistrationFixture(const RegistrationFixture &) = delete;
    RegistrationFixture &operator=(const RegistrationFixture &) = delete;

    QSqlDatabase db() const;
    QString dataFile() const;
    QString reportFolder() const;

    // Statements with bound values; a failing one stops the test run.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // Every row as "a|b|c" (Null as "<null>").
    QStringList rows(const QString &sql, const QVariantList &values = {}) const;
    // Every row of the tables a registration writes, to compare before and after.
    QStringList dump() const;

    qint32 addItem(const QString &name, const QString &type, double rate, const QStringList &defaults = {},
                   bool active = true);
    qint32 addProfile(const QString &name, double rate, const QList<qint32> &members);
    qint32 addDoctor(const QString &name, bool permanent);
    qint32 addCentre(const QString &name, int status = 0);
    void setRate(qint32 centre, qint32 test, const QVariant &rate);

    // A grid row of a catalogue item at its catalogue rate.
    TestListRow row(qint32 testId) const;
    // A new registration with every box filled, dated `date`, ordering `items`.
    SavePatientRequest registration(const QList<qint32> &items, const QDate &date = QDate(2025, 7, 1)) const;
    // Saves and fails the test run when the save does not store.
    SavePatientOutcome save(const SavePatientRequest &request) const;

    // The catalogue.
    qint32 glucose = 0;      // P, 150, three fields
    qint32 haemoglobin = 0;  // P, 100, two fields
    qint32 urine = 0;        // P, 50, no fields
    qint32 chestXray = 0;    // X, 300, one field with a default text
    qint32 abdomenSono = 0;  // S, 800, one field without a default
    qint32 biopsy = 0;       // H, 1200, one field
    qint32 lipid = 0;        // R, 500: haemoglobin and the chest X-ray
    qint32 emptyProfile = 0; // R, 250, no members
    qint32 drRao = 0;        // permanent
    qint32 drIyer = 0;       // not permanent
    qint32 cityCentre = 0;   // own rates: glucose 120, lipid 450
    qint32 northCentre = 0;  // own rate: glucose 130
    qint32 outsideLab = 0;   // status 1

private:
    static InstallationOptions options();

    TestInstallation m_installation;
};

} // namespace orvane::test
