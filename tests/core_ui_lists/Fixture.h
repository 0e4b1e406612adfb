// A laid-out installation logged in through the login window, and the recorded seams.
#pragma once

#include "core/ui/Seams.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <functional>

namespace orvane::test {

// Records every message shown; questions get `answer`.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<MessageRequest> shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList texts() const;
};

// Runs modal windows through `drive` instead of blocking; the splash closes at once.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<int(QWidget *)> drive = {});
    ~ModalDriver();
    QStringList shown; // object names, the splash left out
};

// A program folder with its three databases and the administrator "admin" / "secret".
class Installation
{
public:
    Installation();
    ~Installation();
    QString folder() const { return m_dir.path(); }
    // A connection of the test's own to the data file, beside the program's.
    QSqlDatabase data();
    qint32 addUser(const QString &name, const QString &password, bool admin);
    bool exec(const QString &sql, const QVariantList &values = {});
    int count(const QString &sql, const QVariantList &values = {});
    QString storedPassword(qint32 userid);

private:
    QTemporaryDir m_dir;
    QString m_connection;
};

// Logs in through the login window (first company); false when the login did not switch.
bool logIn(const QString &user, const QString &password);
// Closes the main window and every connection, and clears the login state.
void endSession();

// Runs a test class with the options of the command line and those named test functions
// that are its own; a class owning none of several named functions is skipped.
int runTestClass(QObject *test, int argc, char **argv);

int runQuickSearchTest(int argc, char **argv);
int runMasterListTest(int argc, char **argv);
int runUserScreensTest(int argc, char **argv);
int runFolderPickerTest(int argc, char **argv);

} // namespace orvane::test
