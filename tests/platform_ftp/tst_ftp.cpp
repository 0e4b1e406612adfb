// cFTP member by member against pyftpdlib on 127.0.0.1.
#include "ftp_peer/FtpTestServer.h"
#include "support/TestRunner.h"

#include "platform/ftp/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane::ftp;
using orvane::test::FtpTestServer;

namespace {

// Byte i is 'a' + i % 26, so bytes 0 and 26 are both 'a'. A 255-byte chunk starts 21 letters after
// the one before it (255 % 26 = 21), so a chunk lost, doubled or out of place shows when the
// content is compared. Size 0 gives an empty array.
QByteArray bytes(qint64 size)
{
    QByteArray b;
    b.reserve(size);
    for (qint64 i = 0; i < size; ++i)
        b.append(char('a' + i % 26));
    return b;
}

// Opening with WriteOnly truncates, so a longer file of the same name leaves nothing behind. A
// short write counts as a failure, and the content is flushed when f goes out of scope, before the
// caller uses the file.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// A file that cannot be opened reads as "<missing>" and not as an empty array; otherwise the empty
// upload row would pass even if no file had reached the server.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Takes the first argument of each recorded signal, the bytes moved so far, in the order of
// emission. The second argument, the total, is checked separately in uploadInChunks().
QList<qint64> progress(const QSignalSpy &spy)
{
    QList<qint64> moved;
    for (const QList<QVariant> &args : spy)
        moved << args.at(0).toLongLong();
    return moved;
}

// Returns what OpenConnection() returns, so that a caller can expect either outcome. It may be
// called again on a connected client: the tests of the transfer mode do so to open a second
// connection with the mode set in between.
bool logIn(cFTP &ftp, const FtpTestServer &server,
           const QString &password = QLatin1String(FtpTestServer::Password))
{
    return ftp.OpenConnection(server.address(), QStringLiteral("21"), QLatin1String(FtpTestServer::User),
                              password);
}

} // namespace

// Apart from unreachableServer(), which needs no peer, each test makes its own server object, and
// each test has its own client, so no login or current folder passes from one to the next. Slots
// ending in _data supply the rows for the slot of the same name.
class FtpClientTest : public QObject
{
    Q_OBJECT

private slots:
    void uploadInChunks_data();
    void uploadInChunks();
    void blankPathsFailQuietly();
    void wrongPasswordShowsTheReply();
    void unreachableServer();
    void foldersFromTheRoot();
    void existingFolderIsRefusedQuietly();
    void modeIsTakenAtTheNextConnection();
    void activeRefusedWorksPassively();
    void listings_data();
    void listings();
    void sizes();
    void downloadOfWholeChunks();
    void downloadReplacesTheWholeFile();
    void renameAndDelete();
    void serverKilledMidUpload();

private:
    // One folder serves the whole run, because all slots run on the same object. Names can
    // therefore meet files of earlier tests: downloadOfWholeChunks() checks that n.pdf is absent,
    // so no other test may create it here.
    QTemporaryDir m_local;
};

void FtpClientTest::uploadInChunks_data()
{
    QTest::addColumn<qint64>("size");
    // The running totals expected from an upload, one per 255-byte chunk and then a last one for
    // the remainder, even if that is empty. So 510 gives 255, 510 and 510 again, 600 gives 255,
    // 510, 600 and an empty file gives a single 0.
    QTest::addColumn<QList<qint64>>("reports");
    QTest::addColumn<bool>("passive");
    QTest::newRow("two whole chunks, active") << qint64(510) << QList<qint64>{255, 510, 510} << false;
    QTest::newRow("two whole chunks, passive") << qint64(510) << QList<qint64>{255, 510, 510} << true;
    QTest::newRow("a remainder") << qint64(600) << QList<qint64>{255, 510, 600} << false;
    QTest::newRow("less than a chunk") << qint64(7) << QList<qint64>{7} << true;
    QTest::newRow("an empty file") << qint64(0) << QList<qint64>{0} << false;
}

