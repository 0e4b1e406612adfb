// The table of the result entry screens.
#include "ResultEntryScreens.h"

#include "frmDocument.h"
#include "frmDocument_All.h"
#include "frmResultRegister.h"

#include <QVariantMap>

namespace orvane {

namespace {

// The screen exists once: a document opened while it is open goes onto it, and the factory
// then gives nothing new to show. Without a document there is nothing to open.
QWidget *makeDocumentScreen(QWidget *parent, const QVariant &argument)
{
    if (argument.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = argument.toMap();
        return frmDocument::openDocument(map.value(QStringLiteral("testId")).toInt(),
                                         map.value(QStringLiteral("documentId")).toInt(), parent);
    }
    bool ok = false;
    const qint32 documentId = argument.toInt(&ok);
    return ok ? frmDocument::openDocument(documentId, parent) : nullptr;
}

constexpr ScreenEntry screens[] = {
    {"frmDocument", ShowMode::Modeless, makeDocumentScreen},
    {"frmDocument_All", ShowMode::Modeless, makeScreen<frmDocument_All>},
    {"frmResultRegister", ShowMode::Modal, makeScreen<frmResultRegister>},
};

} // namespace

const ScreenTable &resultEntryScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

void openResultDocument(qint32 documentId, QWidget *mainWindow)
{
    openScreen(QStringLiteral("frmDocument"), mainWindow, documentId);
}

void openResultDocument(qint32 testId, qint32 documentId, QWidget *mainWindow)
{
    openScreen(QStringLiteral("frmDocument"), mainWindow,
               QVariantMap{{QStringLiteral("testId"), testId}, {QStringLiteral("documentId"), documentId}});
}

} // namespace orvane
