// The data database the schema steps lay out, on each engine, against the layout the steps gave
// when they landed (tests/core/layouts/): table by table, index by index, view by view. A step that
// has landed never changes, so neither may what it lays out.
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/Connections.h"
#include "core/DataServer.h"
#include "schema/SchemaSteps.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

// The steps that had landed when the layouts were taken; later steps lay out more.
constexpr int LastRecordedStep = 18;
// The connection name that both branches of laidOut register. The handle is fetched and dropped by
// this name, so a second layout in the same process can start with the name free.
constexpr const char *Name = "test:schema-layout";

// The path is built into the program from the source tree, so a recording run writes where the
// comparing run reads: layoutFile("sqlite") ends in layouts/data_sqlite.txt.
QString layoutFile(const char *engine)
{
    return QStringLiteral(ORVANE_SOURCE_DIR "/tests/core/layouts/data_%1.txt").arg(QLatin1String(engine));
}

// Every row of a query as "a | b | c", one per line, under a heading.
QString section(QSqlDatabase db, const QString &heading, const QString &sql)
{
    QString out = QStringLiteral("## ") + heading + QLatin1Char('\n');
    QSqlQuery q(db);
    // A failed query does not end the layout. Its error text takes the place of the rows, and the
    // comparison with the recorded file stops at that line.
    if (!q.exec(sql))
        return out + QStringLiteral("error: ") + q.lastError().text() + QLatin1Char('\n');
    while (q.next()) {
        QStringList cells;
        // NULL is written as "~" to tell it from an empty string: a column without a default gives
        // "~", while one that is no identity column gives nothing between the bars.
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("~") : q.value(i).toString());
        out += cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    }
    return out;
}

// SQLite keeps the text of each CREATE statement, so even a changed space inside a definition
// shows. The filter drops the objects SQLite names itself, such as automatic indexes, and the sort
// keeps the result independent of the order of creation.
QString sqliteLayout(QSqlDatabase db)
{
    return section(db, QStringLiteral("objects"),
                   QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                  "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
}

// What the catalogue holds of the current schema, the objects of extensions (citext) left out.
QString serverLayout(QSqlDatabase db)
{
    // The %1 takes the oid column of the catalogue being asked. A dependency of type 'e' marks an
    // object that belongs to an extension.
    const QString notFromExtension = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d WHERE d.objid = %1 AND d.deptype = 'e')");
    QString out;
    out += section(db, QStringLiteral("extensions"),
                   QStringLiteral("SELECT extname FROM pg_catalog.pg_extension ORDER BY 1"));
    // Dropped columns stay in pg_attribute and system columns have numbers below 1, so both are
    // filtered out. The LEFT JOIN keeps columns that have no default, which an inner join would
    // lose.
    out += section(
        db, QStringLiteral("columns"),
        QStringLiteral(
            "SELECT c.relname, CAST(c.relkind AS TEXT), CAST(a.attnum AS TEXT), a.attname, "
            "format_type(a.atttypid, a.atttypmod), CAST(a.attnotnull AS TEXT), pg_get_expr(ad.adbin, "
            "ad.adrelid), "
            "CAST(a.attidentity AS TEXT), CAST(a.attgenerated AS TEXT), CAST(a.attcollation::regcollation AS "
            "TEXT) "
            "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "LEFT JOIN pg_catalog.pg_attrdef ad ON ad.adrelid = c.oid AND ad.adnum = a.attnum "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'S') "
            "ORDER BY c.relname, a.attnum"));
    // A constraint on a domain has conrelid 0 and belongs to no table, so it is left out here.
    out += section(
        db, QStringLiteral("constraints"),
        QStringLiteral("SELECT CAST(conrelid::regclass AS TEXT), conname, pg_get_constraintdef(oid) "
                       "FROM pg_catalog.pg_constraint WHERE connamespace = current_schema()::regnamespace "
                       "AND conrelid <> 0 ORDER BY 1, 2"));
    // Indexes behind primary keys and unique constraints are listed here too, so a change to one
    // of those shows in this section and among the constraints.
    out += section(db, QStringLiteral("indexes"),
                   QStringLiteral("SELECT tablename, indexname, indexdef FROM pg_catalog.pg_indexes "
                                  "WHERE schemaname = current_schema() ORDER BY 1, 2"));
    out += section(db, QStringLiteral("views"),
                   QStringLiteral("SELECT viewname, definition FROM pg_catalog.pg_views "
                                  "WHERE schemaname = current_schema() ORDER BY 1"));
    // pg_get_functiondef raises an error on an aggregate, so prokind keeps the query to plain
    // functions. The inner arg() puts p.oid into the extension filter, the outer one puts that
    // filter into the query.
    out += section(db, QStringLiteral("functions"),
                   QStringLiteral("SELECT p.proname, pg_get_functiondef(p.oid) FROM pg_catalog.pg_proc p "
                                  "WHERE p.pronamespace = current_schema()::regnamespace AND p.prokind = 'f' "
                                  "AND %1 ORDER BY 1, 2")
                       .arg(notFromExtension.arg(QStringLiteral("p.oid"))));
    // Internal triggers are those the server makes to enforce foreign keys; the constraints
    // section already covers them.
    out +=
        section(db, QStringLiteral("triggers"),
                QStringLiteral("SELECT CAST(t.tgrelid::regclass AS TEXT), t.tgname, pg_get_triggerdef(t.oid) "
                               "FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid "
                               "WHERE c.relnamespace = current_schema()::regnamespace AND NOT t.tgisinternal "
                               "ORDER BY 1, 2"));
    return out;
}

