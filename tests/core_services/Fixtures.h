// Shared fixtures of the service tests: a fresh data database, recorded messages.
#pragma once

#include "core/ui/Seams.h"
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

using orvane::test::MessageRecorder;
using orvane::test::WindowDriver;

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
