// The rows of the quick window's pathology page: a patient's pathology documents with their test's
// fields and their own stored values, the save of the page's values, the patient's contact, and the
// documents its print run takes.
#pragma once

#include "masters/clsTest.h"
#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

class ResultGridModel;

// One pathology document of a patient: its test's definition and the values stored for this
// document, by field number.
struct PathologyDocument
{
    qint32 documentId = 0;
    clsTest test;
    QMap<int, QString> values;
};

// One result value to store: the field of a document and the text it is stored as.
struct StoredResultValue
{
    qint32 documentId = 0;
    qint32 testId = 0;
    qint32 fieldNo = 0;
    QString value;
};

struct PathologyContact
{
    QString patientName;
    QString telNo;
    QString doctorName;
    QString doctorTelNo;
};

// A document the print run meets, in its order.
struct PrintRunDocument
{
    qint32 documentId = 0;
    QString testName;
    QString testType;    // TESTMST_TestType; "B" for biochemistry
    QString printFormat; // TESTMST_PrintFormat
    QString labNo;
    bool hasValues = false; // a DOCDET row with a non-empty value
};

class PathologyResultStore
{
public:
    explicit PathologyResultStore(QSqlDatabase db) : m_db(db) {}

    // Every pathology document of the patient, whatever its date, profile members included,
    // oldest id first. Each is read by its own id, so two documents of one test keep their own
    // values; a test is read once however many of its documents there are.
    Result<QList<PathologyDocument>> documentsOf(qint32 patientId) const;

    // The values in one unit of work (joined when one is open), each into the DOCDET row of
    // its document and field. A field without its row (added to the test after the patient was
    // registered) gets one, so that a typed value is never dropped; a document that is gone
    // fails the whole save. Nothing else of a document changes.
    Result<> saveValues(const QList<StoredResultValue> &values) const;

    // The patient's name and telephone and the referring doctor's name and telephone (empty
    // when the patient has no doctor row). Refused when the patient is gone.
    Result<PathologyContact> contact(qint32 patientId) const;

    // The bill less everything paid, from the payments view; without a row there, the same
    // computed from the registration and its payments.
    Result<double> balanceDue(qint32 patientId) const;

    // The documents of the patient dated in the period, of any test with a print format, by
    // test name.
    Result<QList<PrintRunDocument>> printRunDocuments(qint32 patientId, const QDate &from,
                                                      const QDate &to) const;

    // The text stored for a value, on every result screen: a formula's non-empty result with
    // two decimals; a text that begins with "0" as typed ("0.50", "0.0"); a strict decimal
    // number that is whole as that whole number ("12.0" -> "12"); anything else exactly as
    // typed ("1e3", "1,000", "12 mg").
    static QString storedValue(const QString &text, bool carriesFormula);
    static QString documentGoneMessage(qint32 documentId);
    // What a save of a result grid writes: each row that shows other than what is stored for
    // it, as storedValue() gives it. An untouched value is never written, so that a save does
    // not overwrite what another workstation stored meanwhile.
    static QList<StoredResultValue> unsavedValues(const ResultGridModel &grid);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
