// The copy of a data file onto a server: rows streamed with COPY through the connection's libpq handle.
#include "DataFileCopy.h"

#include "BoundQuery.h"
#include "Connections.h"
#include "DataServer.h"
#include "ScratchConnection.h"
#include "platform/pgsql/PgDriver.h"
#include "schema/SchemaSteps.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <libpq-fe.h>

namespace orvane {

// The sum of the file's row counts. copyWithin lists a table only once its file count, its server
// count and COPY's own figure agree, so this is also the number of rows on the server. A report
// without tables gives 0.
qint64 DataFileCopyReport::rows() const
{
    qint64 sum = 0;
    for (const CopiedTable &t : tables)
        sum += t.fileRows;
    return sum;
}

namespace {

using R = Result<>;

// The server's own column of a table without a key: the order the rows were stored in.
const QString InsertionOrderColumn = QStringLiteral("insertionorder");

// Quotes a name for either engine, doubling a quote inside it: a"b becomes "a""b". The server
// matches a quoted name with its case, so server names must be passed as its catalogue spells
// them.
QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

struct ServerColumn
{
    QString name;   // as the catalogue has it (lower case)
    QString type;   // udt_name: int4, int8, text, citext, float8, bytea ...
    bool sequenced; // an identity or serial column whose sequence follows the copied values
};

// How one table is read and written. `columns` and `fileColumns` run in parallel: entry i of both
// is the same column. copyRows builds the SELECT list and the COPY list from them by index, so
// anything added to one must be added to the other.
struct TablePlan
{
    QString fileName; // as the file spells it
    QString serverName;
    QList<ServerColumn> columns;
    QStringList fileColumns; // per server column: the file's column, or empty for the rowid
    bool hasRowid = true;    // else a WITHOUT ROWID table, read in its key's order
};

// The server connection for both ways of talking to it: statements through Qt and COPY through the
// libpq handle. Both go to the same server session, so the rows copied belong to the transaction
// begun with exec("BEGIN").
class ServerSide
{
public:
    explicit ServerSide(QSqlDatabase db) : m_db(std::move(db)) {}

    R exec(const QString &sql, QSqlQuery *out = nullptr)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            return R::failed(QStringLiteral("%1: %2").arg(sql.left(80), q.lastError().text()));
        if (out)
            *out = std::move(q);
        return {};
    }

    // The first column of the first row as a number. A statement that gives no row is a failure
    // too, not a zero.
    Result<qint64> count(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next())
            return Result<qint64>::failed(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
        return q.value(0).toLongLong();
    }

    PGconn *handle() const { return pgsql::connectionOf(m_db); }

    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

// Anything of ours or another program's: tables, views and sequences of any schema but the server's
// own (another program may keep its tables in a schema of its own), functions of ours.
Result<qint64> objectsIn(ServerSide &server)
{
    // An underscore is a wildcard in LIKE, hence the backslashes before it. Relations are counted
    // in every schema but those excluded, functions only in the current one. The kinds are tables,
    // views, materialized views, sequences, partitioned and foreign tables; indexes are not
    // counted.
    return server.count(QStringLiteral(
        "SELECT (SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
        "c.relnamespace WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE "
        "'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp\\_%' AND c.relkind IN ('r', 'v', 'm', 'S', 'p', "
        "'f')) "
        "+ "
        "(SELECT count(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = "
        "p.pronamespace WHERE n.nspname = current_schema())"));
}

// The value as COPY's text format has it; `type` is the server column's.
void appendValue(QByteArray &line, const QVariant &v, const QString &type)
{
    // COPY's mark for null. An empty text adds nothing at all, so the two stay distinct, and a
    // text that really reads \N leaves the loop below as \\N.
    if (v.isNull()) {
        line += "\\N";
        return;
    }
    // The server's hex form of bytea is \x followed by digits, and COPY takes one backslash away,
    // so two are sent: the bytes 01 AB become \\x01ab. A text value in such a column goes over as
    // its UTF-8 bytes.
    if (type == QLatin1String("bytea")) {
        line += "\\\\x";
        line += (v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8()).toHex();
        return;
    }
    QByteArray text;
    // 17 significant digits bring every finite double back exactly: 0.1 goes as
    // 0.10000000000000001. A whole number has no decimal point in this format, so 5.0 goes as 5,
    // which an integer column takes as well.
    if (v.typeId() == QMetaType::Double)
        text = QByteArray::number(v.toDouble(), 'g', 17);
    else if (v.typeId() == QMetaType::QByteArray)
        text = v.toByteArray();
    else
        text = v.toString().toUtf8();
    // A bare tab would end the column and a bare line break the row, so they are sent as escapes.
    // Going byte by byte is enough: in UTF-8 no byte of a multi-byte character equals one of these
    // four.
    for (const char c : std::as_const(text)) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        default:
            line += c;
        }
    }
}

