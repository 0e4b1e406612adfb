// The table of the result entry screens.
#include "ResultEntryScreens.h"

#include "frmDocument.h"
#include "frmDocument_All.h"
#include "frmResultRegister.h"
#include "frmXDocument.h"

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

// No menu opens the rich-text screen; code opens it with the test and, for a stored document,
// its id ({"testId", "documentId"}); without a document id it makes a new one.
QWidget *makeRichTextScreen(QWidget *parent, const QVariant &argument)
{
    const QVariantMap map = argument.toMap();
    if (!map.contains(QStringLiteral("testId")))
        return nullptr;
    return frmXDocument::openDocument(map.value(QStringLiteral("testId")).toInt(),
                                      map.value(QStringLiteral("documentId")).toInt(), parent);
}

constexpr ScreenEntry screens[] = {
    {"frmDocument", ShowMode::Modeless, makeDocumentScreen},
    {"frmDocument_All", ShowMode::Modeless, makeScreen<frmDocument_All>},
    {"frmResultRegister", ShowMode::Modal, makeScreen<frmResultRegister>},
    {"frmXDocument", ShowMode::Modeless, makeRichTextScreen},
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
