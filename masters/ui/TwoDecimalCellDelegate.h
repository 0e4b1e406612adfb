// A grid cell that takes a number with two decimals within a range, as the number cells of the masters do.
#pragma once

#include <QStyledItemDelegate>

namespace orvane {

class TwoDecimalCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TwoDecimalCellDelegate(double minimum, double maximum, QObject *parent = nullptr);

    // The cell's text for a value: two decimals.
    static QString cellText(double value);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    double m_minimum;
    double m_maximum;
};

} // namespace orvane
