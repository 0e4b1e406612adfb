// The upload list's statements; dates are ISO text, so the day after the end is the first left out.
#include "UploadListStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/ListRows.h"
#include "core/SafeFileName.h"
#include "core/SqlDialect.h"
#include "core/StoredDay.h"
#include "core/UnitOfWork.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace orvane {

namespace {

// The texts of a document's test and centre come from the two small tables, read once: a row
// carries only its keys and the patient's texts.
constexpr const char *ListSql =
    "SELECT H.DOCHDR_lDocumentId, H.DOCHDR_TestCatID, P.labno, P.PATIENT_Name, H.DOCHDR_dDate, P.PATIENT_id, "
    "H.DOCHDR_Sample "
    "FROM DOCHDR H "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "JOIN COLLECTIONCENTER C ON C.CENTER_id = H.DOCHDR_Sample "
    "WHERE ((T.Type = 'P' AND H.MarkComplete = 'Y') OR T.Type <> 'P') AND T.Type <> 'R' "
    "AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND C.CENTER_Status = 0 %1"
    // Rows of QER_TESTS: its result lines, whose header and patient are those joined here.
    "AND EXISTS (SELECT 1 FROM DOCDET D WHERE D.DOCDET_lHeaderId = H.DOCHDR_lDocumentId)";

constexpr const char *TestTextsSql =
    "SELECT TESTMST_CurrentId, TESTMST_PrintFormat, TESTMST_Name, TESTMST_TestType, Type FROM TESTMST";
constexpr const char *CentreTextsSql =
    "SELECT CENTER_id, CENTER_Country, CENTER_Name, CENTER_Status FROM COLLECTIONCENTER";
constexpr const char *KeptFoldersSql =
    "SELECT UPLOADFOLDER_Key, UPLOADFOLDER_Name, UPLOADFOLDER_CenterId FROM UPLOADFOLDER";
// A centre of another workstation that took the folder meanwhile keeps it.
constexpr const char *KeepFolderSql =
    "INSERT INTO UPLOADFOLDER (UPLOADFOLDER_Key, UPLOADFOLDER_Name, UPLOADFOLDER_CenterId) VALUES (?, ?, ?) "
    "ON CONFLICT (UPLOADFOLDER_Key) DO NOTHING";

using TestTexts = QHash<qint32, QExplicitlySharedDataPointer<const UploadTestTexts>>;
using CentreTexts = QHash<qint32, QExplicitlySharedDataPointer<const UploadCentreTexts>>;

struct KeptFolder
{
    QString name;
    qint32 centreId = 0;
};
// By the folder's name as a Windows disk or server compares names.
using KeptFolders = QHash<QString, KeptFolder>;

QString folderKey(const QString &folder)
{
    return folder.normalized(QString::NormalizationForm_C).toCaseFolded();
}

Result<KeptFolders> readKeptFolders(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (Result<> o = readBound(q, QLatin1String(KeptFoldersSql)); !o)
        return o;
    KeptFolders kept;
    const Result<> read = forEachRow(q, [&] {
        kept.insert(columnText(q, 0), {columnText(q, 1), q.value(2).toInt()});
    });
    if (!read)
        return read;
    return kept;
}

// Each collection centre's folder: the one it keeps, else the one its name gives. A folder that
// another centre keeps is that centre's (centres of one name are one centre to the list and share
// it). Returns the folders that no centre keeps yet, with the centre (the first by id) that takes
// each now.
KeptFolders assignFolders(const QHash<qint32, UploadCentreTexts *> &byId, KeptFolders kept)
{
    QList<qint32> ids = byId.keys();
    std::sort(ids.begin(), ids.end());
    KeptFolders taken;
    QHash<qint32, QExplicitlySharedDataPointer<const UploadCentreTexts>> unlisted;
    for (const qint32 id : std::as_const(ids)) {
        UploadCentreTexts *c = byId.value(id);
        c->folder = safeFileName(c->name);
        c->folderOwner.reset();
        if (!c->collection)
            continue;
        const QString key = folderKey(c->folder);
        const auto k = kept.constFind(key);
        if (k == kept.cend()) {
            kept.insert(key, {c->folder, id});
            taken.insert(key, {c->folder, id});
            continue;
        }
        c->folder = k->name;
        if (k->centreId == id)
            continue;
        if (const UploadCentreTexts *owner = byId.value(k->centreId)) {
            if (owner->name != c->name)
                c->folderOwner = QExplicitlySharedDataPointer<const UploadCentreTexts>(owner);
            continue;
        }
        auto &gone = unlisted[k->centreId];
        if (!gone) {
            auto *t = new UploadCentreTexts;
            t->id = k->centreId;
            t->listed = false;
            t->folder = k->name;
            gone = QExplicitlySharedDataPointer<const UploadCentreTexts>(t);
        }
        c->folderOwner = gone;
    }
    return taken;
}

// The folders of the centres read, those taken now written first.
Result<> keepFolders(QSqlDatabase db, const QHash<qint32, UploadCentreTexts *> &byId)
{
    Result<KeptFolders> kept = readKeptFolders(db);
    if (!kept)
        return Result<>::failed(kept.message());
    const KeptFolders taken = assignFolders(byId, kept.value());
    if (taken.isEmpty())
        return {};
    {
        UnitOfWork unit(db);
        if (!unit.ok())
            return unit.status();
        QSqlQuery q(db);
        for (auto t = taken.cbegin(); t != taken.cend(); ++t)
            if (Result<> o = execBound(q, QLatin1String(KeepFolderSql), {t.key(), t->name, t->centreId}); !o)
                return o;
        if (Result<> o = unit.commit(); !o)
            return o;
    }
    kept = readKeptFolders(db);
    if (!kept)
        return Result<>::failed(kept.message());
    assignFolders(byId, kept.value());
    return {};
}

Result<> readTexts(QSqlDatabase db, TestTexts &tests, CentreTexts &centres)
{
    QSqlQuery q(db);
    if (Result<> o = readBound(q, QLatin1String(TestTextsSql)); !o)
        return o;
    tests.clear();
    const Result<> read = forEachRow(q, [&] {
        auto *t = new UploadTestTexts;
        t->printFormat = columnText(q, 1).trimmed();
        t->name = columnText(q, 2);
        t->testType = columnText(q, 3).trimmed();
        t->type = columnText(q, 4).trimmed();
        tests.insert(q.value(0).toInt(), QExplicitlySharedDataPointer<const UploadTestTexts>(t));
    });
    if (!read)
        return read;
    if (Result<> o = readBound(q, QLatin1String(CentreTextsSql)); !o)
        return o;
    centres.clear();
    QHash<qint32, UploadCentreTexts *> byId;
    const Result<> rowsRead = forEachRow(q, [&] {
        auto *c = new UploadCentreTexts;
        c->id = q.value(0).toInt();
        c->email = columnText(q, 1);
        c->name = columnText(q, 2);
        c->collection = !q.isNull(3) && q.value(3).toInt() == 0;
        centres.insert(c->id, QExplicitlySharedDataPointer<const UploadCentreTexts>(c));
        byId.insert(c->id, c);
    });
    if (!rowsRead)
        return rowsRead;
    q.finish();
    return keepFolders(db, byId);
}

constexpr const char *CentresSql =
    "SELECT DISTINCT C.CENTER_Name FROM COLLECTIONCENTER C "
    "JOIN DOCHDR H ON H.DOCHDR_Sample = C.CENTER_id "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "WHERE C.CENTER_Status = 0 AND H.MarkComplete = 'Y' AND P.PATIENT_Date >= ? AND P.PATIENT_Date < ? "
    "ORDER BY C.CENTER_Name";

const QString NoText;

} // namespace