void FtpClientTest::uploadInChunks()
{
    QFETCH(qint64, size);
    QFETCH(QList<qint64>, reports);
    QFETCH(bool, passive);
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    const QString local = m_local.filePath(QStringLiteral("report.pdf"));
    QVERIFY(writeFile(local, bytes(size)));

    cFTP ftp;
    // The mode has to be chosen before the login, since a connection keeps the one it was opened
    // with.
    if (passive)
        ftp.SetModePassive();
    QVERIFY2(logIn(ftp, server), qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(ftp.isPassive(), passive);
    ftp.SetTransferBinary();
    QSignalSpy spy(&ftp, &cFTP::FileTransferProgress);
    // The remote name has blanks on both sides, yet the file is looked for as report.pdf below:
    // the client has to trim the name.
    QVERIFY2(ftp.FTPUploadFile(local, QStringLiteral("  report.pdf ")),
             qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(progress(spy), reports);
    for (const QList<QVariant> &args : spy)
        QCOMPARE(args.at(1).toLongLong(), size);
    QCOMPARE(readFile(server.pathOf(QStringLiteral("report.pdf"))), bytes(size));
}

void FtpClientTest::blankPathsFailQuietly()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    // Provokes an error first, so that a text left alone can be told from one that was cleared.
    // The refused calls that follow must return false, keep this text and report no progress.
    QVERIFY(!ftp.SetFTPDirectory(QStringLiteral("/missing")));
    const QString before = ftp.GetLastErrorMessage();
    QVERIFY(!before.isEmpty());
    QSignalSpy spy(&ftp, &cFTP::FileTransferProgress);
    QVERIFY(!ftp.FTPUploadFile(QStringLiteral("   "), QStringLiteral("x.pdf")));
    QVERIFY(!ftp.FTPUploadFile(m_local.filePath(QStringLiteral("x")), QString()));
    QVERIFY(!ftp.FTPDownloadFile(QString(), QStringLiteral("x.pdf")));
    QCOMPARE(ftp.GetLastErrorMessage(), before);
    QCOMPARE(spy.count(), 0);
}

void FtpClientTest::wrongPasswordShowsTheReply()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    cFTP ftp;
    const QString wrong = QStringLiteral("not-the-password");
    QVERIFY(!logIn(ftp, server, wrong));
    const QString text = ftp.GetLastErrorMessage();
    // 530 is the FTP reply for a login that was refused; the text has to start with the server's
    // own reply, not with a wording of the client.
    QVERIFY2(text.startsWith(QLatin1String("530")), qPrintable(text));
    // The text may end up in front of a user, so neither the password that was tried nor the right
    // one may appear in it.
    QVERIFY(!text.contains(wrong));
    QVERIFY(!text.contains(QLatin1String(FtpTestServer::Password)));
    // Nothing works without the login.
    QVERIFY(!ftp.CreateFTPDirectory(QStringLiteral("x")));
    // A failure gives an empty folder name, which no valid answer is: even the root reads as "/".
    // The call also replaces the 530 text with its own, which names the operation.
    QCOMPARE(ftp.GetFTPDirectory(), QString());
    QVERIFY(ftp.GetLastErrorMessage().startsWith(
        QLatin1String("FtpGetCurrentDirectory error code: 7 Message: ")));
}

void FtpClientTest::unreachableServer()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    // Without a port given, listen() takes one that the system picks. It has to be read before
    // close(), after which serverPort() returns 0.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    cFTP ftp;
    ftp.setTimeouts(2000, 5, 5);
    QVERIFY(!ftp.OpenConnection(QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("21"),
                                QStringLiteral("lab"), QStringLiteral("pw-123")));
    QCOMPARE(ftp.GetLastErrorMessage(),
             QStringLiteral("InternetConnect error code: 7 Message: Couldn't connect to server"));
    // An address that is no host name cannot reach the URL.
    QVERIFY(!ftp.OpenConnection(QStringLiteral("host/../etc"), QStringLiteral("21"), QStringLiteral("lab"),
                                QStringLiteral("pw-123")));
    // Only the beginning is compared here. Code 3 tells an address that cannot be used from the
    // code 7 of a server that did not answer.
    QVERIFY(ftp.GetLastErrorMessage().startsWith(QLatin1String("InternetConnect error code: 3 ")));
    // The address is good this time and the port is no number, so this fails on the port text
    // alone.
    QVERIFY(!ftp.OpenConnection(QStringLiteral("127.0.0.1"), QStringLiteral("port"), QStringLiteral("lab"),
                                QStringLiteral("pw-123")));
}

