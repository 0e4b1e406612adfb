// The folder picker: OK, Cancel and Create Folder.
#include "Fixture.h"

#include "core/ui/FolderList.h"
#include "core/ui/frmSelect.h"

#include <QDir>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QTest>

namespace orvane::test {

// Drives the folder picker through its own slots and static calls, on a temporary tree that holds
// Lab with one subfolder, Old. The set-up makes Lab the current directory of the process, because
// the picker starts there, and the clean-up undoes that before the tree goes. WindowDriver
// callbacks play the user in the modal windows, and a MessageRecorder holds the messages that
// would have been shown. createFolder runs once per row of createFolder_data and compares the
// disk, the messages and the picker's list.
class FolderPickerTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void okThenCancelOnALaterShowing();
    void createFolder_data();
    void createFolder();
    void newFolderAtTheRoot();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previous;
};

void FolderPickerTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Lab/Old")));
    m_previous = QDir::currentPath();
    // The picker takes its starting folder from here, so this must come before a test creates one.
    QDir::setCurrent(QDir(m_dir->path()).filePath(QStringLiteral("Lab")));
}

void FolderPickerTest::cleanup()
{
    // Leave the temporary tree before it is removed: Windows does not delete a directory that is
    // some process's current one, and later tests would start in a folder that is gone.
    QDir::setCurrent(m_previous);
    m_dir.reset();
}

void FolderPickerTest::okThenCancelOnALaterShowing()
{
    const QString lab = QDir(m_dir->path()).filePath(QStringLiteral("Lab"));
    // Captured by reference, so the one driver presses OK for the first picker and Cancel once
    // this turns false.
    bool ok = true;
    WindowDriver modal([&](QWidget *w) {
        auto *picker = qobject_cast<frmSelect *>(w);
        ok ? picker->cmdOk_Click() : picker->cmdCancel_Click();
        return picker->result();
    });
    // OK untouched gives the starting folder: the program's current one.
    QCOMPARE(frmSelect::pickFolder(), std::optional<QString>(lab));
    ok = false;
    QCOMPARE(frmSelect::pickFolder(), std::nullopt);
    // A later picker still remembers the last OK, not the folder of the cancelled one.
    frmSelect later;
    QCOMPARE(later.DirectoryName, lab);
    // Moves the list to Lab/Old without OK, so a picker that stored each move would now report Old
    // instead of Lab.
    later.Dir1->setPath(QDir(lab).filePath(QStringLiteral("Old")));
    later.cmdCancel_Click();
    QCOMPARE(later.DirectoryName, lab);
    QCOMPARE(frmSelect().DirectoryName, lab);
}

void FolderPickerTest::createFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");     // empty: none shown
    QTest::addColumn<QStringList>("folders"); // the folders of Lab afterwards
    const QStringList old{QStringLiteral("Old")};
    QTest::newRow("Reports") << "Reports" << true << "" << QStringList{"Old", "Reports"};
    QTest::newRow("cancelled") << "Reports" << false << "" << old;
    QTest::newRow("empty") << "" << true << "" << old;
    QTest::newRow("blanks only") << "   " << true << "" << old;
    QTest::newRow("exists already") << "Old" << true << "A folder or file named Old exists already" << old;
    QTest::newRow("climbs out") << "../Elsewhere" << true << "The folder name ../Elsewhere is not allowed"
                                << old;
    QTest::newRow("parent") << ".." << true << "The folder name .. is not allowed" << old;
    QTest::newRow("nested") << "a/b" << true << "The folder name a/b is not allowed" << old;
    QTest::newRow("absolute") << "/tmp/x" << true << "The folder name /tmp/x is not allowed" << old;
}

void FolderPickerTest::createFolder()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QStringList, folders);
    const QString lab = QDir(m_dir->path()).filePath(QStringLiteral("Lab"));
    frmSelect picker;
    MessageRecorder messages;
    // Returns the code the window ends with. The -1 for an unexpected label is neither Accepted
    // nor Rejected, so it cannot pass for an answer of the user.
    WindowDriver modal([&](QWidget *w) {
        auto *input = qobject_cast<QInputDialog *>(w);
        if (!input)
            return 0;
        if (input->labelText() != QLatin1String("Enter directory name"))
            return -1;
        input->setTextValue(answer);
        return int(accepted ? QDialog::Accepted : QDialog::Rejected);
    });
    picker.cmdCreate_Click();
    QCOMPARE(modal.shown, QStringList{"inputDirectoryName"});
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
        QCOMPARE(messages.shown.first().title, QStringLiteral("Select Data Location"));
    }
    QCOMPARE(QDir(lab).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders);
    // Looks one level up as well: "../Elsewhere" would land beside Lab, where the check on Lab's
    // own folders does not see it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Lab"});
    // The list stays on the same folder and shows what is in it now.
    QCOMPARE(picker.Dir1->path(), lab);
    // Each row carries its full path under Qt::UserRole. The check is for containment, so rows
    // other than Lab's subfolders do no harm.
    QStringList listed;
    for (int i = 0; i < picker.Dir1->count(); ++i)
        listed << picker.Dir1->item(i)->data(Qt::UserRole).toString();
    for (const QString &folder : std::as_const(folders))
        QVERIFY(listed.contains(QDir(lab).filePath(folder)));
}

void FolderPickerTest::newFolderAtTheRoot()
{
    // The root already ends in a separator, so plain joining would give "//Reports"; the second
    // case needs the separator added.
    QCOMPARE(frmSelect::newFolderPath(QStringLiteral("/"), QStringLiteral("Reports")).value(),
             QStringLiteral("/Reports"));
    QCOMPARE(frmSelect::newFolderPath(QStringLiteral("/srv/Lab"), QStringLiteral("Reports")).value(),
             QStringLiteral("/srv/Lab/Reports"));
}

ORVANE_TEST(FolderPickerTest)

} // namespace orvane::test

#include "FolderPickerTest.moc"