const QString &UploadRow::printFormat() const
{
    return test ? test->printFormat : NoText;
}

const QString &UploadRow::testName() const
{
    return test ? test->name : NoText;
}

const QString &UploadRow::testType() const
{
    return test ? test->testType : NoText;
}

const QString &UploadRow::type() const
{
    return test ? test->type : NoText;
}

const QString &UploadRow::email() const
{
    return centre ? centre->email : NoText;
}

const QString &UploadRow::centreName() const
{
    return centre ? centre->name : NoText;
}

const QString &UploadRow::centreFolder() const
{
    return centre ? centre->folder : NoText;
}

const UploadCentreTexts *UploadRow::folderOwner() const
{
    return centre ? centre->folderOwner.data() : nullptr;
}

bool UploadRow::isWordReport() const
{
    const QString &t = type();
    return t == QLatin1String("X") || t == QLatin1String("S") || t == QLatin1String("H");
}

QString UploadListStore::listStatement(bool oneCentre) const
{
    const QString filter =
        oneCentre
            ? QStringLiteral("AND ") +
                  dialectOf(m_db).equalsNoCase(QStringLiteral("C.CENTER_Name"), QStringLiteral("?")) + u' '
            : QString();
    return QString::fromLatin1(ListSql).arg(filter);
}

