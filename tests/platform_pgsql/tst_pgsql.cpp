// The libpq driver: placeholders, values and connection parameters as texts, then statements, errors,
// transactions, a lost session and kept sessions on the test server.
#include "support/KeptSessions.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/DataServer.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/pgsql/PgSession.h"
#include "platform/pgsql/PgValues.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <cmath>
#include <ctime>
#include <limits>

using namespace orvane;

namespace {

// Connection names are global to the process. Every connection made here uses this one, so
// cleanup() can find and remove it whichever way a test opened it.
constexpr const char *Name = "test:pgsql";

// QSKIP returns from the function it stands in, so this belongs directly in a test slot and before
// its first open(); in a helper it would leave just the helper. The tests of placeholders,
// parameter texts and connection parameters do without it and run anywhere.
#define NEED_SERVER()                                                                                        \
    if (!test::onTestServer())                                                                               \
    QSKIP("needs the test server (ORVANE_TEST_PG)")

// Counts what the session itself keeps, which may be fewer than the server lists, see
// aPreparedStatementFollowsItsTable(). Another driver or no open session gives -1, so that it
// cannot pass for a session that keeps none.
int preparedCount(const QSqlDatabase &db)
{
    const auto *driver = qobject_cast<const pgsql::PgDriver *>(db.driver());
    return driver && driver->session() ? driver->session()->preparedCount() : -1;
}

// The process id stands for the server's session: the same number after a close and an open means
// that the old session was handed out again, another number means a new login. A failure gives -1.
int backendPid(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : -1;
}

// Returns the first column of the first row as text. A failure comes back as text too, so a
// QCOMPARE in the caller prints the server's reason beside the expected value. Each call makes a
// new query, so a statement counted as run again is recognised by its text.
QString scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    // The result of prepare() is not looked at: the driver reports a statement the server cannot
    // take when it runs, and that exec() is checked below.
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QStringLiteral("failed: ") + q.lastError().text();
    return q.value(0).toString();
}

} // namespace

// The first three tests with data call functions that work on texts alone. The others each get a
// database of their own, made at the first open(), so they can create tables of the same names
// without meeting each other's.
class PgsqlTest : public QObject
{
    Q_OBJECT
private slots:
    void placeholdersAreNumberedOutsideQuotes_data();
    void placeholdersAreNumberedOutsideQuotes();
    void valuesAreSentAsText_data();
    void valuesAreSentAsText();
    void connectOptionsAreLibpqs_data();
    void connectOptionsAreLibpqs();

    void init();
    void cleanup();
    void valuesComeBackAsTheirTypes();
    void valuesTakeTheTypeTheStatementGivesThem();
    void valuesReadAsPsqlShowsThem_data();
    void valuesReadAsPsqlShowsThem();
    void failuresCarryTheServersCode();
    void transactionsCommitAndRollBack();
    void forwardOnlyRowsComeOneByOne();
    void statementsWhileRowsComeBothWork();
    void statementsSentTogetherAnswerInOrder();
    void statementsSentTogetherAreKeptAsAloneOnes();
    void valuesTheDriverRefuses_data();
    void valuesTheDriverRefuses();
    void aStatementRunAgainIsPreparedOnce();
    void aPreparedStatementFollowsItsTable();
    void keptStatementsStayWithinTheirBudget();
    void aSessionTheServerEndsClosesTheConnection();
    void aKeptSessionStartsAsANewOne();
    void aKeptSessionKeepsItsStartSettings();
    void aKeptSessionTheServerEndedIsNotHandedOut();
    void theTestsLogInAsTheDatabasesOwner();

private:
    QString location();
    QSqlDatabase open();
    // Empty until location() is first asked in a test. A test that needs another kind of database
    // sets it before open(), as theTestsLogInAsTheDatabasesOwner() does.
    QString m_location;
};

void PgsqlTest::placeholdersAreNumberedOutsideQuotes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numbered");
    QTest::addColumn<int>("count");
    // Numbers count the placeholders from left to right, starting at $1.
    QTest::newRow("plain") << "SELECT a FROM t WHERE b = ? AND c IN (?, ?)"
                           << "SELECT a FROM t WHERE b = $1 AND c IN ($2, $3)" << 3;
    // A doubled quote does not end the string, so the question mark after it's is still text. One
    // placeholder is left, the one between the two strings.
    QTest::newRow("string") << "SELECT 'why?', ? FROM t WHERE n = 'it''s ?'"
                            << "SELECT 'why?', $1 FROM t WHERE n = 'it''s ?'" << 1;
    // In an E'' string the backslash escapes the quote, so the string runs on past the first
    // question mark to the next quote.
    QTest::newRow("escaped string") << "SELECT E'a\\'?', ?"
                                    << "SELECT E'a\\'?', $1" << 1;
    // Without the E a backslash is an ordinary character: the quote after it ends the string and
    // the question mark behind counts. Treating both kinds alike would break one of these two
    // rows.
    QTest::newRow("plain string ends at a backslash") << "SELECT 'a\\', ?"
                                                      << "SELECT 'a\\', $1" << 1;
    QTest::newRow("identifier") << "SELECT \"odd?\"\"name\", ? FROM t"
                                << "SELECT \"odd?\"\"name\", $1 FROM t" << 1;
    // The comment ends with its line, so the question mark on the second line counts again and
    // becomes $2.
    QTest::newRow("line comment") << "SELECT ? -- one?\n, ?"
                                  << "SELECT $1 -- one?\n, $2" << 2;
    QTest::newRow("nested block comment") << "SELECT /* a /* b? */ c? */ ?"
                                          << "SELECT /* a /* b? */ c? */ $1" << 1;
    // Each dollar quote ends at its own tag: $$ at the next $$ and $fn$ at the next $fn$.
    QTest::newRow("dollar quoted") << "SELECT $$a?$$, $fn$b?$fn$, ?"
                                   << "SELECT $$a?$$, $fn$b?$fn$, $1" << 1;
    // A dollar inside a name opens no quote, and the $1 that is part of the name t$1 is not taken
    // for a placeholder.
    QTest::newRow("casts and dollars in names") << "SELECT CAST(? AS int)::text, a$b FROM t$1"
                                                << "SELECT CAST($1 AS int)::text, a$b FROM t$1" << 1;
    // The text goes on unchanged and with no placeholders; finding fault with it is left to the
    // server.
    QTest::newRow("unclosed string") << "SELECT 'open ?"
                                     << "SELECT 'open ?" << 0;
    QTest::newRow("non-ASCII") << "SELECT 'Ärzte?', ?"
                               << "SELECT 'Ärzte?', $1" << 1;
}

void PgsqlTest::placeholdersAreNumberedOutsideQuotes()
{
    QFETCH(QString, sql);
    QFETCH(QString, numbered);
    QFETCH(int, count);
    // Starts at -1, so a function that does not set the count fails the row that expects 0.
    int found = -1;
    QCOMPARE(QString::fromUtf8(pgsql::numberedPlaceholders(sql, &found)), numbered);
    QCOMPARE(found, count);
}

