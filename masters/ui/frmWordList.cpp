// The template chooser: its list, OK and Cancel.
#include "frmWordList.h"

#include "WordDocumentIcon.h"
#include "core/LoginState.h"
#include "core/ui/Seams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvane {

// Lets the user pick one template name and hands it over through the shared gWordFormat in the
// login state. FillDoc empties that value and fills the list, so it should run before each
// showing. OK or a double click stores the selected name and accepts; Cancel empties the value and
// rejects.
frmWordList::frmWordList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWordList"));
    setWindowTitle(programTitle());
    lstFile = new QTreeWidget(this);
    lstFile->setObjectName(QStringLiteral("lstFile"));
    lstFile->setColumnCount(2);
    lstFile->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FileId")});
    lstFile->setRootIsDecorated(false);
    lstFile->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFile->header()->resizeSection(0, 260);
    lstFile->setMinimumSize(380, 200);
    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmWordList::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWordList::cmdCancel_Click);
    connect(lstFile, &QTreeWidget::itemDoubleClicked, this, &frmWordList::cmdOK_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstFile);
    layout->addLayout(buttons);
}

void frmWordList::FillDoc(const QStringList &fileNames)
{
    // Emptied up front because Escape rejects a dialog without going through cmdCancel_Click; the
    // value must already be empty then.
    loginState().gWordFormat.clear();
    lstFile->clear();
    const QIcon icon = wordDocumentIcon(this);
    for (const QString &name : fileNames) {
        // Passing the list as parent adds the item and gives the list ownership. Only the first
        // column gets a text; FileId stays blank.
        auto *item = new QTreeWidgetItem(lstFile, {name});
        item->setIcon(0, icon);
    }
}

void frmWordList::cmdOK_Click()
{
    // Without a selection the window stays open, so accepting means that a row was chosen.
    const QList<QTreeWidgetItem *> selected = lstFile->selectedItems();
    if (selected.isEmpty())
        return;
    loginState().gWordFormat = selected.first()->text(0);
    accept();
}

void frmWordList::cmdCancel_Click()
{
    loginState().gWordFormat.clear();
    reject();
}

} // namespace orvane
