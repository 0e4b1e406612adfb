// A fresh installation: "RerereRuzedor.mdb", "Templates/Quelvar.mdb", "Reports/Session.mdb" and the shipped
// files.
#include "Installation.h"

#include "BoundQuery.h"
#include "Connections.h"
#include "LoginState.h"
#include "Passwords.h"
#include "UnitOfWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace orvane {

namespace {

// Walks the files below `from` at every depth, hidden ones too, and gives each the same relative
// path under `to`. Folders are not visited themselves: one is made only when a file in it is
// copied, so a folder holding nothing but ".keep" is not created. The first failure ends the walk
// and leaves the earlier copies where they are, for the caller to discard with the stage.
Result<> copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = QDir(from).relativeFilePath(source);
        if (QFileInfo(source).fileName() == QLatin1String(".keep"))
            continue;
        const QString target = QDir(to).filePath(relative);
        if (QFileInfo::exists(target))
            continue; // an installation's own files are never overwritten
        // QFile::copy does not make folders, so the target's folder has to exist first; mkpath
        // also succeeds when it is there already.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return Result<>::failed(QStringLiteral("Could not copy %1 to %2.").arg(source, target));
        // QFile::copy carries the source's permissions over, so the copy of a read-only shipped
        // file would be read-only too without the owner's write bit.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return {};
}

// Creates the database file, opens it under `connection` and runs `fill` inside one unit of work,
// which is committed only when `fill` succeeds. A failed commit becomes the result, so success
// means the rows are committed.
Result<> run(const QString &connection, const QString &path, DatabaseKind kind,
             const std::function<Result<>(QSqlDatabase)> &fill)
{
    if (Result<> o = createDatabaseFile(path, kind); !o)
        return o;
    if (Result<> o = openDatabaseFile(connection, path, kind); !o)
        return o;
    Result<> result;
    {
        // The inner block ends `db` and `t` before the connection is dropped: Qt wants no
        // QSqlDatabase copy or query alive when a connection is removed.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        UnitOfWork t(db);
        result = t.ok() ? fill(db) : Result<>::failed(t.message());
        if (result)
            result = t.commit();
    }
    dropConnection(connection);
    return result;
}

// Lays the whole installation out in `stage`; the rows name the folders under `root`, where
// it will stand.
Result<> layOutIn(const QString &stage, const QString &root, const InstallationRequest &r)
{
    // Two sets of paths are kept apart here: text written into rows and settings uses `root`,
    // files are created under `stage`. With a root of /srv/lab the company row names
    // /srv/lab/Templates, while the database is created in the stage's own Templates folder.
    const QString data = pathIn(root, QStringLiteral("Templates"));
    const QString reports = pathIn(root, QStringLiteral("Reports"));
    const QString systemFile = pathIn(stage, QLatin1String(SystemDatabaseName));
    const QString dataFile =
        pathIn(pathIn(stage, QStringLiteral("Templates")), QLatin1String(DataDatabaseName));
    const QString sessionFile =
        pathIn(pathIn(stage, QStringLiteral("Reports")), QLatin1String(SessionDatabaseName));
    // The folders come before the databases because two of the three are created inside Templates
    // and Reports. A failure names the folder under `root`, since the stage's path means nothing
    // to the user and is gone by then.
    for (const QString &folder :
         {QStringLiteral("Templates"), QStringLiteral("Reports"), QStringLiteral("Reports/WORD REPORTS"),
          QStringLiteral("WORD TEMPLATE"), QStringLiteral("PDF"), QStringLiteral("Data")})
        if (!QDir(stage).mkpath(folder))
            return Result<>::failed(
                QStringLiteral("Could not create the folder %1.").arg(pathIn(root, folder)));

    // Hashed before any database is created; an empty hash is the sign of failure. Only this hash
    // goes into the user's row, not the password.
    const QString hash = hashPassword(r.adminPassword);
    if (hash.isEmpty())
        return Result<>::failed(QStringLiteral("Could not hash the password."));

    if (Result<> o = run(
            QStringLiteral("setup:system"), systemFile, DatabaseKind::System,
            [&](QSqlDatabase db) {
                // Half an inch above and below: a printer cannot print at the sheet's edge.
                return whileDoing(
                    QStringLiteral("Adding the company"),
                    execStatement(
                        db,
                        QStringLiteral("INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_DataLoc, "
                                       "COMPANY_ReportLoc, COMPANY_Series, COMPANY_TopMargin, "
                                       "COMPANY_BotMargin, COMPANY_PaperSize) "
                                       "VALUES (1, ?, ?, ?, 'M', 0.5, 0.5, 0)"),
                        {r.companyName, data, reports}));
            });
        !o)
        return o;
    // The name is stored trimmed because attemptLogin trims the typed name before it looks for an
    // equal UserName; a stored blank at either end would never match.
    if (Result<> o = run(
            QStringLiteral("setup:data"), dataFile, DatabaseKind::Data,
            [&](QSqlDatabase db) {
                return whileDoing(
                    QStringLiteral("Adding the first administrator"),
                    execStatement(
                        db, QStringLiteral("INSERT INTO USERS (UserName, password, admin) VALUES (?, ?, 1)"),
                        {r.adminName.trimmed(), hash}));
            });
        !o)
        return o;
    // The session database starts without added rows, but it still goes through `run`, which
    // proves that the new file can be opened and a unit of work committed on it.
    if (Result<> o = run(QStringLiteral("setup:session"), sessionFile, DatabaseKind::Session,
                         [](QSqlDatabase) { return Result<>(); });
        !o)
        return o;
    // The analyzer link program beside the main program: its settings file names the first
    // company's data, and its own database starts empty.
    if (Result<> o =
            createDatabaseFile(pathIn(stage, QStringLiteral("SETTINGS.mdb")), DatabaseKind::Settings);
        !o)
        return o;
    {
        // Despite its ending this is a text file of settings with CRLF line ends. Its data source
        // names the database under `root`, where the file will stand after the move.
        QFile link(pathIn(stage, QStringLiteral("Torvik.dll")));
        const QByteArray text = QStringLiteral("Provider=Orvane;Data Source=%1\r\nBOUDRATE=9600,N,8,1\r\n"
                                               "COMPORT=/dev/ttyUSB0\r\n")
                                    .arg(pathIn(data, QLatin1String(DataDatabaseName)))
                                    .toUtf8();
        // NewOnly makes the open fail if the file exists. The flush is tested as well because
        // write may only fill a buffer, and a full disk can then show up first when the buffer is
        // written out.
        if (!link.open(QIODevice::WriteOnly | QIODevice::NewOnly) || link.write(text) != text.size() ||
            !link.flush())
            return Result<>::failed(
                QStringLiteral("Could not write %1.").arg(pathIn(root, QStringLiteral("Torvik.dll"))));
    }
    // Copied last: copyTree skips targets that exist, so the databases and the settings file made
    // above win over shipped files of the same name. An empty or missing shipped folder is no
    // failure; the installation is then laid out without those files.
    if (!r.shippedFiles.isEmpty() && QFileInfo(r.shippedFiles).isDir())
        return copyTree(r.shippedFiles, stage);
    return {};
}