Result<QList<UploadRow>> UploadListStore::FillUploadGrid(const QDate &from, const QDate &to,
                                                         const QString &centre) const
{
    const bool oneCentre = centre != QLatin1String(AllCentres);
    QVariantList values{isoDate(from), isoDate(to.addDays(1))};
    if (oneCentre)
        values << centre;
    // The small tables first: a server runs one statement at a time on a connection.
    TestTexts tests;
    CentreTexts centres;
    if (Result<> o = readTexts(m_db, tests, centres); !o)
        return o;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, listStatement(oneCentre), values); !o)
        return o;
    QList<UploadRow> rows;
    const auto name = [&](UploadRow &r, qint32 testId, qint32 centreId) {
        r.test = tests.value(testId);
        r.centre = centres.value(centreId);
        return r.test && r.centre;
    };
    // Rows of a test or centre added after its table was read: named once the list is in.
    struct Unnamed
    {
        qsizetype row;
        qint32 testId;
        qint32 centreId;
    };
    QList<Unnamed> unnamed;
    PatientTexts patient(2, 3);
    const Result<> read = forEachRow(q, [&] {
        UploadRow r;
        r.documentId = q.value(0).toInt();
        r.patientId = q.value(5).toInt();
        patient.read(q, r.patientId);
        r.labNo = patient.labNo();
        r.patientName = patient.name();
        r.date = storedDay(columnText(q, 4));
        const qint32 testId = q.value(1).toInt();
        const qint32 centreId = q.value(6).toInt();
        if (!name(r, testId, centreId))
            unnamed.append({rows.size(), testId, centreId});
        rows.append(std::move(r));
    });
    if (!read)
        return read;
    q.finish();
    if (!unnamed.isEmpty()) {
        if (Result<> o = readTexts(m_db, tests, centres); !o)
            return o;
        for (const Unnamed &u : std::as_const(unnamed))
            name(rows[u.row], u.testId, u.centreId);
    }

    // Sorted here rather than by the statement: the same order on both engines (a missing
    // category first), without the database sorting every column of a month's rows. The rows
    // come by day and lab number, so mostly grouped by patient in order: then only each
    // patient's few rows move.
    const auto before = [](const UploadRow &a, const UploadRow &b) {
        if (a.patientId != b.patientId)
            return a.patientId < b.patientId;
        if (const int c = QString::compare(a.testType(), b.testType()); c != 0)
            return c < 0;
        return a.documentId < b.documentId;
    };
    bool grouped = true;
    for (qsizetype i = 1; i < rows.size() && grouped; ++i)
        grouped = rows.at(i - 1).patientId <= rows.at(i).patientId;
    if (!grouped) {
        std::sort(rows.begin(), rows.end(), before);
        return rows;
    }
    for (auto first = rows.begin(); first != rows.end();) {
        auto last = std::find_if(first, rows.end(),
                                 [id = first->patientId](const UploadRow &r) { return r.patientId != id; });
        if (!std::is_sorted(first, last, before))
            std::sort(first, last, before);
        first = last;
    }
    return rows;
}

Result<QStringList> UploadListStore::centreNames(const QDate &from, const QDate &to) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, QLatin1String(CentresSql), {isoDate(from), isoDate(to.addDays(1))}); !o)
        return o;
    QStringList names;
    const Result<> read = forEachRow(q, [&] { names << columnText(q, 0); });
    if (!read)
        return read;
    return names;
}

} // namespace orvane
