// Rate cells edited in a line box under the amount validator.
#include "RateCellDelegate.h"
#include "core/Money.h"

#include "AmountValidator.h"

#include "registration/RegistrationAmounts.h"

#include <QLineEdit>

namespace orvane {

// Edits a rate in a line box under the amount validator, then hands it back to the model as
// formatted money text. The view makes the box with createEditor, fills it through setEditorData,
// and calls setModelData when the edit is committed.
QWidget *RateCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("rateCell"));
    box->setValidator(new AmountValidator(AmountValidator::rateCell(), box));
    box->setFrame(false);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

void RateCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QLineEdit *>(editor);
    box->setText(index.data(Qt::EditRole).toString());
    box->selectAll();
}

void RateCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    const QString typed = static_cast<QLineEdit *>(editor)->text();
    // Parsed and formatted again before the comparison, so that another spelling of the same
    // amount is not written to the model as an edit.
    const QString text = moneyText(RegistrationAmounts::numericValue(typed));
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

} // namespace orvane
