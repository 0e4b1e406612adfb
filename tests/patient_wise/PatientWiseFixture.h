// A laboratory's program folder for the patient-wise entry: real database files made as an
// installation makes them, the shipped report layouts, a logged-in company and its masters,
// tests and documents written straight into the tables.
#pragma once

#include "installation/TestInstallation.h"

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvane::test {

// One TESTDET row; Nulls where a column is left invalid.
struct FieldRow
{
    FieldRow(QString name_, int type_ = 0, QVariant style_ = 1, QVariant min_ = {}, QVariant max_ = {},
             QString formula_ = {}, QStringList predefined_ = {}, QVariant normal_ = {}, QVariant unit_ = {})
        : name(std::move(name_)), type(type_), style(std::move(style_)), min(std::move(min_)),
          max(std::move(max_)), formula(std::move(formula_)), predefined(std::move(predefined_)),
          normal(std::move(normal_)), unit(std::move(unit_))
    {
    }
    QString name;
    int type;       // 0 typed, 1 predefined, 2 formula
    QVariant style; // 1 numeric
    QVariant min;
    QVariant max;
    QString formula;
    QStringList predefined;
    QVariant normal;
    QVariant unit;
};

class PatientWiseFixture
{
public:
    PatientWiseFixture();
    ~PatientWiseFixture();
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    static QDate day() { return {2025, 4, 27}; }

    QString dataFile() const;
    QString file(const QString &name) const { return m_installation.filePath(name); }

    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // type: P, R, X, S, H; testType "B" for biochemistry.
    qint32 addTest(const QString &name, const QList<FieldRow> &fields,
                   const QString &printFormat = "FORMAT01", const QString &type = "P",
                   const QString &testType = "H");
    qint32 addPatient(const QString &name, const QString &telno = {}, double bill = 0, qint32 doctorId = 1);
    void addPayment(qint32 patientId, double amount);
    // A document of the day with one result row per given field number.
    qint32 addDocument(qint32 testId, qint32 patientId, const QMap<int, QString> &values, QDate date = day(),
                       qint32 profileId = 0);

    QMap<int, QString> results(qint32 documentId);
    int printCount(qint32 documentId);

private:
    static InstallationOptions options();

    TestInstallation m_installation;
};

} // namespace orvane::test
