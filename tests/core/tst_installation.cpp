// Laying out an installation: a failure on a full disk leaves nothing behind, and the files are
// for their owner and group only.
#include "support/TestRunner.h"

#include "core/Installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace orvane;

namespace {

// Files may not grow beyond `bytes` while it lives: a disk that fills up, even for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

QStringList everythingUnder(const QString &folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(folder).relativeFilePath(it.next());
    all.sort();
    return all;
}

int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class InstallationTest : public QObject
{
    Q_OBJECT
private slots:
    void aFailedSetupLeavesNothingAndRunsAgain_data();
    void aFailedSetupLeavesNothingAndRunsAgain();
    void onlyOwnerAndGroupMayReadWhateverTheUmask_data();
    void onlyOwnerAndGroupMayReadWhateverTheUmask();
};

void InstallationTest::aFailedSetupLeavesNothingAndRunsAgain_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("targetExists");
    // The company list is written first (a few pages), the data file next (far larger), the
    // shipped files last (here one of a megabyte).
    QTest::newRow("full at the company list") << 2048 << true;
    QTest::newRow("full at the data file") << 64 * 1024 << true;
    QTest::newRow("full at the shipped files") << 768 * 1024 << true;
    QTest::newRow("new folder, full at the data file") << 64 * 1024 << false;
}

void InstallationTest::aFailedSetupLeavesNothingAndRunsAgain()
{
    QFETCH(int, limit);
    QFETCH(bool, targetExists);
    QTemporaryDir parent;
    QTemporaryDir shipped;
    QVERIFY(QDir(shipped.path()).mkpath(QStringLiteral("Reports")));
    {
        QFile layout(QDir(shipped.path()).filePath(QStringLiteral("Reports/rptLarge.rpt")));
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write(QByteArray(1024 * 1024, 'r'));
    }
    const QString folder =
        targetExists ? parent.path() + QStringLiteral("/lab") : parent.path() + QStringLiteral("/new/lab");
    if (targetExists)
        QVERIFY(QDir().mkpath(folder));
    const QStringList before = everythingUnder(parent.path());
    InstallationRequest request;
    request.folder = folder;
    request.adminName = QStringLiteral("admin");
    request.adminPassword = QStringLiteral("secret");
    request.shippedFiles = shipped.path();
    {
        FileSizeLimit full{rlim_t(limit)};
        QVERIFY(full.isSet());
        const Result<> failed = layOutInstallation(request);
        QVERIFY(!failed.ok());
    }
    QCOMPARE(everythingUnder(parent.path()), before);

    const Result<> again = layOutInstallation(request);
    QVERIFY2(again.ok(), qPrintable(again.message()));
    for (const char *file :
         {"RerereRuzedor.mdb", "Templates/Quelvar.mdb", "Reports/Session.mdb", "Reports/rptLarge.rpt",
          "Reports/WORD REPORTS", "WORD TEMPLATE", "PDF", "Torvik.dll", "SETTINGS.mdb", "Data"})
        QVERIFY2(QFileInfo::exists(QDir(folder).filePath(QLatin1String(file))), file);
    // The first company prints clear of the sheet's edges.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("installed"));
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("RerereRuzedor.mdb")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COMPANY_TopMargin, COMPANY_BotMargin FROM COMPANY")) &&
                q.next());
        QCOMPARE(q.value(0).toDouble(), 0.5);
        QCOMPARE(q.value(1).toDouble(), 0.5);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("installed"));
    QCOMPARE(QDir(QFileInfo(folder).absolutePath())
                 .entryList({QStringLiteral(".*setup*")}, QDir::AllEntries | QDir::Hidden),
             QStringList{});
}

void InstallationTest::onlyOwnerAndGroupMayReadWhateverTheUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 077") << 077;
}

void InstallationTest::onlyOwnerAndGroupMayReadWhateverTheUmask()
{
    QFETCH(int, mask);
    QTemporaryDir parent;
    InstallationRequest request;
    request.folder = parent.path() + QStringLiteral("/lab");
    request.adminName = QStringLiteral("admin");
    request.adminPassword = QStringLiteral("secret");
    request.shippedFiles = defaultShippedFiles();
    const mode_t saved = ::umask(mode_t(mask));
    const Result<> made = layOutInstallation(request);
    ::umask(saved);
    QVERIFY2(made.ok(), qPrintable(made.message()));
    QCOMPARE(modeOf(request.folder), 0770);
    const QStringList all = everythingUnder(request.folder);
    QVERIFY(all.contains(QStringLiteral("Templates/Quelvar.mdb")));
    for (const QString &entry : all) {
        const QString path = QDir(request.folder).filePath(entry);
        QCOMPARE(modeOf(path), QFileInfo(path).isDir() ? 0770 : 0660);
    }
}

ORVANE_TEST(InstallationTest)
#include "tst_installation.moc"