// The rows fix the text sent for each type of value. A row with isNull set expects no text at all,
// which stands for NULL, and that differs from an empty text.
void PgsqlTest::valuesAreSentAsText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("null") << QVariant() << true << QByteArray();
    QTest::newRow("typed null") << QVariant(QMetaType::fromType<int>()) << true << QByteArray();
    // A null QString is sent as NULL and an empty one, in the next row, as the empty string. Code
    // that binds texts depends on this difference.
    QTest::newRow("null string") << QVariant(QString()) << true << QByteArray();
    QTest::newRow("empty string") << QVariant(QStringLiteral("")) << false << QByteArray("");
    QTest::newRow("string") << QVariant(QStringLiteral("Ölke's")) << false << QByteArray("Ölke's");
    QTest::newRow("int") << QVariant(-42) << false << QByteArray("-42");
    // This is 2^53 + 1, the first whole number a double cannot hold. By way of a double it would
    // arrive as 9007199254740992.
    QTest::newRow("large") << QVariant(qlonglong(9007199254740993LL)) << false
                           << QByteArray("9007199254740993");
    // The largest 64-bit unsigned number; read as signed it would be sent as -1.
    QTest::newRow("unsigned") << QVariant(quint64(18446744073709551615ULL)) << false
                              << QByteArray("18446744073709551615");
    // No ".0" is added, so a whole double also fits where the statement wants an integer, as the
    // id in valuesTakeTheTypeTheStatementGivesThem().
    QTest::newRow("whole double") << QVariant(250.0) << false << QByteArray("250");
    QTest::newRow("double") << QVariant(0.1) << false << QByteArray("0.1");
    QTest::newRow("tiny double") << QVariant(1e-20) << false << QByteArray("1e-20");
    // PostgreSQL's own spellings for the values that have no digits.
    QTest::newRow("not a number") << QVariant(std::nan("")) << false << QByteArray("NaN");
    QTest::newRow("minus infinity") << QVariant(-HUGE_VAL) << false << QByteArray("-Infinity");
    QTest::newRow("bool") << QVariant(true) << false << QByteArray("true");
    // The length is given because the first byte is 0 and would otherwise end the text. The result
    // is PostgreSQL's hex form for bytes: \x and then two digits for each.
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff", 2)) << false << QByteArray("\\x00ff");
    QTest::newRow("null bytes") << QVariant(QByteArray()) << true << QByteArray();
    QTest::newRow("date") << QVariant(QDate(2025, 7, 1)) << false << QByteArray("2025-07-01");
    QTest::newRow("invalid date") << QVariant(QDate()) << true << QByteArray();
    // 19800 seconds are 5 h 30 min, so 09:05 there is 03:35 in UTC. The text carries the Z, so its
    // meaning does not depend on the session's time zone.
    QTest::newRow("moment") << QVariant(QDateTime(QDate(2025, 7, 1), QTime(9, 5), QTimeZone(19800))) << false
                            << QByteArray("2025-07-01T03:35:00.000Z");
}

void PgsqlTest::valuesAreSentAsText()
{
    QFETCH(QVariant, value);
    QFETCH(bool, isNull);
    QFETCH(QByteArray, text);
    const std::optional<QByteArray> sent = pgsql::parameterText(value);
    QCOMPARE(!sent.has_value(), isNull);
    if (sent)
        QCOMPARE(*sent, text);
}

void PgsqlTest::connectOptionsAreLibpqs_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("refused");
    // The last two entries are the driver's own: the encoding, and the session's date style and
    // time zone.
    QTest::newRow("none") << QString()
                          << QStringList{"dbname=lab", "host=db1", "port=5433", "client_encoding=UTF8",
                                         "options=-c DateStyle=ISO -c TimeZone=UTC"}
                          << false;
    // Semicolons separate the options, but one inside single quotes belongs to the value. The
    // quotes themselves are taken off.
    QTest::newRow("a semicolon inside a quoted value")
        << QStringLiteral("application_name='a;b';connect_timeout=10")
        << QStringList{"dbname=lab",
                       "host=db1",
                       "port=5433",
                       "connect_timeout=10",
                       "application_name=a;b",
                       "client_encoding=UTF8",
                       "options=-c DateStyle=ISO -c TimeZone=UTC"}
        << false;
    // The caller's options stay in front and the driver's are appended, because of two settings
    // for one name the later one holds. The encoding given is replaced, since the driver exchanges
    // its texts as UTF-8.
    QTest::newRow("the setting's own options and encoding")
        << QStringLiteral("options='-c jit=off';client_encoding=LATIN1")
        << QStringList{"dbname=lab", "host=db1", "port=5433", "client_encoding=UTF8",
                       "options=-c jit=off -c DateStyle=ISO -c TimeZone=UTC"}
        << false;
    // A service's own options would give way to any given here: its session is set by statements.
    QTest::newRow("a service") << QStringLiteral("service=lab")
                               << QStringList{"dbname=lab", "host=db1", "port=5433", "service=lab",
                                              "client_encoding=UTF8"}
                               << false;
    // The expected list stays empty in the refused rows, as the test returns before it compares
    // parameters.
    QTest::newRow("not key=value") << QStringLiteral("nonsense") << QStringList() << true;
    QTest::newRow("unknown key") << QStringLiteral("colour=blue") << QStringList() << true;
}

void PgsqlTest::connectOptionsAreLibpqs()
{
    QFETCH(QString, options);
    QFETCH(QStringList, expected);
    QFETCH(bool, refused);
    // User and password are left empty and appear in none of the expected lists: an empty value
    // adds no keyword.
    const pgsql::ConnectionParameters p =
        pgsql::connectionParameters(QStringLiteral("lab"), {}, {}, QStringLiteral("db1"), 5433, options);
    QCOMPARE(!p.error.isEmpty(), refused);
    if (refused)
        return;
    QStringList given;
    // Keywords and values are two lists with the same index, joined here so that one comparison
    // covers both.
    for (qsizetype i = 0; i < p.keywords.size(); ++i)
        given << QString::fromUtf8(p.keywords.at(i) + '=' + p.values.at(i));
    // libpq's own order of keywords; only the two of the driver come last.
    QCOMPARE(QSet<QString>(given.cbegin(), given.cend()), QSet<QString>(expected.cbegin(), expected.cend()));
    const bool service = options.contains(QLatin1String("service="));
    // The session's settings travel in one of two ways. Usually options is the last keyword and
    // settingsSql is empty; with a service there is no options keyword and settingsSql holds the
    // statements to run.
    QCOMPARE(given.last().startsWith(QLatin1String("options=")), !service);
    QCOMPARE(p.settingsSql.isEmpty(), !service);
}

void PgsqlTest::init()
{
    // Runs before every test and every data row, so the next location() makes a new database. The
    // rows of valuesReadAsPsqlShowsThem() rely on it, as each creates its table v.
    m_location.clear();
}

void PgsqlTest::cleanup()
{
    // Also runs after a test that failed or was skipped, when there may be no connection to
    // remove. The test's own QSqlDatabase copies are gone by now, as Qt asks for before a removal.
    if (QSqlDatabase::contains(QLatin1String(Name)))
        QSqlDatabase::removeDatabase(QLatin1String(Name));
}

// A fresh database for the test, made when it first asks.
QString PgsqlTest::location()
{
    if (m_location.isEmpty())
        m_location = test::freshServerDatabase(QStringLiteral("pgsql"));
    return m_location;
}

// Returns the connection even if it could not be opened. The reason is printed as a warning, and
// the test then fails at its next check. The false stops database() from trying to open it a
// second time.
QSqlDatabase PgsqlTest::open()
{
    const Result<> connected = connectServerDatabase(QLatin1String(Name), location());
    if (!connected)
        qWarning("%s", qPrintable(connected.message()));
    return QSqlDatabase::database(QLatin1String(Name), false);
}