// Folders rwxrwx---, files rw-rw----, whatever the umask: the laboratory's group shares the
// installation, nobody else reads the patients' data.
Result<> restrictToOwnerAndGroup(const QString &stage)
{
    // On a folder the execute bit is the right to enter it, so owner and group need it there.
    const auto folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
    // Files get no execute bit, so a shipped file that had one loses it here.
    const auto fileMode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    QDirIterator it(stage, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // The stage itself is in the list because it becomes the root when it is renamed as a whole.
    // The paths are gathered before the first change, so the walk does not run over folders whose
    // permissions are being altered.
    QStringList paths{stage};
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : std::as_const(paths)) {
        const bool folder = QFileInfo(path).isDir();
        if (!QFile::setPermissions(path, folder ? folderMode : fileMode))
            return Result<>::failed(QStringLiteral("Could not set the permissions of %1.").arg(path));
    }
    return {};
}

// Moves what `stage` holds into the existing `root`, entry by entry; folders that are there
// already are entered, files that are there already stay (an installation's own files are
// never overwritten). Each move is noted ("to\nfrom") so that a failure can undo them.
Result<> moveInto(const QString &stage, const QString &root, QStringList &moved)
{
    const QFileInfoList entries =
        QDir(stage).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString target = pathIn(root, entry.fileName());
        const QFileInfo there(target);
        // exists() follows a link and is false for one whose target is gone; isSymLink catches
        // that case, in which the rename below would replace the link.
        if (there.exists() || there.isSymLink()) {
            // Only a folder meeting a folder is entered. In every other clash, a file against a
            // folder included, what is in `root` stays and the staged entry remains behind in the
            // stage.
            if (entry.isDir() && there.isDir()) {
                if (Result<> o = moveInto(entry.absoluteFilePath(), target, moved); !o)
                    return o;
            }
            continue;
        }
        // A folder missing from `root` moves whole in one rename, with all it holds. A rename
        // works only within one file system, which is why the stage is made beside the root.
        if (std::rename(QFile::encodeName(entry.absoluteFilePath()).constData(),
                        QFile::encodeName(target).constData()) != 0)
            return Result<>::failed(QStringLiteral("Could not move %1 into place: %2")
                                        .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        // Noted only after the rename succeeded, so the list holds just the moves that really need
        // undoing.
        moved << target + QLatin1Char('\n') + entry.absoluteFilePath();
    }
    return {};
}

// Goes from the innermost folder outwards, as rmdir removes only empty folders. A folder that was
// never made, or that holds something by now, is simply passed over, so the list may be given when
// only part of it was created.
void removeFolders(const QStringList &madeParents)
{
    for (auto it = madeParents.crbegin(); it != madeParents.crend(); ++it)
        QDir().rmdir(*it);
}

} // namespace

