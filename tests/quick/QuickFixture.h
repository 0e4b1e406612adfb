// A laid-out installation logged in as an administrator on 1 July 2025, with a few tests and
// helpers that register patients and their documents directly.
#pragma once

#include "installation/TestInstallation.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

namespace orvane::test {

class QuickFixture
{
public:
    QuickFixture();
    ~QuickFixture();
    QuickFixture(const QuickFixture &) = delete;
    QuickFixture &operator=(const QuickFixture &) = delete;
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }
    const QString &folder() const { return m_installation.folder(); }

    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    QStringList rows(const QString &sql, const QVariantList &values = {}) const;

    // A patient row; returns its id.
    qint32 addPatient(const QString &name, const QVariant &age = QStringLiteral("30;Y"),
                      const QVariant &gender = QStringLiteral("Male"), qint32 labNo = 0);
    // A document of the test for the patient, with one empty DOCDET row per field of the test;
    // returns its id.
    qint32 addDocument(qint32 patientId, qint32 testId, const QDate &date, qint32 labNo = 0,
                       qint32 profileId = 0);
    void setValue(qint32 documentId, int fieldNo, const QString &value);
    QString value(qint32 documentId, int fieldNo) const;

    QDate today() const { return m_installation.today(); }

    MessageRecorder messages;
    WindowDriver windows;

    // Pathology tests: haemoglobin (2 fields, FORMAT01), a formula test (3 fields: B1, B2 and
    // (B1+B2)/2, FORMAT01), glucose (biochemistry, 1 field) and one with a print format that has
    // no layout (FORMAT77); an X-ray test; a profile.
    qint32 haemoglobin = 1;
    qint32 average = 2;
    qint32 glucose = 3;
    qint32 noLayout = 4;
    qint32 chestXray = 5;
    qint32 lipid = 6;
    qint32 drRao = 1;
    qint32 cityCentre = 1;

private:
    void addData();

    TestInstallation m_installation;
    qint32 m_nextDocument = 1;
};

} // namespace orvane::test