void PgsqlTest::valuesComeBackAsTheirTypes()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT CAST(? AS integer) AS i, CAST(? AS bigint), CAST(? AS double precision), "
                       "CAST(? AS numeric), CAST(? AS boolean), CAST(? AS text), CAST(? AS bytea), "
                       "CAST(? AS date), CAST(? AS timestamptz), CAST(NULL AS integer), 'why?'"));
    // Nine values for nine casts; the last two columns take none. The numeric is bound as the text
    // 12.50 and expected back as the double 12.5, and the moment given at +05:30 is expected as
    // 03:35 in UTC.
    for (const QVariant &v : QVariantList{7, qlonglong(1) << 40, 0.1, QStringLiteral("12.50"), true,
                                          QStringLiteral("Ölke's \"lab\""), QByteArray("\x00\x01\xff", 3),
                                          QDate(2025, 2, 28), QStringLiteral("2025-07-01 09:05:00+05:30")})
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // A query that is not forward-only has all its rows at hand, so it knows their number.
    QCOMPARE(q.size(), 1);
    QVERIFY(q.next());
    const QVariantList expected{7,
                                qlonglong(1) << 40,
                                0.1,
                                12.5,
                                true,
                                QStringLiteral("Ölke's \"lab\""),
                                QByteArray("\x00\x01\xff", 3),
                                QDate(2025, 2, 28),
                                QDateTime(QDate(2025, 7, 1), QTime(3, 35), QTimeZone::utc()),
                                QVariant(QMetaType::fromType<int>()),
                                QStringLiteral("why?")};
    for (int i = 0; i < expected.size(); ++i) {
        // Types are compared separately because QVariant counts an int 7 and a 64-bit 7 as equal.
        QCOMPARE(q.value(i).metaType(), expected.at(i).metaType());
        QCOMPARE(q.value(i), expected.at(i));
    }
    // A NULL keeps the type of its column: the expected value is a null int, not an invalid
    // QVariant.
    QVERIFY(q.isNull(9));
    QVERIFY(!q.isNull(0));
    QCOMPARE(q.record().fieldName(0), QStringLiteral("i"));
    QCOMPARE(q.record().field(3).metaType(), QMetaType::fromType<double>());
    QVERIFY(!q.next());
}

void PgsqlTest::valuesTakeTheTypeTheStatementGivesThem()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, amount REAL, name TEXT); "
                       "INSERT INTO t VALUES (1, 2.5, 'one'), (2, 3, 'two'), (3, 4, 'three')")));
    // As a literal would be: a whole double for an integer key, a number for a text, a text for a number.
    QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM t WHERE id = ?"), {2.0}), QStringLiteral("two"));
    // The number 5 is compared as the text '5', from which all three names differ.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t WHERE name <> ?"), {5}), QStringLiteral("3"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT amount FROM t WHERE id = ?"), {QStringLiteral("1")}),
             QStringLiteral("2.5"));
    // ROUND with two arguments exists for numeric alone, so the server reads the value as a
    // decimal, and the half in 2.345 is rounded up.
    QCOMPARE(scalar(db, QStringLiteral("SELECT ROUND(?, 2)"), {2.345}), QStringLiteral("2.35"));
    QCOMPARE(
        scalar(db, QStringLiteral("SELECT COALESCE(?, '') || ?"), {QVariant(QString()), QStringLiteral("x")}),
        QStringLiteral("x"));

    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE t SET amount = amount + ? WHERE id >= ?"));
    update.addBindValue(0.5);
    update.addBindValue(2);
    QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
    // The condition id >= 2 meets the rows two and three.
    QCOMPARE(update.numRowsAffected(), 2);
    // The same prepared statement again with other values.
    update.bindValue(0, 1);
    update.bindValue(1, 3);
    QVERIFY(update.exec());
    QCOMPARE(update.numRowsAffected(), 1);
    // Row 3 went from 4 to 4.5 in the first run and to 5.5 in the second, while row 1 kept its
    // 2.5. The two reads also show that this kind of query can jump to its last row and back to
    // the first.
    QSqlQuery all(db);
    QVERIFY(all.exec(QStringLiteral("SELECT amount FROM t ORDER BY id")));
    QVERIFY(all.last());
    QCOMPARE(all.value(0).toDouble(), 5.5);
    QVERIFY(all.seek(0));
    QCOMPARE(all.value(0).toDouble(), 2.5);
}

