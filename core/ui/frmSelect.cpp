// The folder picker: OK takes the open folder, Cancel leaves everything as it was.
#include "frmSelect.h"

#include "FolderList.h"
#include "Seams.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

namespace orvane {

namespace {
// Runs a modal folder dialog and returns the folder that is open in its list. pickFolder builds
// the dialog as a local object, and the button handlers end it through accept or reject. OK first
// copies the list's path into DirectoryName and into one static string that every picker shares. A
// new picker starts its DirectoryName from that string, while its list starts elsewhere. Choosing
// a drive moves the folder list, and a new folder's name has to pass newFolderPath before the disk
// is touched.
QString &lastChosenFolder()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; it is empty until the first OK.
    static QString folder;
    return folder;
}
} // namespace

frmSelect::frmSelect(QWidget *parent) : QDialog(parent), DirectoryName(lastChosenFolder())
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Select Data Location"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Century Gothic")));

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCreate = new QPushButton(QStringLiteral("&Create Folder"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    // Push buttons in a QDialog are auto-default unless told otherwise; with it off, Enter in one
    // of the lists does not press a button.
    for (QPushButton *b : {cmdOk, cmdCancel, cmdCreate})
        b->setAutoDefault(false);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(Drive1, 0, 0);
    grid->addWidget(Image1, 0, 1);
    grid->addWidget(Dir1, 1, 0, 4, 1);
    grid->addWidget(cmdCreate, 1, 1);
    grid->addWidget(cmdOk, 2, 1);
    grid->addWidget(cmdCancel, 3, 1);
    // The folder list spans rows 1 to 4 and the buttons use rows 1 to 3, so row 4 takes the spare
    // height and the buttons stay together.
    grid->setRowStretch(4, 1);
    setFixedSize(420, 320);

    // The folder list starts in the program's current folder.
    Dir1->setPath(QDir::currentPath());
    // Has to come after setPath: fillDrives selects the drive by asking the folder list for its
    // path.
    fillDrives();

    // activated is raised by the user's choice alone, so the setCurrentIndex call in fillDrives
    // does not run Drive1_Change.
    connect(Drive1, &QComboBox::activated, this, &frmSelect::Drive1_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmSelect::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelect::cmdCancel_Click);
    connect(cmdCreate, &QPushButton::clicked, this, &frmSelect::cmdCreate_Click);
}

void frmSelect::useCompanyProgramLook()
{
    m_messageTitle = QStringLiteral("Company");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(48, 48));
    Image1->show();
}

std::optional<QString> frmSelect::pickFolder(QWidget *parent)
{
    frmSelect picker(parent);
    if (showModal(&picker) != QDialog::Accepted)
        return std::nullopt;
    return picker.DirectoryName;
}

Result<QString> frmSelect::newFolderPath(const QString &parent, const QString &name)
{
    using R = Result<QString>;
    const QString refused = QStringLiteral("The folder name %1 is not allowed").arg(name);
    // Both kinds of slash are refused on every platform, and so are the two dot names, which stand
    // for the parent folder itself or the one above it.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return R::failed(refused);
    // Cleaned so that both sides of the comparison below have one form: "/data/" and "/data/x/.."
    // both become "/data".
    const QString base = QDir::cleanPath(QDir(parent).absolutePath());
    const QString path = QDir::cleanPath(QDir(base).filePath(name));
    // The joined path must lead back to its parent: "/data" and "new" give "/data/new", whose
    // folder is "/data" again. A name that resolves anywhere else is refused.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != base)
        return R::failed(refused);
    return path;
}

void frmSelect::fillDrives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid())
            roots.append(volume.rootPath());
    // The volume of the open folder is added even if the loop already found it, so it is sure to
    // be offered; removeDuplicates drops the second entry.
    const QString current = QStorageInfo(Dir1->path()).rootPath();
    if (!current.isEmpty())
        roots.append(current);
    roots.removeDuplicates();
    roots.sort();
    Drive1->clear();
    Drive1->addItems(roots);
    // Looked up after the sort, which moves the entries. If nothing matches, the index is -1 and
    // the box shows no selection.
    Drive1->setCurrentIndex(int(roots.indexOf(current)));
}

void frmSelect::showError(const QString &description)
{
    showMessage(description, QMessageBox::Ok, MessageIcon::Information, m_messageTitle, this);
}

void frmSelect::Drive1_Change()
{
    const QString root = Drive1->currentText();
    // The drive list keeps the new choice; the folder list keeps its folder.
    if (!QStorageInfo(root).isReady() || !Dir1->setPath(root))
        showError(QStringLiteral("Device unavailable"));
}

void frmSelect::cmdOk_Click()
{
    // Set before accept, because pickFolder reads DirectoryName as soon as the modal call returns.
    DirectoryName = Dir1->path();
    lastChosenFolder() = DirectoryName;
    accept();
}

void frmSelect::cmdCancel_Click()
{
    reject();
}

void frmSelect::cmdCreate_Click()
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("inputDirectoryName"));
    input.setWindowTitle(programTitle());
    input.setLabelText(QStringLiteral("Enter directory name"));
    input.setInputMode(QInputDialog::TextInput);
    // A cancelled or empty answer means the user changed their mind.
    if (showModal(&input) != QDialog::Accepted || input.textValue().trimmed().isEmpty())
        return;
    const QString name = input.textValue();
    const Result<QString> path = newFolderPath(Dir1->path(), name);
    if (!path) {
        showError(path.message());
        return;
    }
    // Tested ahead of mkdir, which also fails on an existing path, so that a name already in use
    // gets its own message.
    if (QFileInfo::exists(path.value())) {
        showError(QStringLiteral("A folder or file named %1 exists already").arg(name));
        return;
    }
    if (!QDir().mkdir(path.value())) {
        showError(QStringLiteral("The folder %1 could not be created").arg(path.value()));
        return;
    }
    Dir1->refresh();
}

} // namespace orvane
