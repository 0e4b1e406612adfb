// The folder picker: OK takes the open folder, Cancel leaves everything as it was.
#include "frmSelect.h"

#include "DirectoryList.h"

#include "company_setup/CompanyRules.h"
#include "core/ui/Seams.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

// Lets the user open a folder by drive and folder list, make a new one, and hand the open folder
// back in DirectoryName. Dir1 holds the open folder, which the drive choice, OK and Create Folder
// all work from. Only OK copies it to DirectoryName, so a caller should look at the dialog's
// result before taking that value as a new choice. The drive list is filled once, at construction,
// and is not read again at later showings.
frmSelect::frmSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Select Data Location"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Century Gothic")));

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new DirectoryList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    cmdCreate = new QPushButton(QStringLiteral("&Create Folder"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignCenter);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Drive1, 0, 0);
    grid->addWidget(Image1, 0, 1);
    grid->addWidget(Dir1, 1, 0, 4, 1);
    grid->addWidget(cmdCreate, 1, 1);
    grid->addWidget(cmdOk, 2, 1);
    grid->addWidget(cmdCancel, 3, 1);
    grid->setRowStretch(4, 1);
    setFixedSize(420, 320);

    // The path must be set before fillDrives, which uses it to find the drive to preselect.
    Dir1->setPath(QDir::currentPath());
    fillDrives();

    // The activated signal comes only from a choice by the user, so filling the list in code does
    // not run Drive1_Change.
    connect(Drive1, &QComboBox::activated, this, &frmSelect::Drive1_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmSelect::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelect::cmdCancel_Click);
    connect(cmdCreate, &QPushButton::clicked, this, &frmSelect::cmdCreate_Click);
}

void frmSelect::fillDrives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid())
            roots.append(volume.rootPath());
    // The open folder's own root is added in case the mounted volumes do not include it; the
    // duplicate this usually makes is removed below.
    const QString current = QStorageInfo(Dir1->path()).rootPath();
    if (!current.isEmpty())
        roots.append(current);
    roots.removeDuplicates();
    roots.sort();
    Drive1->clear();
    Drive1->addItems(roots);
    // The index is looked up after sorting, which may have moved the entry. With "/home" and "/"
    // listed and "/" current, the sorted list is "/", "/home" and the index is 0.
    Drive1->setCurrentIndex(roots.indexOf(current));
}

void frmSelect::showError(const QString &description)
{
    orvane::showMessage(description, QMessageBox::Ok, orvane::MessageIcon::Information,
                        QStringLiteral("Company"), this);
}

// Readiness is tested first, so setPath is not tried on a drive that is listed but has no medium
// in it.
void frmSelect::Drive1_Change()
{
    const QString root = Drive1->currentText();
    // The drive list keeps the new choice; the folder list keeps its folder.
    if (!QStorageInfo(root).isReady() || !Dir1->setPath(root))
        showError(QStringLiteral("Device unavailable"));
}

void frmSelect::cmdOk_Click()
{
    // Set before accept, so the value is in place when the dialog ends and the caller goes on.
    DirectoryName = Dir1->path();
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
    input.setWindowTitle(orvane::programTitle());
    input.setLabelText(QStringLiteral("Enter directory name"));
    input.setInputMode(QInputDialog::TextInput);
    if (orvane::showModal(&input) != QDialog::Accepted)
        return;
    // The trimmed text serves only to detect a blank answer; the name goes on to newFolderPath as
    // typed.
    const QString name = input.textValue();
    // An empty answer means the user changed their mind.
    if (name.trimmed().isEmpty())
        return;
    const auto path = company::newFolderPath(Dir1->path(), name);
    if (!path) {
        showError(path.message());
        return;
    }
    // An existing name is caught here for a message of its own, because mkdir would fail on it
    // without telling why.
    if (QFileInfo::exists(path.value())) {
        showError(QStringLiteral("A folder or file named %1 exists already").arg(name));
        return;
    }
    // mkdir makes one level only, so the folder above must still exist.
    if (!QDir().mkdir(path.value())) {
        showError(QStringLiteral("The folder %1 could not be created").arg(path.value()));
        return;
    }
    Dir1->refresh();
}