// A value bound and read back through the driver is the one psql shows, under each precision policy
// a query may ask for. Local times are those of Asia/Kolkata (UTC+05:30).
void PgsqlTest::valuesReadAsPsqlShowsThem_data()
{
    // Each row is checked twice: shown is what psql prints, so it proves what was stored, and
    // value is what the driver must return for it, type included.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("shown"); // by psql, in UTC
    QTest::addColumn<QVariant>("value");
    const auto utc = [](int h, int m, int s = 0, int ms = 0) {
        return QVariant(QDateTime(QDate(2025, 7, 1), QTime(h, m, s, ms), QTimeZone::utc()));
    };
    // A local time with no zone of its own. The test sets the process to Asia/Kolkata, where 10:00
    // is 04:30 in UTC.
    const QVariant local(QDateTime(QDate(2025, 7, 1), QTime(10, 0)));
    constexpr int Double = QSql::LowPrecisionDouble;
    constexpr int High = QSql::HighPrecision;
    constexpr int Int64 = QSql::LowPrecisionInt64;
    constexpr int Int32 = QSql::LowPrecisionInt32;
    const QVariant noInt(QMetaType::fromType<int>());
    const auto text = [](const char *t) { return QVariant(QString::fromLatin1(t)); };

    QTest::newRow("local time into timestamp")
        << "timestamp" << local << Double << "2025-07-01 04:30:00" << utc(4, 30);
    QTest::newRow("local time into timestamptz")
        << "timestamptz" << local << Double << "2025-07-01 04:30:00+00" << utc(4, 30);
    // New York is four hours behind UTC in July, so 10:00 there is stored as 14:00. The column has
    // no zone, and what it holds is UTC by the driver's convention.
    QTest::newRow("zoned time into timestamp")
        << "timestamp" << QVariant(QDateTime(QDate(2025, 7, 1), QTime(10, 0), QTimeZone("America/New_York")))
        << Double << "2025-07-01 14:00:00" << utc(14, 0);
    // A text is not converted on its way in: the digits are stored as they stand, and then read as
    // UTC with .25 s as 250 ms.
    QTest::newRow("timestamp as text") << "timestamp" << text("2025-07-01 10:00:00.25") << Double
                                       << "2025-07-01 10:00:00.25" << utc(10, 0, 0, 250);

    // 29 digits, far more than a double can hold. High precision must return them as text; the row
    // "numeric as a double" takes the nearest double instead.
    const char *long_ = "12345678901234567890.123456789";
    QTest::newRow("numeric, every digit") << "numeric" << text(long_) << High << long_ << text(long_);
    QTest::newRow("numeric, its zeros kept")
        << "numeric" << text("12.50") << High << "12.50" << text("12.50");
    QTest::newRow("numeric NaN, every digit") << "numeric" << text("NaN") << High << "NaN" << text("NaN");
    QTest::newRow("numeric as a double")
        << "numeric" << text(long_) << Double << long_ << QVariant(12345678901234567890.123456789);
    // The fraction is cut off, not rounded: ...789.9 gives ...789, and below it -2.7 gives -2. The
    // number is also too long for a double to hold exactly, so a detour through one would change
    // its last digits.
    QTest::newRow("numeric, 64-bit whole part")
        << "numeric" << text("1234567890123456789.9") << Int64 << "1234567890123456789.9"
        << QVariant(qlonglong(1234567890123456789LL));
    QTest::newRow("numeric, 64-bit whole part below 0")
        << "numeric" << text("-2.7") << Int64 << "-2.7" << QVariant(qlonglong(-2));
    QTest::newRow("numeric, 32-bit whole part") << "numeric" << text("2.7") << Int32 << "2.7" << QVariant(2);
    // Cutting the half leaves exactly the smallest int, so this still fits.
    QTest::newRow("numeric, 32-bit least") << "numeric" << text("-2147483648.5") << Int32 << "-2147483648.5"
                                           << QVariant(std::numeric_limits<int>::min());
    // One more than the largest int. The result is a null int rather than a number wrapped round
    // to the negative side; NaN in the next row ends the same way.
    QTest::newRow("numeric past 32 bits")
        << "numeric" << text("2147483648") << Int32 << "2147483648" << noInt;
    QTest::newRow("numeric NaN, 32-bit") << "numeric" << text("NaN") << Int32 << "NaN" << noInt;
    QTest::newRow("float8 whatever the policy") << "float8" << text("1.5") << High << "1.5" << QVariant(1.5);

    // An oid is an unsigned 32-bit number, so values above 2147483647 must not turn negative.
    QTest::newRow("oid past 2^31") << "oid" << QVariant(3000000000U) << Double << "3000000000"
                                   << QVariant(3000000000U);
    QTest::newRow("largest oid") << "oid" << text("4294967295") << Double << "4294967295"
                                 << QVariant(4294967295U);
    QTest::newRow("largest xid8") << "xid8" << QVariant(std::numeric_limits<qulonglong>::max()) << Double
                                  << "18446744073709551615"
                                  << QVariant(std::numeric_limits<qulonglong>::max());
    QTest::newRow("xid8 as text") << "xid8" << text("12345") << Double << "12345"
                                  << QVariant(qulonglong(12345));
    // Even a NULL carries the column's type. psql prints nothing for it, hence the empty text.
    QTest::newRow("xid8 null") << "xid8" << QVariant() << Double << ""
                               << QVariant(QMetaType::fromType<qulonglong>());

    // The name types read as the names the server sends, however they were given.
    QTest::newRow("regproc by name") << "regproc" << text("now") << Double << "now" << text("now");
    // The number is the function's oid; the server stores it as such and sends the name. The
    // 32-bit policy must not make the driver look for a number in that name.
    QTest::newRow("regproc by number") << "regproc" << QVariant(1299) << Int32 << "now" << text("now");
    QTest::newRow("regproc null") << "regproc" << QVariant() << Double << ""
                                  << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("regprocedure") << "regprocedure" << text("now()") << Double << "now()" << text("now()");
    QTest::newRow("regoper") << "regoper" << text("||/") << Double << "||/" << text("||/");
    // The server writes type names in its own form, so int4 comes back as integer, just as int8
    // comes back as bigint from regtype.
    QTest::newRow("regoperator") << "regoperator" << text("+(int4,int4)") << Double << "+(integer,integer)"
                                 << text("+(integer,integer)");
    QTest::newRow("regclass") << "regclass" << text("pg_catalog.pg_class") << Double << "pg_class"
                              << text("pg_class");
    QTest::newRow("regtype") << "regtype" << text("int8") << Int64 << "bigint" << text("bigint");
    QTest::newRow("regconfig") << "regconfig" << text("english") << Double << "english" << text("english");
    QTest::newRow("regdictionary") << "regdictionary" << text("simple") << Double << "simple"
                                   << text("simple");
    QTest::newRow("regnamespace") << "regnamespace" << text("pg_catalog") << Double << "pg_catalog"
                                  << text("pg_catalog");
    QTest::newRow("regrole") << "regrole" << text("pg_monitor") << Double << "pg_monitor"
                             << text("pg_monitor");
    // The quotes belong to the text, since a name in capitals needs them.
    QTest::newRow("regcollation, quoted")
        << "regcollation" << text("\"C\"") << Double << "\"C\"" << text("\"C\"");

    QTest::newRow("timetz ahead of UTC")
        << "timetz" << text("10:00:00+05:30") << Double << "10:00:00+05:30" << QVariant(QTime(4, 30));
    QTest::newRow("timetz behind UTC, fraction") << "timetz" << text("10:00:00.123-03") << Double
                                                 << "10:00:00.123-03" << QVariant(QTime(13, 0, 0, 123));
    // A QTime has no date, so moving 23:30 at -01 to UTC runs past midnight and gives 00:30.
    QTest::newRow("timetz past midnight in UTC")
        << "timetz" << text("23:30:00-01") << Double << "23:30:00-01" << QVariant(QTime(0, 30));
    // An offset may have seconds. Going back 5:30:15 from 00:30:00 crosses midnight the other way
    // and ends at 18:59:45.
    QTest::newRow("timetz of seconds ahead") << "timetz" << text("00:30:00+05:30:15") << Double
                                             << "00:30:00+05:30:15" << QVariant(QTime(18, 59, 45));
    // A QTime has no offset, so the server adds the one of the session, which is UTC.
    QTest::newRow("time into timetz") << "timetz" << QVariant(QTime(9, 15, 30, 250)) << Double
                                      << "09:15:30.25+00" << QVariant(QTime(9, 15, 30, 250));
}

void PgsqlTest::valuesReadAsPsqlShowsThem()
{
    NEED_SERVER();
    QFETCH(QString, type);
    QFETCH(QVariant, bound);
    QFETCH(int, policy);
    QFETCH(QString, shown);
    QFETCH(QVariant, value);
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (psql.isEmpty())
        QSKIP("needs psql");
    // Kept as bytes, so that an unset variable, which reads as null, can be told from an empty one
    // when it is put back.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");
    // The C library reads TZ again at this call, so a change of the variable has to be followed by
    // it.
    tzset();
    // A failed check returns from the function at once; the guard makes sure that later rows and
    // tests still find the old time zone.
    const auto restore = qScopeGuard([&] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    });
    // Checks that the zone has taken effect: 5 h 30 min are 19800 seconds. Where the system did
    // not know the zone, the rows with a local time would fail in a less obvious way.
    QCOMPARE(QDateTime(QDate(2025, 7, 1), QTime(10, 0)).offsetFromUtc(), 19800);

    QSqlDatabase db = open();
    QSqlQuery q(db);
    // A type name cannot be bound as a value, so it is put into the text.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE v (x %1)").arg(type)));
    q.prepare(QStringLiteral("INSERT INTO v VALUES (?)"));
    q.addBindValue(bound);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libpq reads these two variables in psql's process. They are set in that process's
    // environment alone and leave the driver's own session as it is.
    env.insert(QStringLiteral("PGTZ"), QStringLiteral("UTC"));
    env.insert(QStringLiteral("PGDATESTYLE"), QStringLiteral("ISO"));
    shell.setProcessEnvironment(env);
    // -X skips the user's start-up settings, -A and -t leave the bare value without padding or
    // headings, and the last argument names the database.
    shell.start(psql, {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"),
                       QStringLiteral("SELECT x FROM v"), location()});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()).trimmed(), shown);

    // The forward-only kind receives its rows in another way than the default, so both have to
    // give the same value. The policy is set before exec().
    for (const bool forwardOnly : {false, true}) {
        QSqlQuery read(db);
        read.setForwardOnly(forwardOnly);
        read.setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy(policy));
        QVERIFY(read.exec(QStringLiteral("SELECT x FROM v")) && read.next());
        QCOMPARE(read.value(0).metaType(), value.metaType());
        // A null value has its type and its nullness compared, and the comparison of contents is
        // left out.
        QCOMPARE(read.value(0).isNull(), value.isNull());
        if (!value.isNull())
            QCOMPARE(read.value(0), value);
    }
}