// A fresh database with the steps up to LastRecordedStep applied as the upgrade applies them.
QString laidOut(bool onServer)
{
    QSqlDatabase db;
    // The folder lives until the function returns. On the way through to the end the connection is
    // dropped before that, so the SQLite file is closed by the time it is deleted.
    QTemporaryDir dir;
    if (onServer) {
        const QString location = test::freshServerDatabase(QStringLiteral("layout"));
        if (const Result<> c = connectServerDatabase(QLatin1String(Name), location); !c)
            return QStringLiteral("error: ") + c.message();
        db = QSqlDatabase::database(QLatin1String(Name));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(Name));
        db.setDatabaseName(dir.filePath(QStringLiteral("Quelvar.mdb")));
        if (!db.open())
            return QStringLiteral("error: ") + db.lastError().text();
    }
    const schema::Engine engine = onServer ? schema::Engine::PostgreSQL : schema::Engine::SQLite;
    // Leaving the loop at the first higher number relies on the steps coming in rising order: step
    // 19 ends it, and nothing after it is looked at.
    for (const schema::Step &s : schema::steps(schema::DatabaseFile::Data, engine)) {
        if (s.number > LastRecordedStep)
            break;
        // The server takes a step as one script, SQLite statement by statement.
        const QStringList statements = onServer ? QStringList{s.sql} : schema::splitStatements(s.sql);
        for (const QString &statement : statements) {
            // One query object per statement, so none is still alive on the connection when it is
            // dropped below.
            QSqlQuery q(db);
            if (!q.exec(statement))
                return QStringLiteral("error in %1: %2").arg(s.fileName, q.lastError().text());
        }
    }
    const QString layout = onServer ? serverLayout(db) : sqliteLayout(db);
    // Qt expects no handle to refer to a connection when it is removed, so this one is emptied
    // first. The layout is already plain text by then.
    db = QSqlDatabase();
    dropConnection(QLatin1String(Name));
    return layout;
}

} // namespace

// The first test checks what the steps produce on the engine of this run, the second which text
// each engine is given. The second needs no database.
class SchemaLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    // One run covers one engine, so both recorded files are checked only by a run without the test
    // server and another with it.
    void layoutIsAsLanded()
    {
        const bool onServer = test::onTestServer();
        const QString file = layoutFile(onServer ? "postgresql" : "sqlite");
        // A layout begins with "## " and a failure in laidOut with "error", so the first
        // characters tell the two apart.
        const QString layout = laidOut(onServer);
        QVERIFY2(!layout.startsWith(QLatin1String("error")), qPrintable(layout));
        // ORVANE_WRITE_LAYOUT=1 records the layout, once, when the steps land.
        if (qEnvironmentVariableIsSet("ORVANE_WRITE_LAYOUT")) {
            // Truncating drops the old record whole. The test then ends as skipped, since nothing
            // was compared.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(layout.toUtf8());
            QSKIP("layout written");
        }
        QFile in(file);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(file));
        const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        // The loop runs to the longer list, and value(i) gives an empty string past the end of the
        // shorter. With 10 lines expected and 12 found, index 10 compares the extra line with
        // nothing and fails there.
        const QStringList actual = layout.split(QLatin1Char('\n'));
        // The first line that differs says which object changed.
        for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
            QCOMPARE(actual.value(i), expected.value(i));
    }

    // A step the server takes from the common folder is the very text SQLite takes.
    void serverStepsAreTheCommonTextUnlessTheirOwn()
    {
        const QList<schema::Step> common = schema::steps(schema::DatabaseFile::Data, schema::Engine::SQLite);
        const QList<schema::Step> server =
            schema::steps(schema::DatabaseFile::Data, schema::Engine::PostgreSQL);
        for (const schema::Step &s : common) {
            // Steps are paired by number, not by position in the list. The file names must then
            // agree too, because the name is what finds the server's own version below.
            const auto own = std::find_if(server.cbegin(), server.cend(),
                                          [&](const schema::Step &t) { return t.number == s.number; });
            QVERIFY2(own != server.cend(), qPrintable(s.fileName));
            QCOMPARE(own->fileName, s.fileName);
            // Whether this resource exists decides the case: if it opens, the server must be given
            // exactly its text, otherwise the common one.
            QFile serverFile(QStringLiteral(":/schema/data/postgresql/") + s.fileName);
            if (serverFile.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(serverFile.readAll());
                // A server file equal to the common one is refused, so that the same step is not
                // kept in two places that could drift apart.
                QVERIFY2(text != s.sql, qPrintable(s.fileName + QStringLiteral(" is written twice")));
                QCOMPARE(own->sql, text);
            } else {
                QCOMPARE(own->sql, s.sql);
            }
        }
    }
};

// The class is defined in a source file, so the moc output has to be included after it.
ORVANE_TEST(SchemaLayoutTest)
#include "tst_schema_layout.moc"
