// Shared fixtures of the service tests: a fresh data database, recorded messages.
#pragma once

#include "core/ui/Seams.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A data database made from the schema in its own temporary folder, opened under a name.
class DataDatabase
{
public:
    explicit DataDatabase(const QString &connectionName);
    ~DataDatabase();
    bool isReady() const { return m_ready; }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }
    QSqlDatabase db() const;
    // Runs one statement with bound values; fails the test's QVERIFY through the result.
    bool exec(const QString &sql, const QVariantList &values = {}) const;
    int count(const QString &sql, const QVariantList &values = {}) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_connection;
    bool m_ready = false;
};

// Records every message shown and answers questions from a queue (No when empty).
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<orvane::MessageRequest> shown;
    QList<QMessageBox::StandardButton> answers;
    QStringList texts() const;
};

// Runs a test class with the command line's options and those of the named test functions
// that are its own; a class with none of several named functions is skipped.
int runTestClass(QObject *test, int argc, char **argv);

// The test classes of this executable.
int runSmsSenderTest(int argc, char **argv);
int runBackupTest(int argc, char **argv);
int runCounterTest(int argc, char **argv);
int runDeleteTransactionsTest(int argc, char **argv);
