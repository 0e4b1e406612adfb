// Editors of the result grid.
#include "ResultCellDelegate.h"

#include "platform/resultgrid/ResultGridRows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace orvane {

QWidget *ResultCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const QVariant kind = index.data(ResultGridRows::CellKindRole);
    // Cells outside the value column give no kind and are left to the standard editor.
    if (!kind.isValid())
        return QStyledItemDelegate::createEditor(parent, option, index);
    const int maxLength = index.data(ResultGridRows::MaxLengthRole).toInt();
    switch (ResultGridRows::CellKind(kind.toInt())) {
    case ResultGridRows::CellKind::DropDown: {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cellList"));
        box->setEditable(true);
        // Text that is not in the list can be typed and becomes the value, but it is not added to
        // the choices.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(index.data(ResultGridRows::ItemsRole).toStringList());
        if (maxLength > 0)
            box->lineEdit()->setMaxLength(maxLength);
        return box;
    }
    case ResultGridRows::CellKind::Number: {
        auto *box = new QLineEdit(parent);
        box->setObjectName(QStringLiteral("cellNumber"));
        // Typing takes a number only; its range is not enforced, the marking shows a value outside it.
        static const QRegularExpression number(QStringLiteral(R"([+-]?\d*\.?\d*)"));
        // The pattern must match the whole text and each part of it is optional: -12.5, .5 and an
        // empty text pass, 1e3 and 1,5 do not. The empty text lets a person clear the cell by
        // typing. The box owns the validator.
        box->setValidator(new QRegularExpressionValidator(number, box));
        return box;
    }
    case ResultGridRows::CellKind::Text:
    case ResultGridRows::CellKind::Formula: {
        auto *box = new QLineEdit(parent);
        box->setObjectName(QStringLiteral("cellText"));
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        return box;
    }
    }
    // Reached when the kind is a number outside the enumeration.
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void ResultCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // A text that is not among the items gives -1, which empties the edit line. The text is
        // therefore set afterwards; the other way round, a free text would be lost when its cell
        // is opened. A match also selects its item in the list.
        box->setCurrentIndex(box->findText(text));
        box->setEditText(text);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void ResultCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    // For an editable list this is what stands in the edit line, chosen or typed. In the result
    // grid setData ends in editValue, which marks the value, computes the formulas and announces
    // the change.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        model->setData(index, box->currentText(), Qt::EditRole);
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        model->setData(index, line->text(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace orvane