// The current folder is state of the client. A name with a leading slash counts from the root, any
// other from the current folder, and each step is checked against what the server has on disk or
// what GetFTPDirectory() reports.
void FtpClientTest::foldersFromTheRoot()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/"));
    QVERIFY(ftp.CreateFTPDirectory(QStringLiteral("City Centre")));
    QVERIFY(QFileInfo(server.pathOf(QStringLiteral("City Centre"))).isDir());
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("/")));
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("City Centre")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/City Centre"));
    // A relative name is made in the current folder; the next upload lands there too.
    QVERIFY(ftp.CreateFTPDirectory(QStringLiteral("sub")));
    const QString local = m_local.filePath(QStringLiteral("a.pdf"));
    QVERIFY(writeFile(local, "pdf"));
    // Blank, '#', '&' and '%' have a meaning in a URL: an unescaped '#' would cut off the rest of
    // the name. The name must reach the disk character for character.
    QVERIFY(ftp.FTPUploadFile(local, QStringLiteral("1-7-Asha #1 & 50%.pdf")));
    QCOMPARE(readFile(server.pathOf(QStringLiteral("City Centre/1-7-Asha #1 & 50%.pdf"))), QByteArray("pdf"));
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("sub")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/City Centre/sub"));
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("/")));
    // A refused change must leave the current folder alone, so the next line still expects "/".
    QVERIFY(!ftp.SetFTPDirectory(QStringLiteral("missing")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/"));
    // The folder is empty and can be removed, because the upload above went into its parent,
    // before the change to sub.
    QVERIFY(ftp.RemoveFTPDirectory(QStringLiteral("/City Centre/sub")));
    QVERIFY(!QFileInfo::exists(server.pathOf(QStringLiteral("City Centre/sub"))));
}

void FtpClientTest::existingFolderIsRefusedQuietly()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    QVERIFY(ftp.CreateFTPDirectory(QStringLiteral("Centre")));
    QVERIFY(!ftp.CreateFTPDirectory(QStringLiteral("Centre")));
    QVERIFY2(ftp.GetLastErrorMessage().startsWith(QLatin1String("550")),
             qPrintable(ftp.GetLastErrorMessage()));
    // The connection carries on, on the same session; so after any other refused command.
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("Centre")));
    // A second kind of refusal on the same connection; the rename below is a third, and the folder
    // made after them shows that commands still get through.
    QVERIFY(!ftp.DeleteFTPFile(QStringLiteral("missing.pdf")));
    QVERIFY2(ftp.GetLastErrorMessage().startsWith(QLatin1String("550")),
             qPrintable(ftp.GetLastErrorMessage()));
    QVERIFY(!ftp.RenameFTPFile(QStringLiteral("missing.pdf"), QStringLiteral("other.pdf")));
    // The current folder is Centre, but the leading slash puts Other beside it in the root.
    QVERIFY(ftp.CreateFTPDirectory(QStringLiteral("/Other")));
    QVERIFY(QFileInfo(server.pathOf(QStringLiteral("Other"))).isDir());
    // One login in all: a client that quietly connected again after a refusal would pass the other
    // checks and fail here.
    QCOMPARE(server.logins(), 1);
}

void FtpClientTest::modeIsTakenAtTheNextConnection()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    const QString local = m_local.filePath(QStringLiteral("m.pdf"));
    QVERIFY(writeFile(local, bytes(300)));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    ftp.SetModePassive();
    // isPassive() tells the mode of the open connection, not the last one asked for. Setting
    // passive changes nothing until the second logIn(), and setting active afterwards leaves that
    // second connection passive.
    QVERIFY(!ftp.isPassive());
    QVERIFY(ftp.FTPUploadFile(local, QStringLiteral("one.pdf")));
    QVERIFY(logIn(ftp, server));
    QVERIFY(ftp.isPassive());
    ftp.SetModeActive();
    QVERIFY(ftp.FTPUploadFile(local, QStringLiteral("two.pdf")));
    QVERIFY(ftp.isPassive());
    QCOMPARE(readFile(server.pathOf(QStringLiteral("two.pdf"))), bytes(300));
}

void FtpClientTest::activeRefusedWorksPassively()
{
    FtpTestServer server({QStringLiteral("--no-active")});
    QVERIFY2(server.ok(), qPrintable(server.message()));
    const QString local = m_local.filePath(QStringLiteral("p.pdf"));
    QVERIFY(writeFile(local, bytes(10)));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    QVERIFY(!ftp.FTPUploadFile(local, QStringLiteral("p.pdf")));
    // activeModeFailed() lets a caller tell a refused transfer mode from other failures, and so
    // decide to change to passive. That takes a new login, as the steps below show.
    QVERIFY2(ftp.activeModeFailed(), qPrintable(ftp.GetLastErrorMessage()));
    ftp.SetModePassive();
    QVERIFY(logIn(ftp, server));
    QVERIFY2(ftp.FTPUploadFile(local, QStringLiteral("p.pdf")), qPrintable(ftp.GetLastErrorMessage()));
    QVERIFY(!ftp.activeModeFailed());
    QCOMPARE(readFile(server.pathOf(QStringLiteral("p.pdf"))), bytes(10));
}