QString serverError(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// Streams one table's rows; the number the server took.
Result<qint64> copyRows(QSqlDatabase file, PGconn *conn, const TablePlan &plan)
{
    // Both lists follow the plan's index, so the value read at position i belongs to the target
    // column at position i. A column with no counterpart in the file is filled from the rowid.
    QStringList selected, target;
    for (int i = 0; i < plan.columns.size(); ++i) {
        selected << (plan.fileColumns[i].isEmpty() ? QStringLiteral("rowid")
                                                   : quotedName(plan.fileColumns[i]));
        target << quotedName(plan.columns[i].name);
    }
    QSqlQuery read(file);
    // Qt then keeps no earlier rows, so a large table passes through without being held in memory.
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2%3")
                       .arg(selected.join(QStringLiteral(", ")), quotedName(plan.fileName),
                            plan.hasRowid ? QStringLiteral(" ORDER BY rowid") : QString())))
        return Result<qint64>::failed(QStringLiteral("Reading %1 from the file failed: %2")
                                          .arg(plan.fileName, read.lastError().text()));

    const QByteArray copy = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                .arg(quotedName(plan.serverName), target.join(QStringLiteral(", ")))
                                .toUtf8();
    // From a successful COPY until its last result is read, the connection takes no other
    // statement. The code from here to the end of the result loop therefore has no early return
    // once copying has begun; failures are noted and reported afterwards.
    PGresult *started = PQexec(conn, copy.constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    PQclear(started);
    if (!copying)
        return Result<qint64>::failed(
            QStringLiteral("COPY into %1 failed: %2").arg(plan.serverName, serverError(conn)));

    QByteArray buffer;
    buffer.reserve(1 << 20);
    QString readError;
    bool sent = true;
    const Result<> fileRead = forEachRow(read, [&] {
        for (int i = 0; i < plan.columns.size(); ++i) {
            if (i > 0)
                buffer += '\t';
            appendValue(buffer, read.value(i), plan.columns[i].type);
        }
        buffer += '\n';
        // Rows are gathered and sent once the buffer holds 1 MiB (1,048,576 bytes), checked after
        // a finished row, so every chunk ends at a row's end. `sent` lives outside the loop, so
        // that the lines below know of a failed send.
        if (buffer.size() >= (1 << 20)) {
            sent = PQputCopyData(conn, buffer.constData(), int(buffer.size())) == 1;
            buffer.clear();
        }
        return sent;
    });
    // Kept for later instead of returned here: the COPY still has to be ended and its results
    // read.
    if (!fileRead)
        readError = fileRead.message();
    if (sent && !buffer.isEmpty())
        sent = PQputCopyData(conn, buffer.constData(), int(buffer.size())) == 1;
    // A read or a send that stopped early ends the COPY with an error, so the server keeps none of it.
    const QByteArray abandon = "the rows of the file did not all arrive";
    const bool whole = readError.isEmpty() && sent;
    // A null text ends the COPY normally, any other text makes the server fail it. The call stands
    // before `&& sent` because it must run even when an earlier send failed.
    sent = PQputCopyEnd(conn, whole ? nullptr : abandon.constData()) == 1 && sent;
    qint64 taken = -1;
    QString failure;
    // Reading until null frees the connection for the next statement. A COPY of 1500 rows reports
    // "1500" in its command status; `taken` stays at -1 when no result was a success, which an
    // empty table's 0 must not be confused with.
    while (PGresult *r = PQgetResult(conn)) {
        if (PQresultStatus(r) == PGRES_COMMAND_OK)
            taken = QByteArray(PQcmdTuples(r)).toLongLong();
        else
            failure = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
    }
    // Asked first: after a failed read the server reports only the abandoned COPY, which would
    // hide the cause.
    if (!readError.isEmpty())
        return Result<qint64>::failed(
            QStringLiteral("Reading %1 from the file failed: %2").arg(plan.fileName, readError));
    if (!failure.isEmpty() || !sent || taken < 0)
        return Result<qint64>::failed(
            QStringLiteral("The server refused the rows of %1: %2")
                .arg(plan.serverName, failure.isEmpty() ? serverError(conn) : failure));
    return taken;
}

