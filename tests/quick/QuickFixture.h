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

// Statements, the folder, the day and the first failure are the installation's own.
class QuickFixture : public TestInstallation
{
public:
    QuickFixture();
    ~QuickFixture();

    // A patient row; returns its id.
    qint32 addPatient(const QString &name, const QVariant &age = QStringLiteral("30;Y"),
                      const QVariant &gender = QStringLiteral("Male"), qint32 labNo = 0);
    // A document of the test for the patient, with one empty DOCDET row per field of the test;
    // returns its id.
    qint32 addDocument(qint32 patientId, qint32 testId, const QDate &date, qint32 labNo = 0,
                       qint32 profileId = 0);
    void setValue(qint32 documentId, int fieldNo, const QString &value);
    QString value(qint32 documentId, int fieldNo) const;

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
    qint32 m_nextDocument = 1;
};

} // namespace orvane::test
