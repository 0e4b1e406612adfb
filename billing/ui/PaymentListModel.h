// The rows of the balance list as the grid shows them: seven columns, red while money is due.
#pragma once

#include "billing/PaymentStore.h"

#include <QAbstractTableModel>
#include <QList>

namespace orvane {

class PaymentListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PaymentListModel(QObject *parent = nullptr);

    void setRows(QList<PaymentRow> rows);
    const PaymentRow &rowAt(int row) const { return m_rows.at(row); }

    // The first row whose patient name begins with the text, in any case; -1 when none does.
    int firstRowStartingWith(const QString &text) const;
    // The row of that patient; -1 when the list does not hold him.
    int rowOfPatient(qint32 patientId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<PaymentRow> m_rows;
};

} // namespace orvane