// The tables of the file and of the server, matched by name and column; an order that puts a
// table before those that refer to it.
Result<QList<TablePlan>> planTables(QSqlDatabase file, ServerSide &server)
{
    using P = Result<QList<TablePlan>>;
    // The `!` escapes the underscore, so that only SQLite's own tables, such as sqlite_sequence,
    // are left out and not one called sqliteX.
    QSqlQuery q(file);
    if (!q.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
            "ESCAPE '!' ORDER BY name")))
        return P::failed(QStringLiteral("The file's tables cannot be read: %1").arg(q.lastError().text()));
    QHash<QString, QString> fileTables; // lower case -> as spelt
    const Result<> fileRead =
        forEachRow(q, [&] { fileTables.insert(q.value(0).toString().toLower(), q.value(0).toString()); });
    if (!fileRead)
        return fileRead;

    // schema_step is left out of the plan, so the copy neither empties nor fills it and the server
    // keeps the record made by its own schema steps.
    QSqlQuery s(server.db());
    if (!s.exec(
            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                           "current_schema() AND table_type = 'BASE TABLE' AND table_name <> 'schema_step' "
                           "ORDER BY table_name")))
        return P::failed(s.lastError().text());
    QStringList serverTables;
    const Result<> serverRead = forEachRow(s, [&] { serverTables << s.value(0).toString(); });
    if (!serverRead)
        return serverRead;

    // Differences are looked for in both directions and any one stops the copy, so no table is
    // left behind or left empty unnoticed.
    QStringList onlyFile, onlyServer;
    for (const QString &t : serverTables)
        if (!fileTables.contains(t.toLower()))
            onlyServer << t;
    const QSet<QString> known(serverTables.cbegin(), serverTables.cend());
    for (const QString &t : fileTables)
        if (!known.contains(t.toLower()))
            onlyFile << t;
    if (!onlyFile.isEmpty() || !onlyServer.isEmpty())
        return P::failed(
            QStringLiteral("The file and the server's schema hold different tables (only in the "
                           "file: %1; only on the server: %2).")
                .arg(onlyFile.join(QStringLiteral(", ")), onlyServer.join(QStringLiteral(", "))));

    // Referenced tables first.
    QHash<QString, QStringList> refersTo;
    // The first column is the table that holds the foreign key, the second the one it refers to.
    if (!s.exec(QStringLiteral(
            "SELECT c.conrelid::regclass::text, c.confrelid::regclass::text FROM pg_catalog.pg_constraint c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.connamespace WHERE c.contype = 'f' AND n.nspname = "
            "current_schema()")))
        return P::failed(s.lastError().text());
    const Result<> keysRead =
        forEachRow(s, [&] { refersTo[s.value(0).toString()] << s.value(1).toString(); });
    if (!keysRead)
        return keysRead;
    // The order matters because DISABLE TRIGGER USER in copyWithin leaves the foreign key checks
    // on: a row can only arrive after the row it refers to.
    QStringList ordered;
    QSet<QString> placed;
    // Each pass places the tables whose references are all placed. With a referring to b and b to
    // c, the first pass places c, the second b, the third a. A reference to the table itself does
    // not count, as such keys are checked once the whole COPY is in.
    while (ordered.size() < serverTables.size()) {
        const qsizetype before = ordered.size();
        for (const QString &t : serverTables) {
            if (placed.contains(t))
                continue;
            const QStringList needs = refersTo.value(t);
            if (std::all_of(needs.cbegin(), needs.cend(),
                            [&](const QString &n) { return n == t || placed.contains(n); })) {
                ordered << t;
                placed.insert(t);
            }
        }
        // A pass that places nothing would repeat forever, so it means a circle.
        if (ordered.size() == before)
            return P::failed(QStringLiteral("The server's tables refer to each other in a circle."));
    }

    QList<TablePlan> plans;
    for (const QString &t : ordered) {
        TablePlan plan;
        plan.serverName = t;
        plan.fileName = fileTables.value(t.toLower());
        QSqlQuery info(file);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(plan.fileName))))
            return P::failed(info.lastError().text());
        // A probe: naming rowid fails on a WITHOUT ROWID table, and LIMIT 0 reads no row from the
        // others.
        plan.hasRowid = QSqlQuery(file).exec(
            QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(quotedName(plan.fileName)));
        QHash<QString, QString> fileColumns;
        const Result<> read = forEachRow(
            info, [&] { fileColumns.insert(info.value(1).toString().toLower(), info.value(1).toString()); });
        if (!read)
            return read;
        QSqlQuery cols(server.db());
        if (Result<> o = readBound(
                cols,
                QStringLiteral("SELECT column_name, udt_name, is_identity = 'YES' OR column_default LIKE "
                               "'nextval(%' FROM information_schema.columns WHERE table_schema = "
                               "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                {t});
            !o)
            return o;
        QSet<QString> used;
        const Result<> columnsRead = forEachRow(cols, [&]() -> Result<> {
            // For a column that is no identity and has no default, the third value is null, which
            // toBool reads as false.
            const ServerColumn c{cols.value(0).toString(), cols.value(1).toString(), cols.value(2).toBool()};
            const QString fileColumn = fileColumns.value(c.name.toLower());
            // The insertion order column is the one column the file may lack, and only when a
            // rowid can fill it. Its empty entry in `fileColumns` is what makes copyRows select
            // the rowid.
            if (fileColumn.isEmpty() && (c.name.toLower() != InsertionOrderColumn || !plan.hasRowid))
                return Result<>::failed(
                    QStringLiteral("The column %1 of %2 is on the server but not in the file.")
                        .arg(c.name, t));
            plan.columns << c;
            plan.fileColumns << fileColumn;
            used.insert(c.name.toLower());
            return {};
        });
        if (!columnsRead)
            return columnsRead;
        // The reverse check: a column the server does not know would otherwise lose its values
        // silently.
        for (auto it = fileColumns.cbegin(); it != fileColumns.cend(); ++it)
            if (!used.contains(it.key()))
                return P::failed(QStringLiteral("The column %1 of %2 is in the file but not on the server.")
                                     .arg(it.value(), plan.fileName));
        plans << plan;
    }
    return plans;
}

