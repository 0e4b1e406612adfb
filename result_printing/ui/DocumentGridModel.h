// The rows of a document list's grid as texts, with a background per row and an optional tick
// column; kept as given and shown on demand, so a month of documents goes in at query speed.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>

#include <functional>

namespace orvane {

class DocumentGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // `tickColumn` (0-based) holds a tick box; -1 for none.
    explicit DocumentGridModel(QStringList headings, int tickColumn = -1, QObject *parent = nullptr);

    // Replaces every row; ticks are cleared. `backgrounds` is one colour per row, or empty.
    void setRows(QList<QStringList> rows, QList<QColor> backgrounds = {});
    // Rows kept in the caller's own form, their texts made only when a cell is shown or read: a
    // month of documents then costs no more than its rows. `cell` is never asked for the tick column.
    using CellText = std::function<QString(int row, int column)>;
    void setRows(qsizetype count, CellText cell, QList<QColor> backgrounds = {});
    void clear() { setRows({}); }

    // The cell's text; the tick column reads "1" when ticked and "" otherwise.
    QString text(int row, int column) const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    QColor background(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headings;
    int m_tick;
    qsizetype m_count = 0;
    QList<QStringList> m_rows;
    CellText m_cell;
    QList<QColor> m_backgrounds;
    QList<bool> m_ticks;
};

} // namespace orvane