void PgsqlTest::failuresCarryTheServersCode()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")));
    QVERIFY(!q.exec(QStringLiteral("SELEC 1")));
    // 42601 is the SQLSTATE for a syntax error. The code is fixed, so callers can go by it where
    // the message may be worded differently.
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("42601"));
    QCOMPARE(q.lastError().type(), QSqlError::StatementError);
    QVERIFY2(q.lastError().text().contains(QLatin1String("syntax error")), qPrintable(q.lastError().text()));

    q.prepare(QStringLiteral("INSERT INTO t (id) VALUES (?)"));
    q.addBindValue(1);
    QVERIFY(q.exec());
    // Running the query again uses the value still bound, so this is a second 1 for the primary
    // key.
    QVERIFY(!q.exec());
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("23505"));
    QVERIFY(q.lastError().text().endsWith(QLatin1String("(23505)")));
    // A prepared statement that the server cannot take fails when it runs, with the server's reason.
    QVERIFY(q.prepare(QStringLiteral("SELECT nothing FROM t WHERE id = ?")));
    q.addBindValue(1);
    QVERIFY(!q.exec());
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("42703"));
    // A text of several statements stops at the first that fails.
    QVERIFY(!q.exec(
        QStringLiteral("INSERT INTO t VALUES (2); INSERT INTO t VALUES (2); INSERT INTO t VALUES (3)")));
    // The text of three statements ran as one implicit transaction, so the 2 stored by its first
    // statement was undone with the failure. The row left is the 1 from the prepared insert.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("1"));
}

void PgsqlTest::transactionsCommitAndRollBack()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")));
    QVERIFY(db.transaction());
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    QVERIFY(db.rollback());
    QVERIFY(db.transaction());
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES (2)")));
    QVERIFY(db.commit());
    // The 1 was rolled back, so 2 is all there is.
    QCOMPARE(scalar(db, QStringLiteral("SELECT string_agg(CAST(id AS text), ',') FROM t")),
             QStringLiteral("2"));
    // A transaction in which a statement failed is not committed, and the commit says so.
    QVERIFY(db.transaction());
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES (3)")));
    QVERIFY(!QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES (2)")));
    // The server answers the COMMIT of a failed transaction with a rollback and reports no error
    // for it, so the driver has to notice that itself. Without this a caller would take the lost
    // row 3 for stored.
    QVERIFY(!db.commit());
    QCOMPARE(db.lastError().type(), QSqlError::TransactionError);
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("1"));
}

void PgsqlTest::forwardOnlyRowsComeOneByOne()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    const QString series = QStringLiteral("SELECT n, 'row ' || n FROM generate_series(1, ?) AS n");
    // A statement is kept from its second run, so the loop goes through both ways of sending it.
    for (int run = 0; run < 3; ++run) { // unnamed, then prepared
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(series);
        q.addBindValue(1000);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // The number of rows is unknown while they are still coming, but the columns are known
        // before the first next().
        QCOMPARE(q.size(), -1);
        QCOMPARE(q.record().count(), 2);
        int rows = 0;
        while (q.next()) {
            ++rows;
            QCOMPARE(q.value(0).toInt(), rows);
            QCOMPARE(q.value(1).toString(), QStringLiteral("row %1").arg(rows));
        }
        QCOMPARE(rows, 1000);
        QVERIFY(!q.lastError().isValid());
        // Known once all the rows have been read.
        QCOMPARE(q.numRowsAffected(), 1000);
    }
    // None, one, and the last of many.
    for (int count : {0, 1, 7}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(series);
        q.addBindValue(count);
        QVERIFY(q.exec());
        // last() has to read up to the end here, and gives false if there was no row at all. There
        // is no way back, so previous() fails in each case.
        QCOMPARE(q.last(), count > 0);
        if (count > 0)
            QCOMPARE(q.value(0).toInt(), count);
        QVERIFY(!q.previous());
    }
    // A failure half way: the rows before it, then the server's reason.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT 100 / (50 - n) FROM generate_series(1, ?) AS n"));
    q.addBindValue(100);
    // The division by zero comes at n = 50, so exec() still succeeds and the failure turns up
    // while reading.
    QVERIFY(q.exec());
    int rows = 0;
    while (q.next())
        ++rows;
    // At most the 49 rows before the failure can be read. next() gives false as it does at a
    // normal end, so a reader has to look at lastError() to tell the two apart.
    QVERIFY(rows < 50);
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("22012"));
    // The connection goes on.
    QCOMPARE(scalar(db, QStringLiteral("SELECT ?"), {QStringLiteral("on")}), QStringLiteral("on"));
}

void PgsqlTest::statementsWhileRowsComeBothWork()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE seen (n INTEGER)")));
    // Leaves the query on its first row with the others still to come, which is why the counters
    // below start at 1.
    auto reading = [&](QSqlQuery &q, const QString &sql, int rows) {
        q.setForwardOnly(true);
        q.prepare(sql);
        q.addBindValue(rows);
        return q.exec() && q.next();
    };
    // Where n is a multiple of 7 the second column is an empty text. The isNull() check in the
    // loop makes sure that rows read ahead do not turn it into NULL.
    const QString series = QStringLiteral("SELECT n, repeat('x', n % 7) FROM generate_series(1, ?) AS n");
    // Inside a transaction, with another reading, a write and the commit while the first one's rows come.
    QVERIFY(db.transaction());
    QSqlQuery outer(db);
    // So many rows that they cannot all have been read when the next statement goes out on the
    // same connection.
    QVERIFY(reading(outer, series, 50000));
    QCOMPARE(outer.value(0).toInt(), 1);
    // The connection carries one statement at a time, so the driver has to take in the rows of
    // outer before this can run, and keep them for it.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM generate_series(1, ?)"), {3}),
             QStringLiteral("3"));
    QSqlQuery inner(db);
    QVERIFY(reading(inner, series, 10));
    QVERIFY(inner.next());
    QSqlQuery write(db);
    write.prepare(QStringLiteral("INSERT INTO seen VALUES (?)"));
    write.addBindValue(1);
    QVERIFY(write.exec());
    // Both readings are still open when the transaction ends, and both must go on to their last
    // row.
    QVERIFY(db.commit());
    int rows = 1;
    while (outer.next()) {
        ++rows;
        QCOMPARE(outer.value(0).toInt(), rows);
        QCOMPARE(outer.value(1).toString(), QString(rows % 7, QLatin1Char('x')));
        QCOMPARE(outer.isNull(1), false);
    }
    QVERIFY2(!outer.lastError().isValid(), qPrintable(outer.lastError().text()));
    QCOMPARE(rows, 50000);
    QCOMPARE(outer.numRowsAffected(), 50000);
    // Two of the ten rows were already read, one in reading() and one by the next() after it.
    int innerRows = 2;
    while (inner.next())
        ++innerRows;
    QCOMPARE(innerRows, 10);
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM seen")), QStringLiteral("1"));
    // A reading that fails after rows were read ahead for it fails for its reader, where it failed.
    QSqlQuery failing(db);
    QVERIFY(
        reading(failing, QStringLiteral("SELECT 100 / (50 - n), NULL FROM generate_series(1, ?) AS n"), 100));
    QCOMPARE(scalar(db, QStringLiteral("SELECT ?"), {QStringLiteral("between")}), QStringLiteral("between"));
    rows = 1;
    while (failing.next()) {
        ++rows;
        QVERIFY(failing.isNull(1));
    }
    // 49 rows come before the division by zero at n = 50. The statement in between succeeded, so
    // the failure, although met while reading ahead, stayed with its own query.
    QCOMPARE(rows, 49);
    QCOMPARE(failing.lastError().nativeErrorCode(), QStringLiteral("22012"));
    // A kept statement's first rows in a transaction come behind its savepoint, read ahead the same way.
    for (int run = 0; run < 2; ++run) {
        QSqlQuery before(db);
        QVERIFY(reading(before, series, 5));
    }
    QVERIFY(preparedCount(db) > 0);
    QVERIFY(db.transaction());
    QSqlQuery kept(db);
    QVERIFY(reading(kept, series, 1000));
    QCOMPARE(scalar(db, QStringLiteral("SELECT 1 + ?"), {1}), QStringLiteral("2"));
    // Starts at the row reading() left the query on; the pre-increment below expects 2 for the
    // next one.
    rows = 1;
    while (kept.next())
        QCOMPARE(kept.value(0).toInt(), ++rows);
    QCOMPARE(rows, 1000);
    QVERIFY(db.commit());
    // A reading given up half way leaves the connection to the next statement, transactions too.
    {
        QSqlQuery left(db);
        // The block ends with nearly all the rows unread, and the query is destroyed with them
        // outstanding.
        QVERIFY(reading(left, series, 100000));
    }
    QVERIFY(db.transaction());
    QCOMPARE(scalar(db, QStringLiteral("SELECT 40 + ?"), {2}), QStringLiteral("42"));
    QVERIFY(db.commit());
}