// Does the whole copy inside transactions the caller has begun on both sides: makes the schema,
// plans, then empties, fills and checks table by table. It never commits or rolls back; after a
// failure the server's transaction is only fit for a rollback.
Result<DataFileCopyReport> copyWithin(QSqlDatabase file, ServerSide &server, const DataCopyProgress &progress)
{
    using C = Result<DataFileCopyReport>;
    PGconn *conn = server.handle();
    if (!conn)
        return C::failed(QStringLiteral("The server connection gives no libpq handle."));
    // Must come before planTables, which reads the tables, columns and foreign keys this creates.
    // Being part of the transaction, the schema vanishes again when a later step fails.
    if (R o = schema::upgradeWithinTransaction(server.db(), schema::DatabaseFile::Data); !o)
        return C::failed(o.message());
    const Result<QList<TablePlan>> plans = planTables(file, server);
    if (!plans)
        return C::failed(plans.message());

    DataFileCopyReport report;
    for (const TablePlan &plan : plans.value()) {
        // The key defaults have nothing to fill (every copied row brings its key), and removing the seed
        // rows below is no deletion the key floors should remember.
        if (R o = server.exec(
                QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(quotedName(plan.serverName)));
            !o)
            return C::failed(o.message());
        // Rows the schema steps seed (settings rows) come again from the file, as it holds them now.
        if (R o = server.exec(QStringLiteral("DELETE FROM %1").arg(quotedName(plan.serverName))); !o)
            return C::failed(o.message());
        const Result<qint64> taken = copyRows(file, conn, plan);
        if (!taken)
            return C::failed(taken.message());
        // Needed only on success: ALTER TABLE is transactional, so a rollback undoes the disabling
        // as well.
        if (R o = server.exec(
                QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(quotedName(plan.serverName)));
            !o)
            return C::failed(o.message());

        QSqlQuery fileCount(file);
        if (!fileCount.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(plan.fileName))))
            return C::failed(fileCount.lastError().text());
        if (const Result<bool> row = firstRow(fileCount); !row || !row.value())
            return C::failed(row ? QStringLiteral("%1 gave no count").arg(plan.fileName) : row.message());
        const Result<qint64> serverCount =
            server.count(QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(plan.serverName)));
        if (!serverCount)
            return C::failed(serverCount.message());
        const CopiedTable copied{plan.fileName, fileCount.value(0).toLongLong(), serverCount.value()};
        // Three figures must agree: the file's count, the server's count and what COPY reported.
        // The file's count and rows come from one snapshot, so a program writing to the file
        // meanwhile cannot make them differ.
        if (copied.fileRows != copied.serverRows || copied.serverRows != taken.value())
            return C::failed(QStringLiteral("%1 has %2 rows in the file but %3 on the server.")
                                 .arg(plan.fileName)
                                 .arg(copied.fileRows)
                                 .arg(copied.serverRows));

        // COPY with explicit values does not move a sequence. With a highest value of 42, setval
        // gets 42 and true, and the next key is 43. In an empty table MAX is null, GREATEST passes
        // over it and gives 1 with false, so the next key is 1. The function takes its table as a
        // quoted identifier but its column as a plain name.
        for (const ServerColumn &c : plan.columns) {
            if (!c.sequenced)
                continue;
            const QString column = quotedName(c.name);
            if (R o = server.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                                 "GREATEST(MAX(%3), 1), MAX(%3) IS NOT NULL) FROM %1")
                                      .arg(quotedName(plan.serverName), c.name, column));
                !o)
                return C::failed(o.message());
        }
        // The progress call comes before the commit: a table reported here can still be undone by
        // a later failure.
        report.tables << copied;
        if (progress)
            progress(copied);
    }
    return report;
}

} // namespace

