// A fresh data file (made as an installation makes it) with gDataConnection open on it, a
// laboratory's few masters.
#pragma once

#include "installation/TestInstallation.h"

#include "masters/clsTest.h"

#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <QMap>
#include <QSqlDatabase>
#include <QVariant>

namespace orvane::test {

// A numeric field "name" with its range; "name=formula" a formula field.
clsField numberField(const QString &entry, double min = 0, double max = 0, bool compulsory = false);
clsField textField(const QString &name, const QString &defaultValue = {});
clsField listField(const QString &name, const QStringList &values);

class ResultFixture
{
public:
    ResultFixture();
    ~ResultFixture();
    QSqlDatabase db() const;
    QString dataFile() const { return m_installation.dataFile(); }

    // Runs a statement with bound values; ends the test run on an error.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    qint32 addTest(const QString &name, const QList<clsField> &fields);
    qint32 addPatient(const QString &name, const QString &telno = {}, double bill = 0);
    qint32 addDoctor(const QString &name);
    qint32 addEmployee(const QString &name);
    qint32 addCentre(const QString &name);
    void addPayment(qint32 patientId, double amount);
    // A document of a test with result rows for the given field numbers.
    qint32 addDocument(qint32 testId, qint32 patientId, const QMap<int, QString> &values);
    // Field number -> stored value of a document.
    QMap<int, QString> results(qint32 documentId) const;
    QVariant header(qint32 documentId, const QString &column) const;

    // The masters every screen test starts from.
    qint32 doctorId = 0;
    qint32 centreId = 0;

private:
    static InstallationOptions options();

    TestInstallation m_installation;
};

} // namespace orvane::test
