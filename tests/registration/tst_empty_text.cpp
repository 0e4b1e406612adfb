// One rule for an empty text, whichever store writes it: stored as an empty text, never as Null,
// so that the views and every "<> ''" reader see the same row on both engines.
#include "RegistrationFixture.h"
#include "support/TestRunner.h"

#include "core/BoundQuery.h"
#include "registration/PathologyResultStore.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

enum class Writer { Registration, ResultValue, Statement };
enum class Entry { TypedEmpty, Cleared, NeverSet, NullOnPurpose };

QVariant entered(Entry entry)
{
    switch (entry) {
    case Entry::TypedEmpty:
        return QStringLiteral("");
    case Entry::Cleared: {
        QString text = QStringLiteral("Fasting sample");
        text.clear();
        return text;
    }
    case Entry::NeverSet:
        return QString();
    case Entry::NullOnPurpose:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

} // namespace

class EmptyTextTest : public QObject
{
    Q_OBJECT
private slots:
    void storedAsEmptyThroughTheViews_data();
    void storedAsEmptyThroughTheViews();
};

void EmptyTextTest::storedAsEmptyThroughTheViews_data()
{
    // writer: the store that writes the text; entry: how the box came to be empty;
    // empty: the view's row reads '' (false: it reads Null).
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<bool>("empty");
    const std::pair<Writer, const char *> writers[] = {{Writer::Registration, "registration remarks"},
                                                       {Writer::ResultValue, "result value"},
                                                       {Writer::Statement, "bound statement"}};
    const std::pair<Entry, const char *> entries[] = {
        {Entry::TypedEmpty, "typed empty"}, {Entry::Cleared, "cleared"}, {Entry::NeverSet, "never set"}};
    for (const auto &[writer, writerName] : writers)
        for (const auto &[entry, entryName] : entries)
            QTest::addRow("%s, %s", writerName, entryName) << writer << entry << true;
    QTest::newRow("bound statement, Null on purpose") << Writer::Statement << Entry::NullOnPurpose << false;
}

void EmptyTextTest::storedAsEmptyThroughTheViews()
{
    QFETCH(Writer, writer);
    QFETCH(Entry, entry);
    QFETCH(bool, empty);
    RegistrationFixture f;
    SavePatientRequest request = f.registration({f.glucose});
    if (writer == Writer::Registration)
        request.patient.Remarks = entered(entry).toString();
    const SavePatientOutcome saved = f.save(request);
    const qint32 document = saved.insertedDocuments.value(0);

    // The view, its column and the row's key.
    QString view = QStringLiteral("QER_PATIENT");
    QString column = QStringLiteral("Remarks");
    QString keyColumn = QStringLiteral("PATIENT_id");
    qint32 key = saved.patientId;
    if (writer == Writer::ResultValue) {
        const Result<> stored =
            PathologyResultStore(f.db()).saveValues({{document, f.glucose, 1, entered(entry).toString()}});
        QVERIFY2(stored.ok(), qPrintable(stored.message()));
        view = QStringLiteral("(SELECT * FROM QER_TESTS WHERE DOCDET_lFieldNo = 1) AS T");
        column = QStringLiteral("DOCDET_tFieldValue");
        keyColumn = QStringLiteral("DOCHDR_lDocumentId");
        key = document;
    } else if (writer == Writer::Statement) {
        QSqlQuery q(f.db());
        const Result<> stored =
            execBound(q, QStringLiteral("UPDATE PATIENT SET Wardno = ? WHERE PATIENT_id = ?"),
                      {entered(entry), saved.patientId});
        QVERIFY2(stored.ok(), qPrintable(stored.message()));
        column = QStringLiteral("Wardno");
    }
    const QString row = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, view, keyColumn);
    QCOMPARE(f.rows(row, {key}), QStringList{empty ? QString() : QStringLiteral("<null>")});
    // The readers that look for an empty text, and those that look for Null, agree on both engines.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3").arg(view, keyColumn);
    QCOMPARE(f.scalar(count.arg(column + QStringLiteral(" = ''")), {key}).toInt(), empty ? 1 : 0);
    QCOMPARE(f.scalar(count.arg(column + QStringLiteral(" IS NULL")), {key}).toInt(), empty ? 0 : 1);
}

ORVANE_TEST(EmptyTextTest)
#include "tst_empty_text.moc"
