// The result document pickers.
#include "ResultDocumentPicker.h"

#include "core/Connections.h"
#include "core/ui/Seams.h"
#include "result_entry/ResultDocumentStore.h"
#include "value_picker/clsValpick.h"

namespace orvane {

std::optional<QStringList> ResultDocumentPicker::pick(Kind kind, QWidget *parent)
{
    QString caption;
    QString heading;
    Result<ResultDocumentStore::Choices> rows = Result<ResultDocumentStore::Choices>::failed({});
    {
        ConnectionUse use{DataConnectionName};
        if (!use.ok()) {
            showMessage(use.message(), QMessageBox::Ok, MessageIcon::None, {}, parent);
            return std::nullopt;
        }
        ResultDocumentStore store(use.database());
        switch (kind) {
        case Kind::Doctor:
            caption = QStringLiteral("Select Doctor");
            heading = QStringLiteral("Doctor Name");
            rows = store.doctors();
            break;
        case Kind::Employee:
            caption = QStringLiteral("Select Employee Name");
            heading = QStringLiteral("Employee Name");
            rows = store.employees();
            break;
        case Kind::Patient:
            caption = QStringLiteral("Select Patient Name");
            heading = QStringLiteral("Patient Name");
            rows = store.patients();
            break;
        case Kind::Narration:
            caption = QStringLiteral("Select Narration");
            heading = QStringLiteral("Narration");
            rows = store.narrations();
            break;
        }
    }
    CloseDataConnection();
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::None, {}, parent);
        return std::nullopt;
    }
    clsValpick valpick;
    valpick.setCaption(caption);
    valpick.setMaxcols(2);
    valpick.setColHidden(1, true);
    valpick.setColWidth(2, 1000);
    valpick.setColHeading(2, heading);
    valpick.PopulateValues(rows.value());
    std::optional<QStringList> chosen = valpick.Fields();
    if (!chosen || chosen->size() < 2)
        return std::nullopt;
    return chosen;
}

} // namespace orvane
