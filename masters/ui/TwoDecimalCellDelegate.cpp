// Number cells: a spin box with two decimals that refuses values outside the cell's range.
#include "TwoDecimalCellDelegate.h"

#include "masters/PartyValues.h"

#include <QDoubleSpinBox>
#include <QLocale>

namespace orvane {

// Edits a number cell in a spin box held to the range given here, and stores the result as text.
// setEditorData reads the cell's text as a number and setModelData writes the box's value back
// through cellText, so an edited cell reads 12.50 even if 12.5 was typed. The range acts in the
// editor alone; text already in the model is not checked until it is edited.
TwoDecimalCellDelegate::TwoDecimalCellDelegate(double minimum, double maximum, QObject *parent)
    : QStyledItemDelegate(parent), m_minimum(minimum), m_maximum(maximum)
{
}

QString TwoDecimalCellDelegate::cellText(double value)
{
    return QString::number(value, 'f', 2);
}

QWidget *TwoDecimalCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &) const
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QStringLiteral("numberCell"));
    box->setLocale(QLocale::c()); // "." as the decimal point, whatever the desktop says
    box->setDecimals(2);
    box->setRange(m_minimum, m_maximum);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setFrame(false);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

void TwoDecimalCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QDoubleSpinBox *>(editor);
    // setValue() brings a number outside the range to the nearest limit: 150 in a cell from 0 to
    // 100 opens as 100.
    box->setValue(leadingNumber(index.data(Qt::EditRole).toString()));
    box->selectAll();
}

void TwoDecimalCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                          const QModelIndex &index) const
{
    auto *box = static_cast<QDoubleSpinBox *>(editor);
    // Takes in text that is typed but not yet turned into a value, so that value() gives what the
    // user sees.
    box->interpretText();
    model->setData(index, cellText(box->value()), Qt::EditRole);
}

} // namespace orvane
