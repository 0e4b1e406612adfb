// What the result grid's view needs of its rows: which rows hold a value, which cell takes the value,
// how a value cell is edited, and the notices of a person's changes. The rows themselves (what a row
// is, its formulas and marks) belong to the model that fills the grid.
#pragma once

#include <QAbstractTableModel>

namespace orvane {

class ResultGridRows : public QAbstractTableModel
{
    Q_OBJECT
public:
    // How a value cell is edited.
    enum class CellKind { Text, Number, DropDown, Formula };
    // What the editors read of a value cell: its CellKind as an int, a drop-down's items, the
    // longest text (0: no limit). A cell without a kind gets the standard editor.
    enum Role { CellKindRole = Qt::UserRole + 1, ItemsRole, MaxLengthRole };

    using QAbstractTableModel::QAbstractTableModel;

    // The first column that shows the value; -1 when none does.
    virtual int valueColumn() const = 0;
    // A row that holds a value (not a blank separator row).
    virtual bool isFieldRow(int row) const = 0;
    // A value computed from others, which takes no typing.
    virtual bool carriesFormula(int row) const = 0;
    virtual QString valueText(int row) const = 0;
    // What a person does when clearing the value; false when nothing changed.
    virtual bool clearValue(int row) = 0;

signals:
    // A value changed by a person (typing, a choice from the list, clearing); never for a
    // value written from code or computed.
    void valueEdited(int row);
    // A person's change left the value abnormal.
    void abnormalValueEntered(int row);
};

} // namespace orvane