void PgsqlTest::statementsSentTogetherAnswerInOrder()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE kept (n INTEGER PRIMARY KEY)")));
    // Sent while a reader's rows still come: those are kept for it.
    QSqlQuery reader(db);
    reader.setForwardOnly(true);
    reader.prepare(QStringLiteral("SELECT n FROM generate_series(1, ?) AS n"));
    reader.addBindValue(10);
    // The reader is left with nine of its ten rows outstanding before the four statements go out.
    QVERIFY(reader.exec());
    QVERIFY(reader.next());
    const QString insert = QStringLiteral("INSERT INTO kept VALUES (?), (?) RETURNING n");
    const QString count = QStringLiteral("SELECT count(*), CAST(? AS text) FROM kept");
    QList<pgsql::StatementAnswer> answers =
        pgsql::runTogether(db, {{insert, {1, 2}},
                                {count, {QStringLiteral("after")}},
                                {QStringLiteral("INSERT INTO kept VALUES (?)"), {2}},
                                {count, {QStringLiteral("never")}}});
    QCOMPARE(answers.size(), 4);
    QVERIFY2(answers.at(0).ran, qPrintable(answers.at(0).error.text()));
    // Each answer has its own rows, here the two from RETURNING.
    QCOMPARE(answers.at(0).rows, (QList<QVariantList>{{1}, {2}}));
    QCOMPARE(answers.at(0).rowsAffected, 2);
    QVERIFY(answers.at(1).ran);
    // The second statement sees the rows of the first, sent in the same request. count(*) is a
    // 64-bit number, hence the qlonglong.
    QCOMPARE(answers.at(1).rows, (QList<QVariantList>{{qlonglong(2), QStringLiteral("after")}}));
    QVERIFY(!answers.at(2).ran);
    // 2 is already stored by the first statement, and 23505 is the code for a duplicate key.
    QCOMPARE(answers.at(2).error.nativeErrorCode(), QStringLiteral("23505"));
    // A statement behind the failed one does not run, and it still gets an answer with an error,
    // so the answers match the statements one to one.
    QVERIFY(!answers.at(3).ran);
    QVERIFY(answers.at(3).error.isValid());
    int rows = 1;
    while (reader.next())
        QCOMPARE(reader.value(0).toInt(), ++rows);
    QCOMPARE(rows, 10);
    // Refused before anything leaves: a statement given the wrong number of values.
    answers = pgsql::runTogether(db, {{QStringLiteral("INSERT INTO kept VALUES (?)"), {3}}, {insert, {4}}});
    QVERIFY(!answers.at(0).ran);
    QVERIFY(!answers.at(1).ran);
    QVERIFY(answers.at(1).error.text().contains(QStringLiteral("values")));
    // Outside a transaction the statements sent together are one: the failure took the first's rows.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM kept")), QStringLiteral("0"));
}

void PgsqlTest::statementsSentTogetherAreKeptAsAloneOnes()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (id INTEGER); INSERT INTO t VALUES (1)")));
    const QString all = QStringLiteral("SELECT * FROM t WHERE id = ?");
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?)");
    // Stops at the first statement that did not run, so the checks below need one line for each
    // request.
    auto ranAll = [](const QList<pgsql::StatementAnswer> &answers) {
        for (const pgsql::StatementAnswer &a : answers)
            if (!a.ran)
                return false;
        return true;
    };
    // Kept from its second run, within one request too.
    QVERIFY(ranAll(pgsql::runTogether(db, {{all, {1}}, {insert, {2}}, {insert, {3}}})));
    // The insert ran twice in this request and is kept; the select ran once and is not.
    QCOMPARE(preparedCount(db), 1);
    QList<pgsql::StatementAnswer> answers = pgsql::runTogether(db, {{all, {1}}, {insert, {4}}});
    QVERIFY(ranAll(answers));
    QCOMPARE(answers.at(0).rows, (QList<QVariantList>{{1}}));
    // Its second run came with this request, so now the select is kept as well.
    QCOMPARE(preparedCount(db), 2);
    // Another workstation changes the table: the stale one is prepared again and the request goes
    // once more, inside a transaction as outside, and the transaction goes on to its commit.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE t ADD COLUMN name TEXT")));
    QVERIFY(db.transaction());
    answers = pgsql::runTogether(db, {{all, {1}}, {insert, {5}}});
    QVERIFY2(ranAll(answers), qPrintable(answers.at(0).error.text()));
    // The select returns the new column too, so the row was read with the table's new layout.
    QCOMPARE(answers.at(0).rows.value(0).size(), 2);
    // Makes the kept select stale again, this time within the transaction that runThenCommit() is
    // to finish.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE t ADD COLUMN note TEXT")));
    const pgsql::ClosingRun run = pgsql::runThenCommit(db, {{all, {1}}, {insert, {6}}});
    // The two errors are separate, one for the statements and one for the commit; both go into the
    // message, as either may be the reason.
    QVERIFY2(run.committed, qPrintable(run.statement.text() + run.commit.text()));
    QCOMPARE(run.answers.at(0).rows.value(0).size(), 3);
    // Each id is there once. Had the first sending of a repeated request left its insert behind, 5
    // or 6 would appear twice.
    QCOMPARE(scalar(db, QStringLiteral("SELECT string_agg(CAST(id AS TEXT), ',' ORDER BY id) FROM t")),
             QStringLiteral("1,2,3,4,5,6"));
    // The statements prepared again took the place of the old ones and did not add to them.
    QCOMPARE(preparedCount(db), 2);
}

void PgsqlTest::valuesTheDriverRefuses_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("message");
    // libpq takes a text value up to its first zero byte, so this one would be stored as "before"
    // without a word. The message gives the position counted from 1, and the statement.
    QTest::newRow("a text with a NUL")
        << "INSERT INTO t (id, name) VALUES (?, ?)"
        << QVariantList{1, QString(QStringLiteral("before") + QChar(0) + QStringLiteral("after"))}
        << "Value 2 of the statement is a text with a NUL character (code 0), which the data cannot hold; "
           "the statement was not run, nothing of it was stored: INSERT INTO t (id, name) VALUES (?, ?)";
    // Both numbers are named in the message, and both directions are refused, too few values here
    // and too many in the next row.
    QTest::newRow("fewer values") << "INSERT INTO t (id, name) VALUES (?, ?)" << QVariantList{1}
                                  << "The statement has 2 placeholders but was given 1 values; it was not "
                                     "run: INSERT INTO t (id, name) VALUES (?, ?)";
    QTest::newRow("more values")
        << "INSERT INTO t (id) VALUES (?)" << QVariantList{1, QStringLiteral("x")}
        << "The statement has 1 placeholders but was given 2 values; it was not run: "
           "INSERT INTO t (id) VALUES (?)";
}

