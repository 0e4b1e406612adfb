// The result document pickers.
#include "ResultDocumentPicker.h"

#include "core/Connections.h"
#include "core/ui/Seams.h"
#include "result_entry/ResultDocumentStore.h"
#include "value_picker/clsValpick.h"

namespace orvane {

// Runs one pick from start to end: the kind decides the query and the two captions, the rows are
// read, and the list is then shown for a choice. A failed read is shown to the user and ends in
// the same empty result as Cancel, so callers need to handle just one case.
std::optional<QStringList> ResultDocumentPicker::pick(Kind kind, QWidget *parent)
{
    QString caption;
    QString heading;
    const Result<ResultDocumentStore::Choices> rows = withData([&](QSqlDatabase db) {
        ResultDocumentStore store(db);
        switch (kind) {
        case Kind::Doctor:
            caption = QStringLiteral("Select Doctor");
            heading = QStringLiteral("Doctor Name");
            return store.doctors();
        case Kind::Employee:
            caption = QStringLiteral("Select Employee Name");
            heading = QStringLiteral("Employee Name");
            return store.employees();
        case Kind::Patient:
            caption = QStringLiteral("Select Patient Name");
            heading = QStringLiteral("Patient Name");
            return store.patients();
        case Kind::Narration:
            break;
        }
        caption = QStringLiteral("Select Narration");
        heading = QStringLiteral("Narration");
        return store.narrations();
    });
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::None, {}, parent);
        return std::nullopt;
    }
    // Columns are counted from 1 here: column 1 holds the id and stays hidden, column 2 holds the
    // name.
    clsValpick valpick;
    valpick.setCaption(caption);
    valpick.setMaxcols(2);
    valpick.setColHidden(1, true);
    valpick.setColWidth(2, 1000);
    valpick.setColHeading(2, heading);
    valpick.PopulateValues(rows.value());
    std::optional<QStringList> chosen = valpick.Fields();
    // Callers read positions 0 and 1 without a check of their own, so a shorter row counts as no
    // choice.
    if (!chosen || chosen->size() < 2)
        return std::nullopt;
    return chosen;
}

} // namespace orvane