// The second row runs a server without MLSD, so the client has to read the LIST format instead.
// Both rows must lead to the same items.
void FtpClientTest::listings_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("MLSD") << QStringList();
    QTest::newRow("LIST") << QStringList{QStringLiteral("--no-mlsd")};
}

void FtpClientTest::listings()
{
    QFETCH(QStringList, options);
    FtpTestServer server(options);
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(QDir(server.root()).mkpath(QStringLiteral("Empty")));
    QVERIFY(QDir(server.root()).mkpath(QStringLiteral("Centre/Old")));
    QVERIFY(writeFile(server.pathOf(QStringLiteral("Centre/a.pdf")), bytes(1234)));
    QVERIFY(writeFile(server.pathOf(QStringLiteral("Centre/b.doc")), bytes(5)));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    // Nothing found gives nullptr, for an empty folder as for a pattern without a match, while
    // Directory() can still be asked and counts 0.
    QVERIFY(ftp.GetDirectoryListing(QStringLiteral("/Empty/*")) == nullptr);
    QCOMPARE(ftp.Directory().Count(), 0);
    QVERIFY(ftp.GetDirectoryListing(QStringLiteral("/Centre/*.xls")) == nullptr);

    const cDirList *all = ftp.GetDirectoryListing(QStringLiteral("/Centre/*"));
    QVERIFY2(all, qPrintable(ftp.GetLastErrorMessage()));
    // The three are a.pdf, b.doc and the folder Old; entries for the folder itself and its parent
    // are not counted.
    QCOMPARE(all->Count(), 3);
    const cDirItem *pdf = all->Item(QStringLiteral("a.pdf"));
    QVERIFY(pdf);
    QVERIFY(pdf->Normal);
    QVERIFY(!pdf->Directory);
    QCOMPARE(pdf->FileSize, 1234);
    QVERIFY(pdf->LastWriteTime.isValid());
    QCOMPARE(pdf->CreationTime, pdf->LastWriteTime);
    // The file was written moments ago. A whole day of slack allows for LIST lines, which state no
    // time zone.
    QVERIFY(qAbs(pdf->LastWriteTime.secsTo(QDateTime::currentDateTime())) < 24 * 3600);
    const cDirItem *folder = all->Item(QStringLiteral("Old"));
    QVERIFY(folder && folder->Directory && !folder->Normal);
    // Items are numbered from 1, so with three entries 4 is the first number past the end. It
    // gives nullptr.
    QVERIFY(all->Item(4) == nullptr);
    QVERIFY(all->Item(1) != nullptr);

    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("Centre")));
    const cDirList *pdfs = ftp.GetDirectoryListing(QStringLiteral("*.pdf"));
    QVERIFY(pdfs);
    QCOMPARE(pdfs->Count(), 1);
    QCOMPARE(pdfs->Item(1)->Filename, QStringLiteral("a.pdf"));
    // The result is the client's own list, the one Directory() refers to, so the caller does not
    // own it.
    QCOMPARE(&ftp.Directory(), pdfs);
    QVERIFY(ftp.GetDirectoryListing(QStringLiteral("/Missing/*")) == nullptr);
    QVERIFY(!ftp.GetLastErrorMessage().isEmpty());
}

void FtpClientTest::sizes()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(writeFile(server.pathOf(QStringLiteral("r.pdf")), bytes(777)));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    // Binary comes before asking for sizes, since a server may refuse SIZE in ASCII mode, where
    // the count would depend on line ends.
    ftp.SetTransferBinary();
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("r.pdf")), qint64(777));
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("/r.pdf")), qint64(777));
    // A file that does not exist gives -1, which leaves 0 free for an empty one.
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("none.pdf")), qint64(-1));
}