void PgsqlTest::valuesTheDriverRefuses()
{
    NEED_SERVER();
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QString, message);
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)")));
    // Refused attempts must behave alike each time; a statement that counts as run again may not
    // slip past the check.
    for (int run = 0; run < 3; ++run) { // unnamed, then as a kept statement would be
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY(!q.exec());
        QCOMPARE(q.lastError().type(), QSqlError::StatementError);
        QCOMPARE(q.lastError().text(), message);
        // A refusal is the statement's fault. If it looked like a lost connection, a caller might
        // log in again for nothing.
        QVERIFY(!isLostConnectionError(q.lastError()));
    }
    QVERIFY(db.isOpen());
    // The value in front of the refused one was not stored either.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));
}

void PgsqlTest::aStatementRunAgainIsPreparedOnce()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT); "
                                              "INSERT INTO t VALUES (1, 'one'), (2, 'two')")));
    const QString select = QStringLiteral("SELECT name FROM t WHERE id = ?");
    QCOMPARE(scalar(db, select, {1}), QStringLiteral("one"));
    // The first run leaves nothing on the server, so statements used once cost no memory there.
    // The second run has it prepared and kept.
    QCOMPARE(preparedCount(db), 0);
    QCOMPARE(scalar(db, select, {2}), QStringLiteral("two"));
    QCOMPARE(preparedCount(db), 1);
    QCOMPARE(scalar(db, select, {1}), QStringLiteral("one"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t WHERE id = ?"), {1}), QStringLiteral("1"));
    // Another text that ran once does not count, and the third run of the select found the one
    // already kept.
    QCOMPARE(preparedCount(db), 1);
    // The table gone, the prepared statement's failure shows its line as a first run's would.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE t RENAME TO t_gone")));
    QSqlQuery q(db);
    q.prepare(select);
    q.addBindValue(1);
    QVERIFY(!q.exec());
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("42P01"));
    QCOMPARE(
        q.lastError().databaseText(),
        QStringLiteral("ERROR:  relation \"t\" does not exist\nLINE 1: SELECT name FROM t WHERE id = $1\n"
                       "                         ^ (42P01)"));
}

void PgsqlTest::aPreparedStatementFollowsItsTable()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (id INTEGER); INSERT INTO t VALUES (1)")));
    const QString all = QStringLiteral("SELECT * FROM t WHERE id = ?");
    // Gives the number of columns the select returns, or -1 if it failed or found no row. SELECT *
    // makes the result follow the table's layout, which is what makes a kept statement stale.
    auto columns = [&]() {
        QSqlQuery q(db);
        q.prepare(all);
        q.addBindValue(1);
        return q.exec() && q.next() ? q.record().count() : -1;
    };
    QCOMPARE(columns(), 1);
    QCOMPARE(columns(), 1);
    QCOMPARE(preparedCount(db), 1);
    // Another workstation brings the layout up to date: the statement is prepared again and runs.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE t ADD COLUMN name TEXT")));
    // Asked twice, so that both the run that prepares the statement again and the one that uses it
    // afterwards are covered.
    QCOMPARE(columns(), 2);
    QCOMPARE(columns(), 2);
    QCOMPARE(preparedCount(db), 1);
    // Inside a transaction too, which goes on and commits.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE t ADD COLUMN note TEXT")));
    // A failed statement normally spoils its whole transaction. The savepoint in front of the kept
    // statement lets the driver go back to it, prepare the statement anew and carry on.
    QVERIFY(db.transaction());
    QCOMPARE(columns(), 3);
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES (2)")));
    QCOMPARE(columns(), 3);
    QVERIFY(db.commit());
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("2"));
    // The session counts one, while the server lists three: the two savepoint statements are not
    // part of preparedCount().
    QCOMPARE(preparedCount(db), 1);
    // The old one is gone from the server; beside the new one only the savepoint and its release.
    QCOMPARE(scalar(db, QStringLiteral("SELECT string_agg(statement, ' | ' ORDER BY statement) FROM "
                                       "pg_prepared_statements")),
             QStringLiteral(
                 "RELEASE SAVEPOINT orvane_fresh | SAVEPOINT orvane_fresh | SELECT * FROM t WHERE id = $1"));
}

// What the kept statements cost the server stays within the session's budget: the least recently run
// go, and the server lets them go too. A statement over a view costs more than one over its table.
void PgsqlTest::keptStatementsStayWithinTheirBudget()
{
    NEED_SERVER();
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(
        QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT); "
                       "INSERT INTO t VALUES (1, 'one'); "
                       "CREATE VIEW v AS SELECT a.id, b.name FROM t a JOIN t b USING (id)")));
    auto *driver = qobject_cast<const pgsql::PgDriver *>(db.driver());
    pgsql::Session *session = driver->session();
    // Runs the statement twice, because it is kept from the second run, and returns by how much
    // the session's cost grew. It needs a text that is not kept yet, and a budget that does not
    // push others out meanwhile.
    auto costOf = [&](const QString &sql) {
        const qint64 before = session->preparedCost();
        scalar(db, sql, {1});
        scalar(db, sql, {1});
        return session->preparedCost() - before;
    };
    const qint64 plain = costOf(QStringLiteral("SELECT name FROM t WHERE id = ?"));
    const qint64 overView = costOf(QStringLiteral("SELECT name FROM v WHERE id = ?"));
    // A limit on the mere number of statements would miss this difference: the one over the view
    // weighs more than ten plain ones.
    QVERIFY2(plain > 0 && overView > 10 * plain,
             qPrintable(QStringLiteral("%1 %2").arg(plain).arg(overView)));

    const qint64 budget = 20 * plain;
    session->setPreparedBudget(budget);
    // A lower budget applies at once, not at the next statement.
    QVERIFY(session->preparedCost() <= budget);
    for (int i = 0; i < 60; ++i) {
        // The number in the text makes each statement a new one. Run twice each, all 60 would be
        // kept, about three times what the budget allows.
        const QString sql = QStringLiteral("SELECT name || '%1' FROM t WHERE id = ?").arg(i);
        QCOMPARE(scalar(db, sql, {1}), QStringLiteral("one%1").arg(i));
        QCOMPARE(scalar(db, sql, {1}), QStringLiteral("one%1").arg(i));
        QVERIFY(session->preparedCost() <= budget);
    }
    // Room for about 20 statements of this size; the wide bounds allow for differences in their
    // cost.
    QVERIFY(preparedCount(db) > 5);
    QVERIFY(preparedCount(db) < 30);
    // The last one run is kept; the server holds what the session keeps, once it is outside a
    // transaction.
    const int kept = preparedCount(db);
    QCOMPARE(scalar(db, QStringLiteral("SELECT name || '59' FROM t WHERE id = ?"), {1}),
             QStringLiteral("one59"));
    // The count would have changed if statement 59 had been dropped and prepared again.
    QCOMPARE(preparedCount(db), kept);
    // The server's own list shows that statements dropped by the session were released there too.
    // This query is on its first run and so does not count itself.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM pg_prepared_statements")),
             QString::number(kept));
    // None kept at all: every statement runs as at its first run.
    session->setPreparedBudget(0);
    QCOMPARE(preparedCount(db), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM t WHERE id = ?"), {1}), QStringLiteral("one"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT name FROM t WHERE id = ?"), {1}), QStringLiteral("one"));
    QCOMPARE(preparedCount(db), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM pg_prepared_statements")), QStringLiteral("0"));
}

void PgsqlTest::aSessionTheServerEndsClosesTheConnection()
{
    NEED_SERVER();
    // Sessions are not kept here, so the open() at the end has to make a new login.
    const test::SessionKeeping keeping(false);
    QSqlDatabase db = open();
    const int pid = backendPid(db);
    QVERIFY(pid > 0);
    // The 5000 milliseconds let the server wait for the session to end, so the next statement is
    // sure to meet a dead one. An empty text means that the command succeeded.
    QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)),
             QString());
    QSqlQuery q(db);
    QVERIFY(!q.exec(QStringLiteral("SELECT 1")));
    // Callers need this to tell a lost session from a statement that failed, since the first calls
    // for connecting again.
    QVERIFY2(isLostConnectionError(q.lastError()), qPrintable(q.lastError().text()));
    // The driver closes the connection by itself, so that a plain open() is enough to go on.
    QVERIFY(!db.isOpen());
    QVERIFY(db.open());
    QVERIFY(backendPid(db) != pid);
}

