// The rows of the document lists: the catalogue's tests, a test's or a patient's documents of a
// period with their state, and the registrations search and print finds.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct CatalogueTest
{
    qint32 id = 0;
    QString name;
    QString type; // P, X, S, H, R or anything a catalogue holds
};

// How far a document's results are, which its row's colour shows.
enum class DocumentState {
    Complete,     // MarkComplete "Y", with or without values
    WithoutValue, // not complete, and no result line holds a value
    InProgress,   // not complete, at least one value
};

// A row of the test-wise list.
struct TestDocument
{
    qint32 documentId = 0;
    QString type;
    QString printFormat;
    QString labNo;
    QString patientName;
    QString doctorName; // empty when the document's doctor is gone
    QDate date;
    QString docNo;
    DocumentState state = DocumentState::WithoutValue;
};

} // namespace orvane

// A month's list moves its rows as it grows instead of copying them.
Q_DECLARE_TYPEINFO(orvane::TestDocument, Q_RELOCATABLE_TYPE);

namespace orvane {

// A row of the patient-wise list.
struct PatientDocument
{
    qint32 documentId = 0;
    qint32 testId = 0;
    QString type;
    QString printFormat;
    QString labNo;
    QString testName; // a profile member's with " [ <profile> ]"
    QString doctorName;
    QDate date;
    DocumentState state = DocumentState::WithoutValue;
};

// A document as a print run takes it.
struct DocumentToPrint
{
    qint32 documentId = 0;
    QString type;
    QString printFormat;
    QString testType; // "B": biochemistry
};

// A registration that search and print lists.
struct Registration
{
    qint32 patientId = 0;
    QString labNo;
    QString patientName;
    QDate patientDate;
    QString doctorId;
    QString doctorName;
};

enum class RegistrationSearch { All, PatientName, DoctorName };

class DocumentListStore
{
public:
    explicit DocumentListStore(QSqlDatabase db) : m_db(db) {}

    // Every test of the catalogue by name (id and name are its first two columns).
    Result<QList<CatalogueTest>> tests();
    // TESTMST_PrintFormat of a test; empty when it has none or the test is gone.
    Result<QString> printFormatOfTest(qint32 testId);

    // The test's documents dated from..to (both days included), newest id first. A document
    // whose doctor is gone stays listed. For a pathology test ("P") a value is one in
    // DOCDET_tFieldValue; for every other letter one in DOCDET_tFieldValue1.
    Result<QList<TestDocument>> testDocuments(qint32 testId, const QString &typeLetter, const QDate &from,
                                              const QDate &to);
    // testDocuments' statement for the test's letter; it binds the test's id, then periodValues.
    static QString testDocumentsStatement(const QString &typeLetter);

    // The patient's documents of the period but for profile headers, by test name; a value is
    // one in either column. A document whose doctor is gone stays listed.
    Result<QList<PatientDocument>> patientDocuments(qint32 patientId, const QDate &from, const QDate &to);
    // patientDocuments' statement; it binds the patient's id, then periodValues.
    static QString patientDocumentsStatement();
    // Every document of the patient in the period, profile headers too, by test name.
    Result<QList<DocumentToPrint>> patientDocumentsToPrint(qint32 patientId, const QDate &from,
                                                           const QDate &to);

    // The registrations dated from..to, by patient name and date; the text is the beginning of
    // the patient's or the doctor's name (any letter case; a missing name never matches).
    Result<QList<Registration>> registrations(const QDate &from, const QDate &to, RegistrationSearch search,
                                              const QString &text = {});
    // The result documents of a registration, profile headers aside, by document id.
    Result<QList<DocumentToPrint>> registrationDocuments(qint32 patientId);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
