// The rows of the patient list's grid, kept as the store gives them and shown on demand.
#pragma once

#include "registration/PatientListStore.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

namespace orvane {

class PatientListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Odd rows (the first, third ...) on `oddRows`, even rows white, all text black.
    explicit PatientListModel(QColor oddRows, QObject *parent = nullptr);

    void setRows(PatientList rows);
    qint32 patientIdAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    PatientList m_list;
    QColor m_oddRows;
};

} // namespace orvane