void PgsqlTest::aKeptSessionStartsAsANewOne()
{
    NEED_SERVER();
    const test::SessionKeeping keeping(true);
    QSqlDatabase db = open();
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (id INTEGER)")));
    const int pid = backendPid(db);
    // Run twice so that it is kept; the count taken here is compared after the session has been
    // handed out again.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));
    const int prepared = preparedCount(db);
    QVERIFY(prepared > 0);
    // Left behind: a setting, a lock, a temporary table and a transaction not committed.
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SET lock_timeout = '1234ms'")));
    QVERIFY(q.exec(QStringLiteral("SELECT pg_advisory_lock(42)")));
    QVERIFY(q.exec(QStringLiteral("CREATE TEMPORARY TABLE scratch (x INTEGER)")));
    QVERIFY(q.exec(QStringLiteral("BEGIN")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    // Read before close(), since it comes from the live connection.
    const QString database = QString::fromUtf8(PQdb(pgsql::connectionOf(db)));
    db.close();
    // Closing gives the session to the keeper instead of ending it, and the open() below takes it
    // out again, so the count goes from 1 to 0.
    QCOMPARE(test::KeptSessions::instance().count(database), 1);
    QVERIFY(db.open());
    QCOMPARE(test::KeptSessions::instance().count(database), 0);
    // The same server process shows that this is the old session, without which the checks that
    // follow would prove nothing.
    QCOMPARE(backendPid(db), pid);
    // Its prepared statements stay: they are the statements', not the last owner's.
    QCOMPARE(preparedCount(db), prepared);
    // 0 is the server's default; the 1234 ms of the owner before are gone.
    QCOMPARE(scalar(db, QStringLiteral("SHOW lock_timeout")), QStringLiteral("0"));
    // The insert was in a transaction that nobody committed, so it has to be rolled back before
    // the session is kept or handed out.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT to_regclass('scratch') IS NULL")), QStringLiteral("true"));
    // An advisory lock belongs to the session and outlives a rollback, so it needs a release of
    // its own. Left in place it would block other workstations.
    QCOMPARE(
        scalar(db,
               QStringLiteral(
                   "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()")),
        QStringLiteral("0"));
    // The driver's own date style is still set. Cleaning up must not take away what the driver
    // relies on to read dates.
    QCOMPARE(scalar(db, QStringLiteral("SHOW DateStyle")), QStringLiteral("ISO, MDY"));
    // Another database's session is not one of these.
    db.close();
    test::KeptSessions::instance().close(database);
    QCOMPARE(test::KeptSessions::instance().count(database), 0);
}

void PgsqlTest::aKeptSessionTheServerEndedIsNotHandedOut()
{
    NEED_SERVER();
    const test::SessionKeeping keeping(true);
    QSqlDatabase db = open();
    const int pid = backendPid(db);
    db.close();
    // Ends the session while it is kept, when the program has no statement under way that would
    // notice.
    QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)),
             QString());
    // A kept session has to be tried before it is handed out. This open() must succeed with a new
    // login and not leave the failure to the first statement.
    QVERIFY(db.open());
    const int again = backendPid(db);
    QVERIFY(again > 0);
    QVERIFY(again != pid);
    db.close();
}

// A session made as new again keeps what it set at its start: a service's login runs its dates and
// times as statements, which RESET ALL would undo.
void PgsqlTest::aKeptSessionKeepsItsStartSettings()
{
    NEED_SERVER();
    const test::SessionKeeping keeping(true);
    // The location is a URL: the path gives the database after its leading slash, and host, port
    // and user stand in the query.
    const QUrl url(location());
    const QUrlQuery query(url);
    QTemporaryDir dir;
    QFile services(dir.filePath(QStringLiteral("pg_service.conf")));
    QVERIFY(services.open(QIODevice::WriteOnly));
    // Time zone and date style differ from the driver's on purpose, so the result shows whose
    // settings are in force.
    services.write(QStringLiteral("[orvane_lab]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\n"
                                  "options=-c TimeZone=Asia/Kolkata -c DateStyle=German\n")
                       .arg(query.queryItemValue(QStringLiteral("host")),
                            query.queryItemValue(QStringLiteral("port")), url.path().mid(1),
                            query.queryItemValue(QStringLiteral("user")))
                       .toUtf8());
    services.close();
    // libpq reads this variable when it connects, so it is set before open() and stays set for the
    // second one; the guard removes it at the end.
    qputenv("PGSERVICEFILE", QFile::encodeName(services.fileName()));
    const auto restore = qScopeGuard([] { qunsetenv("PGSERVICEFILE"); });
    // The connection is set up by hand here, without open(), so the driver has to be known to Qt
    // before addDatabase() asks for it.
    pgsql::registerDriver();
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(pgsql::DriverName), QLatin1String(Name));
    // No host, port or database is set on the connection itself; they come from the service.
    db.setConnectOptions(QStringLiteral("service=orvane_lab"));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    // The cast has no effect on the way in alone: joined into a text, the moment is written by the
    // server, so it shows the zone and style really in use.
    const QString settings =
        QStringLiteral("SELECT current_setting('TimeZone') || ' / ' || "
                       "current_setting('DateStyle') || ' / ' || CAST(? AS timestamptz)");
    const QVariantList moment{QStringLiteral("2025-07-01 09:05:00+05:30")};
    // 09:05 at +05:30 is 03:35 in UTC. The DMY is what remains of the service's German style:
    // asking for ISO changes how dates are written and leaves the order of day and month.
    QCOMPARE(scalar(db, settings, moment), QStringLiteral("UTC / ISO, DMY / 2025-07-01 03:35:00+00"));
    const int pid = backendPid(db);
    db.close();
    QVERIFY(db.open());
    QCOMPARE(backendPid(db), pid);
    // With the session proved to be the same one, equal settings mean that they were applied again
    // or left in place. A bare reset would have brought back the service's zone and German dates.
    QCOMPARE(scalar(db, settings, moment), QStringLiteral("UTC / ISO, DMY / 2025-07-01 03:35:00+00"));
    db.close();
}

// The tests' programs log in as a laboratory's workstations do: as the role that owns the database
// and its tables, which is no superuser.
void PgsqlTest::theTestsLogInAsTheDatabasesOwner()
{
    NEED_SERVER();
    // Set before open(), so that location() returns this database, which already has its tables,
    // instead of making an empty one.
    m_location = test::laidOutServerDatabase(QStringLiteral("owner"));
    QSqlDatabase db = open();
    // A superuser passes every permission check, so tests run as one would not notice a right that
    // an ordinary role lacks.
    QCOMPARE(
        scalar(db, QStringLiteral("SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user")),
        QStringLiteral("false"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT pg_catalog.pg_get_userbyid(datdba) = current_user FROM "
                                       "pg_catalog.pg_database WHERE datname = current_database()")),
             QStringLiteral("true"));
    // The count comes first because bool_and over no rows at all gives NULL; more than 30 tables
    // also shows that the layout is really there.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) > 30 AND bool_and(tableowner = current_user) FROM "
                                       "pg_catalog.pg_tables WHERE schemaname = 'public'")),
             QStringLiteral("true"));
}

ORVANE_TEST(PgsqlTest)

#include "tst_pgsql.moc"
