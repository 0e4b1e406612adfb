// The catalogue test fixture.
#include "CatalogueFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"

#include <QDir>
#include <QWidget>

namespace orvane::test {

// Builds the catalogue the tests run on and gives them short ways to fill and read its database.
// The fixed options are handed to the installation member, and the SQL helpers forward to it.
// Pathology tests are saved through clsTest, while other items and result documents are inserted
// as plain rows. The ids returned by the add methods are what later calls take as test or document
// id.
InstallationOptions Catalogue::options()
{
    InstallationOptions o;
    o.adminPassword = QStringLiteral("secret");
    o.companyName = QStringLiteral("My Laboratory");
    o.shippedFiles = false;
    o.connections = DataConnection;
    o.logIn = false;
    o.now = {};
    o.fatal = true;
    return o;
}

Catalogue::Catalogue() : m_installation(options())
{
    // The member is built before this body runs, so the installation exists by the time the
    // company is set. The member tests pass the same 7 when they save.
    loginState().gCompanyId = 7;
}

Catalogue::~Catalogue() = default;

QSqlDatabase Catalogue::db() const
{
    QSqlDatabase d = gDataConnection();
    // QSqlDatabase is a handle on a shared connection, so opening it here opens it for every
    // holder of that connection.
    if (!d.isOpen())
        d.open();
    return d;
}

void Catalogue::exec(const QString &sql, const QVariantList &values) const
{
    m_installation.exec(sql, values);
}

QVariant Catalogue::scalar(const QString &sql, const QVariantList &values) const
{
    return m_installation.scalar(sql, values);
}

QStringList Catalogue::column(const QString &sql, const QVariantList &values) const
{
    return m_installation.rows(sql, values, QString());
}

clsField makeField(const QString &entry)
{
    clsField f;
    // Only the first "=" splits the entry: "X=B1+B2" gives the name X and the formula "B1+B2",
    // without the sign. An entry with no "=" keeps its whole text as the name.
    const int eq = int(entry.indexOf(QLatin1Char('=')));
    f.FieldName = eq < 0 ? entry : entry.left(eq);
    if (eq >= 0) {
        f.FieldType = clsField::Formula;
        f.formula = entry.mid(eq + 1);
        f.FieldStyle = 1;
    }
    return f;
}

qint32 Catalogue::addTest(const QString &name, const QStringList &fields)
{
    clsTest t;
    t.AddEditFlag = clsTest::AddMode;
    t.TestName = name;
    t.PrintFormat = QStringLiteral("FORMAT01");
    t.Active = true;
    for (const QString &f : fields)
        t.Fields.append(makeField(f));
    const Result<> o = t.Submit();
    if (!o.ok())
        qFatal("addTest: %s", qPrintable(o.message()));
    // Nothing here sets the id, so it is read only after Submit has succeeded.
    return t.Testid;
}

qint32 Catalogue::addItem(const QString &name, const QString &type)
{
    // MAX over an empty table is NULL, which COALESCE turns into 0, so the first id is 1; after a
    // highest id of 9 comes 10.
    const qint32 id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(TESTMST_CurrentId), 0) + 1 FROM TESTMST")).toInt();
    exec(QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type) VALUES (?, ?, ?)"),
         {id, name, type});
    return id;
}

qint32 Catalogue::addDocument(qint32 testId, const QStringList &values)
{
    const qint32 id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(DOCHDR_lDocumentId), 0) + 1 FROM DOCHDR")).toInt();
    exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_TestCatID) "
                        "VALUES (?, 1, ?)"),
         {id, testId});
    // Field numbers start at 1, so the values {"5", "6"} become fields 1 and 2. An empty list
    // leaves a header row without details.
    for (int i = 0; i < values.size(); ++i)
        exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                            "DOCDET_lTestCatId) VALUES (?, ?, ?, ?)"),
             {id, i + 1, values.at(i), testId});
    return id;
}

QMap<int, QString> Catalogue::results(qint32 documentId) const
{
    return m_installation.documentResults(documentId);
}

} // namespace orvane::test
