// The tests and profiles ordered for a registration, kept as the save takes them and shown in the
// test grid (letter and id hidden, the name, the rate).
#pragma once

#include "registration/PatientRecords.h"

#include <QAbstractTableModel>
#include <QList>

namespace orvane {

class OrderedTestsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { LetterColumn, IdColumn, NameColumn, RateColumn, ColumnCount };

    explicit OrderedTestsModel(QObject *parent = nullptr);

    // Top to bottom; every rate to the cent, as the grid shows it.
    const QList<TestListRow> &rows() const { return m_rows; }
    QList<double> rates() const;
    void setRows(const QList<TestListRow> &rows);
    void append(const TestListRow &row);
    // A rate written by the program (a centre's price): no rateEdited.
    void setRate(int row, double rate);
    // The first row that orders `testId`, or -1.
    int rowOf(qint32 testId) const;
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The rate column takes an amount as text ("99.5") or a number; another rate than the one
    // shown raises rateEdited.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

signals:
    // A rate typed into the grid.
    void rateEdited();

private:
    QList<TestListRow> m_rows;
};

} // namespace orvane
