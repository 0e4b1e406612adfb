// The copy of a rate list to another centre.
#include "frmSelectCenter.h"

#include "masters/CenterStore.h"
#include "masters/RateListStore.h"

#include "core/Connections.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace orvane {

// Copies one centre's rate list to another centre chosen in a dialog. FillCollectionCenters is the
// way in: it stores the source id, loads the box and only then shows the window; cmdOk_Click asks
// for confirmation, runs SaveCollectionCenter and closes the window. The source id passes between
// the two in m_source, so a window shown by other means would have an empty box and a source of 0.
// SaveCollectionCenter is static and touches no widget, so the copy can also run without the
// window.
frmSelectCenter::frmSelectCenter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectCenter"));
    setWindowTitle(QStringLiteral("Select Center"));
    Label1 = new QLabel(QStringLiteral("Select Center"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboCollections = new QComboBox(this);
    cboCollections->setObjectName(QStringLiteral("cboCollections"));
    cboCollections->setToolTip(QStringLiteral("Select collection center."));
    cboCollections->setMinimumContentsLength(28);
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    cmdOk->setToolTip(
        QStringLiteral("Click here to Copied the rate list to the selected  collection center."));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    connect(cmdOk, &QPushButton::clicked, this, &frmSelectCenter::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectCenter::cmdCancel_Click);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(cboCollections, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
    setEnterAndEscapeButtons(this, cmdOk, cmdCancel);
    setTabOrderByLayout(this);
    installHelp(this, 1015);
}

void frmSelectCenter::FillCollectionCenters(qint32 sourceCenterId)
{
    m_source = sourceCenterId;
    // Emptied first, so that a second call does not append to the centres of the first.
    cboCollections->clear();
    Result<QList<CenterEntry>> centers =
        withData([&](QSqlDatabase db) { return CenterStore(db).list(sourceCenterId); });
    // After a failed read the window is not shown at all, as there would be no target to choose.
    if (!centers) {
        showMessage(centers.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    for (const CenterEntry &c : centers.value())
        cboCollections->addItem(c.CENTER_Name, c.CENTER_id);
    // A combo box selects the first item added to it; -1 undoes this, so the target of an
    // overwriting copy has to be picked deliberately.
    cboCollections->setCurrentIndex(-1);
    showModal(this);
}

Result<> frmSelectCenter::SaveCollectionCenter(qint32 sourceCenterId, qint32 targetCenterId)
{
    Result<> copied =
        withData([&](QSqlDatabase db) { return RateListStore(db).copy(sourceCenterId, targetCenterId); });
    return copied;
}

void frmSelectCenter::cmdOk_Click()
{
    if (showMessage(QStringLiteral("This action may overwrite existing rates for selected center"),
                    QMessageBox::Yes | QMessageBox::No, MessageIcon::Question, {}, this) != QMessageBox::Yes)
        return;
    // Without a selection currentData() is invalid and toInt() would give 0, which would then be
    // passed on as the target's id. The window stays open here.
    if (cboCollections->currentIndex() < 0)
        return;
    const Result<> copied = SaveCollectionCenter(m_source, cboCollections->currentData().toInt());
    // The target keeps its old list after a failure, and is told so.
    if (copied)
        showMessage(QStringLiteral("Collection Center Rate list saved successfully"), QMessageBox::Ok,
                    MessageIcon::None, {}, this);
    else
        showMessage(QStringLiteral("The rate list was not copied: %1").arg(copied.message()), QMessageBox::Ok,
                    MessageIcon::None, {}, this);
    // The window closes in both cases; accept() is kept for a copy that succeeded.
    if (copied)
        accept();
    else
        reject();
}

void frmSelectCenter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    cboCollections->setFocus();
}

} // namespace orvane
