// Every statement of result entry: a document's header and values, the lists its pickers offer,
// the patient's balance, and the save of a result document.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

class clsNode;

// A document's header as the single-test screen shows it; every Null read as 0 or empty.
struct ResultDocumentHeader
{
    qint32 documentId = 0;
    qint32 testId = 0;
    qint32 patientId = 0;
    QString patientName;
    QString patientTelno;
    qint32 doctorId = 0;
    QString doctorName;
    qint32 employeeId = 0;
    QString employeeName;
    qint32 doctor2Id = 0;
    QString doctor2Name;
    QString description;
    QString sex;
    QString age;
    std::optional<qint32> centreId;
    double rate = 0;
    QString labNo; // as stored, empty when there is none
    QString wardNo;
    QString hospType;
    QDate date;
    QDate sampleDate;
    bool commission = false;
    bool markComplete = false;
    qint32 profileId = 0;
    QString profileName; // of a member document's profile
    QString docNo;
};

class ResultDocumentStore
{
public:
    explicit ResultDocumentStore(QSqlDatabase db) : m_db(db) {}

    // Refused when the document or its patient is gone.
    Result<ResultDocumentHeader> fetchHeader(qint32 documentId);
    // The stored values by field number.
    Result<QMap<int, QString>> fetchValues(qint32 documentId);
    // The test of a document (refused when the document is gone).
    Result<qint32> testOfDocument(qint32 documentId);

    // Rows of (id, name) for the lists and pickers.
    using Choices = QList<QStringList>;
    Result<Choices> collectionCentres(); // every centre, outside laboratories included
    Result<Choices> doctors();
    Result<Choices> employees();
    Result<Choices> patients();
    Result<Choices> narrations();

    // The bill less everything paid, from the payments view; without a row of the patient
    // there, the same computed from the registration and its payments (0 without either).
    Result<double> balanceDue(qint32 patientId);

    // clsNode::SaveNode: inside one unit of work (joined when one is open). An existing
    // document gets an empty row for every field of its test that has none, its header
    // updated (the document code only when one is given) and each value written by field
    // number; a new document is inserted with its values.
    Result<> save(clsNode &node);

    static QString documentGoneMessage(qint32 documentId);
    static QString patientGoneMessage();

private:
    Result<Choices> choices(const QString &sql);
    Result<> addMissingRows(qint32 documentId, qint32 testId);
    Result<> updateExisting(const clsNode &node);
    Result<qint32> insertNew(const clsNode &node);
    Result<> writeValues(qint32 documentId, const clsNode &node);

    QSqlDatabase m_db;
};

} // namespace orvane
