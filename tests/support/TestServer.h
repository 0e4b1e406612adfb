// The server runs of the tests: with ORVANE_TEST_PG set (a libpq connection string of a test
// cluster, scripts/start-test-services), every data file a test makes or opens is a fresh database
// on that server instead, so the same tests check each store on both engines.
#pragma once

#include "core/DataServer.h"

#include <QSqlDatabase>
#include <QString>

namespace orvane::test {

// Called by the tests' main before any database opens.
void useTestServerWhenSet();
// For the tests' second-writer programs (another workstation in a child process): the data file at
// `path` opened as connection `name`, on the test server in a server run; an invalid database, with
// the failure on standard error, when it cannot open.
QSqlDatabase openWriterDatabase(const QString &name, const char *path);
// At the end of this process's tests: the databases it made on the test server are left for the next
// test program of the run, which makes them new (as the template has them) while its tests run, a few
// of them; the rest are dropped, so that a whole run does not fill the server's disk.
void dropTestServerDatabases();
// Those made for the data files under `folder`, when the folder goes, are made new for the next test
// of this program: a new copy of the template costs the server a checkpoint, a renewal only the rows
// the test wrote.
void dropTestServerDatabasesUnder(const QString &folder);
// Whether this run puts the data databases on the server.
bool onTestServer();
// A fresh, empty database on the test server and its location (for tests of the server itself);
// empty when no server is set.
QString freshServerDatabase(const QString &label);
// A fresh database on the test server with the laboratory's schema laid out, as a data file
// copied there has it; empty when no server is set.
QString laidOutServerDatabase(const QString &label);
// Where the server run keeps the data file at `path`, as a company row or a link's settings name
// a server; the path itself in a file run.
QString dataLocationOf(const QString &path);
// The test server's location of an existing database name, with other login details.
QString serverDatabaseLocation(const QString &database, const QString &user = {});
// Runs one statement on the test server's maintenance database (roles, dropping); the error text.
QString onServerAdmin(const QString &sql);

// The server's waits (core/DataServer.h) shortened for a test that waits one out on purpose: what it
// checks is what comes after the bound, not its length. The program's own bounds are back at the end
// of the scope.
class ShortServerWaits
{
public:
    explicit ShortServerWaits(const ServerWaits &waits) : m_saved(serverWaits()) { setServerWaits(waits); }
    ~ShortServerWaits() { setServerWaits(m_saved); }
    ShortServerWaits(const ShortServerWaits &) = delete;
    ShortServerWaits &operator=(const ShortServerWaits &) = delete;

private:
    ServerWaits m_saved;
};

} // namespace orvane::test