QString defaultShippedFiles()
{
    // Relative to the executables: a program in /opt/orvane/bin looks for /opt/orvane/install, and
    // cleanPath takes the ".." out of the result.
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../install"));
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside);
#ifdef ORVANE_SOURCE_INSTALL_DIR
    return QStringLiteral(ORVANE_SOURCE_INSTALL_DIR);
#else
    // An empty result is a valid answer: layOutIn then has nothing to copy.
    return {};
#endif
}

// The order matters: the checks of the request and the target come first and write nothing, then
// the missing parents are made, the stage is filled, its permissions are set, and only then is it
// moved. Setting the permissions before the move means the files never stand in the target with
// wider ones.
Result<> layOutInstallation(const InstallationRequest &r)
{
    if (r.folder.isEmpty())
        return Result<>::failed(QStringLiteral("No folder was given."));
    if (r.adminName.trimmed().isEmpty())
        return Result<>::failed(QStringLiteral("The administrator needs a name."));
    // Measured after trimming, as the name is stored: exactly 20 characters pass, 21 are refused.
    if (r.adminName.trimmed().size() > 20)
        return Result<>::failed(QStringLiteral("The administrator's name is longer than 20 characters."));
    // Tested in normalised form, so a password that is not empty as typed but normalises to
    // nothing is refused too.
    if (normalisedPassword(r.adminPassword).isEmpty())
        return Result<>::failed(QStringLiteral("The administrator needs a password."));

    // Made absolute because paths built from it are stored in the company row and the link's
    // settings, where they must hold whatever the working folder is.
    const QString root = QDir::cleanPath(QDir(r.folder).absolutePath());
    // Only these three files stop the setup. A folder with other content is accepted, and moveInto
    // later merges the stage into it.
    for (const QString &existing :
         {pathIn(root, QLatin1String(SystemDatabaseName)),
          pathIn(pathIn(root, QStringLiteral("Templates")), QLatin1String(DataDatabaseName)),
          pathIn(pathIn(root, QStringLiteral("Reports")), QLatin1String(SessionDatabaseName))})
        if (QFileInfo::exists(existing))
            return Result<>::failed(
                QStringLiteral("%1 exists already: an installation is there, nothing was changed.")
                    .arg(existing));
    if (QFileInfo::exists(root) && !QFileInfo(root).isDir())
        return Result<>::failed(QStringLiteral("%1 is a file, not a folder.").arg(root));

    // Everything is laid out in a folder beside the target and moved in only when complete:
    // a failure (a full disk) or a killed setup leaves the target as it was, to run again.
    QStringList madeParents;
    // Climbs from the root's parent to the first folder that exists and puts each missing one in
    // front. For /srv/a/b/lab with only /srv present the list is /srv/a, /srv/a/b: the order mkdir
    // needs, since it makes one level at a time.
    for (QString parent = QFileInfo(root).absolutePath(); !QFileInfo::exists(parent);
         parent = QFileInfo(parent).absolutePath())
        madeParents.prepend(parent);
    for (const QString &parent : std::as_const(madeParents))
        if (!QDir().mkdir(parent)) {
            removeFolders(madeParents);
            return Result<>::failed(QStringLiteral("Could not create the folder %1.").arg(parent));
        }
    Result<> outcome;
    {
        // QTemporaryDir replaces the XXXXXX with random letters and deletes the folder with its
        // content when `stage` goes out of scope. The block ends before removeFolders is called
        // below, because a parent still holding the stage could not be removed.
        QTemporaryDir stage(pathIn(QFileInfo(root).absolutePath(),
                                   QStringLiteral(".%1.setup-XXXXXX").arg(QFileInfo(root).fileName())));
        if (!stage.isValid())
            outcome = Result<>::failed(
                QStringLiteral("Could not create a folder beside %1: %2").arg(root, stage.errorString()));
        if (outcome)
            outcome = layOutIn(stage.path(), root, r);
        if (outcome)
            outcome = restrictToOwnerAndGroup(stage.path());
        if (outcome) {
            if (!QFileInfo::exists(root)) {
                // With no root yet, one rename puts the whole installation in place, so no
                // half-filled root can be seen. After it the folder belongs to the installation,
                // and the automatic removal is switched off.
                if (std::rename(QFile::encodeName(stage.path()).constData(),
                                QFile::encodeName(root).constData()) == 0)
                    stage.setAutoRemove(false);
                else
                    outcome = Result<>::failed(QStringLiteral("Could not move the installation into %1: %2")
                                                   .arg(root, QString::fromLocal8Bit(std::strerror(errno))));
            } else {
                QStringList moved;
                outcome = moveInto(stage.path(), root, moved);
                // Undone newest first, each entry going back into the stage, which is then
                // deleted. In a note the part after the line break is where the entry came from,
                // and the part before it is where it stands now.
                if (!outcome)
                    for (auto it = moved.crbegin(); it != moved.crend(); ++it)
                        QFile::rename(it->section(QLatin1Char('\n'), 1),
                                      it->section(QLatin1Char('\n'), 0, 0));
            }
        }
    }
    if (!outcome)
        removeFolders(madeParents);
    return outcome;
}

} // namespace orvane