Result<DataFileCopyReport> copyDataFileToServer(const QString &file, const QString &location,
                                                const DataCopyProgress &progress)
{
    using C = Result<DataFileCopyReport>;
    if (!isServerLocation(location))
        return C::refused(
            QStringLiteral("\"%1\" names no server: give a postgresql:// address or service=NAME.")
                .arg(location));
    // isFile also turns away a directory.
    if (!QFileInfo(file).isFile())
        return C::refused(QStringLiteral("The data file %1 does not exist.").arg(file));
    ScratchConnection source(file);
    if (!source.isOpen())
        return C::failed(QStringLiteral("The data file %1 cannot be opened: %2")
                             .arg(file, source.database().lastError().text()));
    QSqlDatabase fileDb = source.database();
    // Brings the file to the same schema steps the server gets, so that planTables finds equal
    // tables and columns. It runs before either transaction begins, so a later rollback does not
    // undo it.
    if (R o = schema::upgrade(fileDb, schema::DatabaseFile::Data); !o)
        return C::failed(o.message());

    // A name of its own for each call, so that two copies never replace each other's connection.
    const QString name = QStringLiteral("copy:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (R o = connectServerDatabase(name, location); !o)
        return C::failed(o.message());
    // Drops the connection on every way out. It is declared before `server` so that it is
    // destroyed after it: Qt wants no QSqlDatabase left on a connection when that is removed.
    struct Dropper
    {
        QString name;
        ~Dropper() { dropConnection(name); }
    } dropper{name};
    ServerSide server(QSqlDatabase::database(name, false));

    if (R o = server.exec(QStringLiteral("BEGIN")); !o)
        return C::failed(o.message());
    // For failures up to the COMMIT. The caller's message is already built, so the outcome of the
    // ROLLBACK cannot replace it. Ending the transaction also releases the advisory lock, which
    // has no unlock of its own.
    auto rollback = [&](const QString &message) {
        QSqlQuery(server.db()).exec(QStringLiteral("ROLLBACK"));
        return C::failed(message);
    };
    // The lock the first login takes to make the schema, so that none makes it meanwhile.
    if (R o = server.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('orvane schema'))")); !o)
        return rollback(o.message());
    // Counted after the lock is held and before copyWithin makes the schema, whose own objects
    // would otherwise be counted.
    const Result<qint64> objects = objectsIn(server);
    if (!objects)
        return rollback(objects.message());
    // Rolled back by hand because the lambda answers with a failure, and this is a refusal.
    if (objects.value() > 0) {
        QSqlQuery(server.db()).exec(QStringLiteral("ROLLBACK"));
        return C::refused(
            QStringLiteral("The %1 %2: it holds %3 tables, views or functions. Copy into an empty "
                           "database (createdb).")
                .arg(describeServer(location), QLatin1String(NotEmptyMessage))
                .arg(objects.value()));
    }
    // One snapshot of the file, however long the copy takes.
    QSqlQuery(fileDb).exec(QStringLiteral("BEGIN"));
    const C copied = copyWithin(fileDb, server, progress);
    // The file was only read, so there is nothing to commit. This stands before the check so that
    // the snapshot ends either way.
    QSqlQuery(fileDb).exec(QStringLiteral("ROLLBACK"));
    if (!copied)
        return rollback(QStringLiteral("Nothing was copied to the %1: %2")
                            .arg(describeServer(location), copied.message()));
    if (R o = server.exec(QStringLiteral("COMMIT")); !o)
        return rollback(
            QStringLiteral("Nothing was copied to the %1: %2").arg(describeServer(location), o.message()));
    // The planner's figures, so that the first screens do not wait for the server's own analysis.
    // A database owner who is no superuser is told of every shared catalogue it may not analyse:
    // noise beside a copy that went well.
    (void)server.exec(QStringLiteral("SET client_min_messages TO error"));
    // Runs after the COMMIT, so a failure here leaves the data in place, as the message says.
    // Calling the copy again would then be refused, because the database is no longer empty.
    if (R o = server.exec(QStringLiteral("ANALYZE")); !o)
        return C::failed(QStringLiteral("The copy is complete, but ANALYZE failed: %1").arg(o.message()));
    return copied;
}

} // namespace orvane