void FtpClientTest::downloadOfWholeChunks()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(writeFile(server.pathOf(QStringLiteral("d.pdf")), bytes(510)));
    QVERIFY(writeFile(server.pathOf(QStringLiteral("e.pdf")), bytes(300)));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    ftp.SetTransferBinary();
    QSignalSpy states(&ftp, &cFTP::StateChanged);
    QSignalSpy spy(&ftp, &cFTP::FileTransferProgress);
    const QString local = m_local.filePath(QStringLiteral("d.pdf"));
    QVERIFY2(ftp.FTPDownloadFile(local, QStringLiteral("d.pdf")), qPrintable(ftp.GetLastErrorMessage()));
    // Unlike an upload, a download of whole chunks has no extra report at the end: 510 bytes give
    // 255 and 510 here, but 255, 510 and 510 when sent.
    QCOMPARE(progress(spy), (QList<qint64>{255, 510}));
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0).at(0).toInt(), 9);
    QCOMPARE(states.at(1).at(0).toInt(), 10);
    QCOMPARE(readFile(local), bytes(510));
    spy.clear();
    QVERIFY(ftp.FTPDownloadFile(local, QStringLiteral("e.pdf")));
    QCOMPARE(progress(spy), (QList<qint64>{255, 300}));
    // A failed download may not create the local file, not even an empty one.
    QVERIFY(!ftp.FTPDownloadFile(m_local.filePath(QStringLiteral("n.pdf")), QStringLiteral("none.pdf")));
    QVERIFY(!QFileInfo::exists(m_local.filePath(QStringLiteral("n.pdf"))));
    QVERIFY(ftp.SimpleFTPGetFile(m_local.filePath(QStringLiteral("s.pdf")), QStringLiteral("e.pdf")));
    QCOMPARE(readFile(m_local.filePath(QStringLiteral("s.pdf"))), bytes(300));
}

void FtpClientTest::downloadReplacesTheWholeFile()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(writeFile(server.pathOf(QStringLiteral("short.pdf")), "new"));
    const QString local = m_local.filePath(QStringLiteral("long.pdf"));
    // The old file has 2000 bytes and the new content 3. Writing over it in place without
    // truncating would leave 1997 old bytes behind.
    QVERIFY(writeFile(local, bytes(2000)));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    QVERIFY(ftp.FTPDownloadFile(local, QStringLiteral("short.pdf")));
    QCOMPARE(readFile(local), QByteArray("new"));
    // A failed download leaves the old file as it was.
    QVERIFY(!ftp.FTPDownloadFile(local, QStringLiteral("gone.pdf")));
    QCOMPARE(readFile(local), QByteArray("new"));
}

void FtpClientTest::renameAndDelete()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    const QString local = m_local.filePath(QStringLiteral("r.txt"));
    QVERIFY(writeFile(local, "line one\nline two\n"));
    cFTP ftp;
    QVERIFY(logIn(ftp, server));
    QVERIFY(ftp.SimpleFTPPutFile(local, QStringLiteral("r.txt")));
    QVERIFY(ftp.RenameFTPFile(QStringLiteral("r.txt"), QStringLiteral("s.txt")));
    QVERIFY(QFileInfo::exists(server.pathOf(QStringLiteral("s.txt"))));
    QVERIFY(!ftp.RenameFTPFile(QStringLiteral("r.txt"), QStringLiteral("t.txt")));
    QVERIFY(ftp.DeleteFTPFile(QStringLiteral("/s.txt")));
    QVERIFY(!QFileInfo::exists(server.pathOf(QStringLiteral("s.txt"))));
    QVERIFY(!ftp.DeleteFTPFile(QStringLiteral("s.txt")));
    QVERIFY(ftp.GetLastErrorMessage().startsWith(QLatin1String("550")));
    // A name cannot smuggle in a second command.
    QVERIFY(!ftp.DeleteFTPFile(QStringLiteral("x\r\nRMD /")));
    // After the connection is closed a command fails; it does not log in again by itself.
    ftp.CloseConnection();
    QVERIFY(!ftp.DeleteFTPFile(QStringLiteral("x")));
}

void FtpClientTest::serverKilledMidUpload()
{
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    const QString local = m_local.filePath(QStringLiteral("big.pdf"));
    // 4 MiB is 16448 chunks of 255 bytes and a remainder of 64, so nearly all of it is still to be
    // sent when the server goes.
    QVERIFY(writeFile(local, bytes(4 * 1024 * 1024)));
    cFTP ftp;
    ftp.setTimeouts(2000, 5, 5);
    QVERIFY(logIn(ftp, server));
    ftp.SetTransferBinary();
    int chunks = 0;
    // The lambda runs inside FTPUploadFile(), at each report. Comparing with exactly 20 ends the
    // server once, after 5100 bytes, even if further reports follow.
    QObject::connect(&ftp, &cFTP::FileTransferProgress, [&] {
        if (++chunks == 20)
            server.kill();
    });
    QVERIFY(!ftp.FTPUploadFile(local, QStringLiteral("big.pdf")));
    // The message has to name the writing step, because the login and the start of the transfer
    // had succeeded.
    QVERIFY2(ftp.GetLastErrorMessage().startsWith(QLatin1String("InternetWriteFile")),
             qPrintable(ftp.GetLastErrorMessage()));
    QVERIFY(!ftp.GetLastErrorMessage().contains(QLatin1String(FtpTestServer::Password)));
}

ORVANE_TEST(FtpClientTest)
#include "tst_ftp.moc"
