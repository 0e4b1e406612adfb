// The rows of a result grid: the fields of one or more documents, each with its value cell,
// its value, the formulas computed over the fields of the same document, and the red and bold
// mark of an abnormal value.
#pragma once

#include "ResultCell.h"

#include "masters/clsTest.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include <optional>

namespace orvane {

class ResultGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // What a column shows of a field row.
    enum class Content {
        None,
        FieldName,
        Value,
        NormalValues,
        Compulsory,
        MinValue,
        MaxValue,
        FieldType,
        TestName,
        TestId,
        DocumentId,
        FieldNo,
        TestType,
        PrintFormat,
        Unit,
    };
    struct Column
    {
        Content content = Content::None;
        QString heading;
        double widthInCharacters = 0; // 0: hidden
    };

    // What the editors read of a value cell.
    enum Role { CellKindRole = Qt::UserRole + 1, ItemsRole, MaxLengthRole };

    // One document of a test: its fields become one block of rows, in the order given.
    struct Document
    {
        qint32 documentId = 0;
        qint32 testId = 0;
        QString testName;
        QString testType;
        QString printFormat;
        QList<clsField> fields;
        static Document of(const clsTest &test, qint32 documentId = 0);
    };

    explicit ResultGridModel(QObject *parent = nullptr);

    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    // The first column that shows the value; -1 when none does.
    int valueColumn() const;

    // Whether an empty value is marked as the number 0 would be (the default). Off: an empty value
    // is never abnormal.
    void setEmptyValuesMarked(bool marked) { m_emptyMarked = marked; }

    // Building the rows. The value of a field row starts as the field's default value.
    void clear();
    void appendBlankRow();
    int appendDocument(const Document &document); // its block number
    // One document alone, row n holding the test's field n.
    void setTest(const clsTest &test, qint32 documentId = 0);

    int blockCount() const { return int(m_blocks.size()); }
    const Document &document(int block) const { return m_blocks.at(block).document; }
    QList<int> rowsOf(int block) const { return m_blocks.at(block).rows; }
    // The row of a field by its number within the document; -1 when it has none.
    int rowOfField(int block, int fieldNo) const;

    bool isFieldRow(int row) const;
    int blockOf(int row) const; // -1 for a blank row
    const clsField *fieldAt(int row) const;
    // The field's number within its test: TESTDET_FieldNo, or its position when it has none.
    int fieldNoAt(int row) const;
    ResultCell cellAt(int row) const;
    bool carriesFormula(int row) const;
    QString valueText(int row) const;
    bool isMarked(int row) const; // shown red and bold

    // Writing values from code: no change notice and no beep.
    // A formula row keeps its computed value whatever is written into it.
    void setValueText(int row, const QString &text);
    // A document's stored values by field number. Rows without one keep their value; each
    // row that gets one is marked by it, and every formula row by what it computes.
    void setStoredValues(int block, const QMap<int, QString> &valueByFieldNo);

    // Whether a row shows other than what is stored for it: a value changed since it was
    // loaded or last saved, a formula that computes other than its stored result, or a value
    // (a default) in a field that has no stored row yet. An empty value without a row is none.
    bool isUnsaved(int row) const;
    QList<int> unsavedRows() const;
    // Whether a value a person can enter is unsaved; a formula's result alone is not.
    bool hasUnsavedEntries() const;
    // What every row shows is now stored.
    void acceptValues();

    // What a person does: the value changes, the row is marked (a beep when abnormal), the
    // formulas of the document are computed again and the change is announced. A locked row
    // takes nothing. False when nothing changed.
    bool editValue(int row, const QString &text);
    bool clearValue(int row) { return editValue(row, QString()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A value changed by a person (typing, a choice from the list, clearing); never for a
    // value written from code or computed by a formula.
    void valueEdited(int row);
    // A person's change left the value abnormal.
    void abnormalValueEntered(int row);

private:
    struct Block
    {
        Document document;
        QList<ResultCell> cells;
        QStringList values;
        QList<std::optional<QString>> saved; // as stored; none without a stored row
        QList<bool> marked;
        QList<int> rows;
        QHash<int, int> indexOfFieldNo;
    };
    struct RowEntry
    {
        int block = -1;
        int field = -1;
    };

    int fieldNo(const Block &b, int field) const;
    // Marks a field by a value; true when it is abnormal now.
    bool mark(Block &b, int field, const QString &value);
    // Computes every formula of a block again and marks the formula rows by their results.
    void recalculate(int block);
    void rowChanged(int row);
    QString columnText(const Block &b, int field, Content content) const;

    QList<Column> m_columns;
    QList<RowEntry> m_rows;
    QList<Block> m_blocks;
    bool m_emptyMarked = true;
};

} // namespace orvane
