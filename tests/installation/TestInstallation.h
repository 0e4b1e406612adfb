// A test's installation: program folder, connections, login state and frozen clock, with the
// defaults in one place; each folder's fixture only adds its own rows.
#pragma once

#include "support/ClockGuard.h"

#include "platform/base/Result.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace orvane::test {

// The one way a test makes or opens a data database. Every fixture's data connection goes through
// here, so that a run against another engine has a single place to switch.
enum class DataDatabase { Existing, Fresh };
Result<> openDataDatabase(const QString &connectionName, const QString &path,
                          DataDatabase which = DataDatabase::Existing);

// Statements for seeding and reading back. runSql returns "sql: database text" on failure and an
// empty text on success; rowsOf joins the cells of each row with '|', shows NULL as `null` and
// returns one row "error: database text" when the statement fails.
QString runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
QStringList rowsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                   const QString &null = QStringLiteral("<null>"));
// First column of the first row (invalid when there is none); a failure goes to *error.
QVariant firstValue(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                    QString *error = nullptr);

// A trigger that makes `timing` ("BEFORE INSERT", "BEFORE DELETE" ...) on `table` fail with `message`
// (a full disk, a row another program keeps), written in the engine's own form; `when` is an optional
// condition on NEW or OLD. dropTrigger removes it again. Both return the error text, empty on success.
QString addRefusingTrigger(const QSqlDatabase &db, const QString &name, const QString &timing,
                           const QString &table, const QString &message, const QString &when = {});
QString dropTrigger(const QSqlDatabase &db, const QString &name, const QString &table);

// A user of the data database with its password hashed as the login checks it; its userid. A row
// that cannot be written ends the test program.
qint32 addUser(const QSqlDatabase &db, const QString &name, const QString &password, bool admin);

// Closes the main window (its end recorded, not carried out), drops the program's four connections,
// clears the login state and any end the program asked for: what a logged-in session leaves. The
// installation does it when it goes; a test that logs out and in again calls it between.
void endSession();

enum Connection : unsigned {
    NoConnection = 0,
    DataConnection = 1,
    ReportConnection = 2, // a second connection to the data database, as the reports use; with the
                          // data connection it is made closed and opens at its first use
    SystemConnection = 4,
    SessionConnection = 8,
    AllConnections = 15,
};

struct InstallationOptions
{
    enum class Layout {
        SetupTool, // as orvane-setup lays it out: the three databases, folders and shipped files
        Bare,      // folders only, and new database files for the connections asked for
    };
    Layout layout = Layout::SetupTool;
    QString subfolder; // the program folder inside the temporary folder; empty: the folder itself
    QString companyName = QStringLiteral("Riverside Pathology");
    QString adminName = QStringLiteral("admin");
    QString adminPassword = QStringLiteral("not-a-real-one");
    bool shippedFiles = true; // SetupTool: install/ copied in (report layouts, letterheads)
    // SetupTool: laid out once per run and copied (the password hash and the schema take most of
    // a second); the copy's company row names the copy's own folders.
    bool layOutOnce = false;
    unsigned connections = AllConnections;
    // Bare: where the data database and the report folder lie, inside the program folder.
    QString dataFolder;
    QString reportFolder = QStringLiteral("Reports");
    bool copyReportLayouts = false; // Bare: the shipped *.rpt into the report folder
    // The login state. SetupTool fills the company from its row (when the system connection is
    // open); Bare leaves the company to the fixture.
    bool logIn = true;
    QString userName = QStringLiteral("admin");
    bool isAdmin = true;
    QDate fromDate; // default: the day of `now`; none when the clock runs
    QDate toDate;
    bool setHome = true; // ORVANE_HOME names the program folder for the test's lifetime
    // A failure (the layout, a connection, a statement) ends the test program with its message: for
    // fixtures whose tests take their rows as given.
    bool fatal = false;
    // The frozen clock; an invalid moment leaves it running.
    QDateTime now = QDateTime(QDate(2025, 7, 1), QTime(10, 30));
};

class TestInstallation
{
public:
    explicit TestInstallation(const InstallationOptions &options = {});
    ~TestInstallation();
    TestInstallation(const TestInstallation &) = delete;
    TestInstallation &operator=(const TestInstallation &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &message() const { return m_error; }
    // Keeps the first failure only: later ones usually follow from it.
    void fail(const QString &message) const;

    const QString &folder() const { return m_folder; }
    QString filePath(const QString &relative) const;
    QString dataFile() const;
    QString systemFile() const;
    QString sessionFile() const;
    QString reportFolder() const;
    QString dataFolder() const;
    QDate today() const;
    // The temporary folder the program folder lies in (files the test writes beside it).
    const QTemporaryDir &dir() const { return m_dir; }

    // On the data connection; a failing exec is kept in message() and stops later ones.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    QStringList rows(const QString &sql, const QVariantList &values = {},
                     const QString &null = QStringLiteral("<null>")) const;
    // A document's stored results (DOCDET): the value of each field by its number.
    QMap<int, QString> documentResults(qint32 documentId) const;
    // A document waiting for an analyzer: patient 500 + id, MarkComplete `complete` ("N" or "Y"), and
    // result rows 1 to 24 of the test, each "-".
    void addWaitingDocument(qint32 id, qint32 testId, const QString &date, qint32 labno,
                            const QString &complete = QStringLiteral("N")) const;

    // A further connection (another workstation, a test's own); dropped at the end.
    QSqlDatabase openOther(const QString &connectionName, Connection which = DataConnection);

private:
    void layOut();
    void openConnections();
    void logIn();

    InstallationOptions m_options;
    QTemporaryDir m_dir;
    ClockGuard m_clock;
    QString m_folder;
    mutable QString m_error; // a failing read is kept too
    QStringList m_opened;
};

} // namespace orvane::test
