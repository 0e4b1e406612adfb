// Every statement of the rich-text result document: its test's name, rate, default text and
// formats, the loading of a document with its text, and its save.
#pragma once

#include "ResultDocumentStore.h"
#include "core/EditMode.h"
#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

struct RichTextTest
{
    qint32 testId = 0;
    QString name;
    double rate = 0;
    QString defaultText; // the first field's default, "" when there is none
};

struct RichTextFormat
{
    qint32 serialNo = 0; // TEST_FormatSrNo
    QString name;        // TEST_FieldName
};

struct RichTextDocument
{
    ResultDocumentHeader header;
    QString text; // DOCDET_tFieldValue1 of the document's lowest field, "" when Null or none
};

// What a save writes; the screen fills it from its boxes.
struct RichTextSave
{
    static constexpr EditMode NewDocument = EditMode::Add;
    static constexpr EditMode ExistingDocument = EditMode::Edit;

    EditMode mode = EditMode::None;
    qint32 documentId = 0; // of an existing document
    qint32 testId = 0;
    qint32 patientId = 0;
    qint32 doctorId = 0;
    qint32 doctor2Id = 0;
    qint32 employeeId = 0; // 0: none, stored as Null
    qint32 labNo = 0;
    QString description;
    QDate date;
    QDate sampleDate;
    QString sex;
    QString age;
    std::optional<qint32> centreId;
    double rate = 0;
    bool commission = false;
    bool markComplete = false;
    QString wardNo;
    QString hospType;
    QString text; // the rich text
};

class RichTextDocumentStore
{
public:
    explicit RichTextDocumentStore(QSqlDatabase db) : m_db(db) {}

    // Refused when the test is not in the catalogue.
    Result<RichTextTest> fetchTest(qint32 testId);
    // The test's formats in their order.
    Result<QList<RichTextFormat>> formats(qint32 testId);
    // The text of a format; serial number 0 is the test's own default text. "" when Null or
    // there is no such format.
    Result<QString> formatText(qint32 testId, qint32 serialNo);
    // Refused when the document or its patient is gone.
    Result<RichTextDocument> fetchDocument(qint32 documentId);

    // One unit of work. A new document gets its header with every column a document needs
    // (print count 0, a single test, the user and the moment of the save, the document code
    // of registration) and one value row numbered 1 holding the text; the id is returned. An
    // existing one gets its header rewritten (its code, print count, user and profile stay)
    // and the text followed by one blank in its lowest field's row. Refused with no mode.
    Result<qint32> save(const RichTextSave &document);

    static QString noModeMessage();

private:
    Result<qint32> insertNew(const RichTextSave &d);
    Result<> updateExisting(const RichTextSave &d);

    QSqlDatabase m_db;
};

} // namespace orvane
