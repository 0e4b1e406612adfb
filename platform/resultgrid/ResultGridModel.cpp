// The result grid's rows, values, formulas and marks.
#include "ResultGridModel.h"

#include "masters/CatalogueNumbers.h"
#include "masters/FormulaEvaluator.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace orvane {

namespace {

// The evaluator counts an empty field as 0. In result entry a formula over a field nobody has
// entered gives no value, so an empty field goes in as a text that is no number.
const QString EmptyInput = QStringLiteral("(empty)");

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// The document holds its own copy of the field list, so a field added to the test afterwards does
// not appear in the grid until the document is appended again.
ResultGridModel::Document ResultGridModel::Document::of(const clsTest &test, qint32 documentId)
{
    Document d;
    d.documentId = documentId;
    d.testId = test.Testid;
    d.testName = test.TestName;
    d.testType = test.TestType;
    d.printFormat = test.PrintFormat;
    d.fields = test.Fields;
    return d;
}

ResultGridModel::ResultGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultGridModel::setColumns(const QList<Column> &columns)
{
    // The rows stay as they are, but the reset makes an attached view drop its current cell and
    // selection, so columns are best set before a cell is activated.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int ResultGridModel::valueColumn() const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).content == Content::Value)
            return c;
    return -1;
}

// Rows and blocks go together, since each row entry points into the blocks by index and would
// point at nothing without them.
void ResultGridModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_blocks.clear();
    endResetModel();
}

void ResultGridModel::appendBlankRow()
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // A default entry has block -1, which is what isFieldRow and data() test for. The row belongs
    // to no document, and a document appended later simply starts below it.
    m_rows.append(RowEntry{});
    endInsertRows();
}

// Builds the block aside with parallel lists, where index i stands for the same field in cells,
// values, saved, marked and rows. With 4 rows already present, a document of 3 fields gets rows 4
// to 6. Those row numbers are stored for good, so rows may only be added at the end or cleared
// altogether.
int ResultGridModel::appendDocument(const Document &document)
{
    Block b;
    b.document = document;
    const int count = int(document.fields.size());
    const int first = int(m_rows.size());
    const int block = int(m_blocks.size());
    for (int i = 0; i < count; ++i) {
        const clsField &f = document.fields.at(i);
        b.cells.append(ResultCell::forField(f));
        b.values.append(f.DefaultValue);
        b.saved.append(std::nullopt);
        b.marked.append(false);
        b.rows.append(first + i);
        // When two fields have the same number, the later one replaces the earlier here, so a
        // lookup by number finds the last of them.
        b.indexOfFieldNo.insert(fieldNo(b, i), i);
    }
    // Qt does not accept an insertion whose last row lies before its first, so a document without
    // fields skips the notices. It still gets a block and a block number.
    if (count > 0)
        beginInsertRows({}, first, first + count - 1);
    m_blocks.append(std::move(b));
    for (int i = 0; i < count; ++i)
        m_rows.append(RowEntry{block, i});
    if (count > 0)
        endInsertRows();
    // This has to come after endInsertRows, because it may emit dataChanged for rows that the
    // views must know by then. It marks formula rows only; a default value in another row starts
    // unmarked.
    recalculate(block);
    return block;
}

void ResultGridModel::setTest(const clsTest &test, qint32 documentId)
{
    // Clearing first makes the new block start at row 0, with block number 0.
    clear();
    appendDocument(Document::of(test, documentId));
}

int ResultGridModel::rowOfField(int block, int no) const
{
    if (block < 0 || block >= m_blocks.size())
        return -1;
    const Block &b = m_blocks.at(block);
    const auto it = b.indexOfFieldNo.constFind(no);
    return it == b.indexOfFieldNo.constEnd() ? -1 : b.rows.at(*it);
}

bool ResultGridModel::isFieldRow(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).block >= 0;
}

int ResultGridModel::blockOf(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).block : -1;
}

// The pointer leads into the model's own field list, so it must not be kept beyond clear() or
// setTest().
const clsField *ResultGridModel::fieldAt(int row) const
{
    if (!isFieldRow(row))
        return nullptr;
    const RowEntry &e = m_rows.at(row);
    return &m_blocks.at(e.block).document.fields.at(e.field);
}

int ResultGridModel::fieldNo(const Block &b, int field) const
{
    const qint32 stored = b.document.fields.at(field).Fieldno;
    // A number of 0 or below counts as none: the third field of a document then has number 3. The
    // result is at least 1, which recalculate relies on when it subtracts 1 to get an index.
    return stored > 0 ? stored : field + 1;
}

int ResultGridModel::fieldNoAt(int row) const
{
    if (!isFieldRow(row))
        return 0;
    const RowEntry &e = m_rows.at(row);
    return fieldNo(m_blocks.at(e.block), e.field);
}

ResultCell ResultGridModel::cellAt(int row) const
{
    if (!isFieldRow(row))
        return {};
    const RowEntry &e = m_rows.at(row);
    return m_blocks.at(e.block).cells.at(e.field);
}

bool ResultGridModel::carriesFormula(int row) const
{
    if (!isFieldRow(row))
        return false;
    const RowEntry &e = m_rows.at(row);
    return m_blocks.at(e.block).cells.at(e.field).carriesFormula();
}

QString ResultGridModel::valueText(int row) const
{
    if (!isFieldRow(row))
        return {};
    const RowEntry &e = m_rows.at(row);
    return m_blocks.at(e.block).values.at(e.field);
}

bool ResultGridModel::isMarked(int row) const
{
    if (!isFieldRow(row))
        return false;
    const RowEntry &e = m_rows.at(row);
    return m_blocks.at(e.block).marked.at(e.field);
}

// The mark is a state that carries over: a value rated Unchanged keeps the mark the field already
// had, and the return value is then that older mark. With empty values exempted, blank text
// removes the mark before the limits are looked at.
bool ResultGridModel::mark(Block &b, int field, const QString &value)
{
    const clsField &f = b.document.fields.at(field);
    if (!m_emptyMarked && value.trimmed().isEmpty()) {
        b.marked[field] = false;
        return false;
    }
    switch (ResultCell::marking(value, f.MinValue, f.MaxValue)) {
    case ResultCell::Marking::Unchanged:
        break;
    case ResultCell::Marking::Normal:
        b.marked[field] = false;
        break;
    case ResultCell::Marking::Abnormal:
        b.marked[field] = true;
        break;
    }
    return b.marked.at(field);
}

// Hands the evaluator one cell for each field number, then writes the results back into the
// formula rows. Callers store the new value first, since the inputs are read from the block's
// values.
void ResultGridModel::recalculate(int block)
{
    Block &b = m_blocks[block];
    int highest = 0;
    for (int i = 0; i < b.cells.size(); ++i)
        highest = std::max(highest, fieldNo(b, i));
    bool anyFormula = false;
    // The list is as long as the highest field number, not the number of fields. Fields numbered
    // 1, 2 and 5 give five cells, where 3 and 4 belong to no field and stay at the text that is no
    // number, so a formula over them gives no value.
    QList<FormulaCell> cells(highest, FormulaCell{false, EmptyInput});
    for (int i = 0; i < b.cells.size(); ++i) {
        FormulaCell &c = cells[fieldNo(b, i) - 1];
        if (b.cells.at(i).carriesFormula()) {
            c = {true, b.cells.at(i).formula};
            anyFormula = true;
        } else {
            const QString &v = b.values.at(i);
            c = {false, v.trimmed().isEmpty() ? EmptyInput : v};
        }
    }
    // Without a formula nothing in the block depends on another value, so the evaluator is not
    // needed.
    if (!anyFormula)
        return;
    const FormulaEvaluator evaluator(cells);
    for (int i = 0; i < b.cells.size(); ++i) {
        if (!b.cells.at(i).carriesFormula())
            continue;
        const QString text = evaluator.formulaText(fieldNo(b, i));
        // The old mark is taken before mark() overwrites it. The row is redrawn when either the
        // text or the mark differs, as a result can keep its text and still change its mark.
        const bool wasMarked = b.marked.at(i);
        const bool changed = text != b.values.at(i);
        b.values[i] = text;
        mark(b, i, text);
        if (changed || wasMarked != b.marked.at(i))
            rowChanged(b.rows.at(i));
    }
}

void ResultGridModel::rowChanged(int row)
{
    // Without columns there is no valid index to name in the notice.
    if (m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// The row's own mark stays as it was; only the formula rows of its document are marked again.
// Views are still told to redraw, while valueEdited and abnormalValueEntered stay silent.
void ResultGridModel::setValueText(int row, const QString &text)
{
    if (!isFieldRow(row) || carriesFormula(row))
        return;
    const RowEntry e = m_rows.at(row);
    Block &b = m_blocks[e.block];
    if (b.values.at(e.field) == text)
        return;
    b.values[e.field] = text;
    rowChanged(row);
    recalculate(e.block);
}

void ResultGridModel::setStoredValues(int block, const QMap<int, QString> &valueByFieldNo)
{
    if (block < 0 || block >= m_blocks.size())
        return;
    Block &b = m_blocks[block];
    for (auto it = valueByFieldNo.constBegin(); it != valueByFieldNo.constEnd(); ++it) {
        const auto at = b.indexOfFieldNo.constFind(it.key());
        if (at == b.indexOfFieldNo.constEnd())
            continue; // a result of a field the test no longer has
        const int i = *at;
        // The stored text is kept for a formula row too, before the row is skipped. That lets
        // isUnsaved compare the stored result with the computed one: 12 stored and 13 computed
        // counts as unsaved.
        b.saved[i] = it.value();
        if (b.cells.at(i).carriesFormula())
            continue; // shows what its formula computes
        b.values[i] = it.value();
        mark(b, i, it.value());
        rowChanged(b.rows.at(i));
    }
    // Once, after all values are in, so that no formula is computed from a mix of old and stored
    // values.
    recalculate(block);
}

bool ResultGridModel::isUnsaved(int row) const
{
    if (!isFieldRow(row))
        return false;
    const RowEntry e = m_rows.at(row);
    const Block &b = m_blocks.at(e.block);
    const std::optional<QString> &saved = b.saved.at(e.field);
    // With a stored value, any difference in the text counts, so 5 and 5.0 differ. Without one, a
    // default of 0 is unsaved and an empty text is not.
    return saved ? *saved != b.values.at(e.field) : !b.values.at(e.field).isEmpty();
}

QList<int> ResultGridModel::unsavedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_rows.size(); ++row)
        if (isUnsaved(row))
            rows.append(row);
    return rows;
}

bool ResultGridModel::hasUnsavedEntries() const
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (isUnsaved(row) && !carriesFormula(row))
            return true;
    return false;
}

void ResultGridModel::acceptValues()
{
    // Empty values are recorded as well, so afterwards every field has a stored text to compare
    // with. Formula rows take their computed result as stored.
    for (Block &b : m_blocks)
        for (int i = 0; i < b.values.size(); ++i)
            b.saved[i] = b.values.at(i);
}

// The order matters: the value and its mark are set, then the formulas are computed, and only then
// do the signals go out, so a receiver reads results that already fit the new value. The abnormal
// signal comes before valueEdited.
bool ResultGridModel::editValue(int row, const QString &text)
{
    if (!isFieldRow(row))
        return false;
    const RowEntry e = m_rows.at(row);
    Block &b = m_blocks[e.block];
    // Text equal to the present value ends here, so closing an editor without a change causes no
    // beep and no notice.
    if (b.cells.at(e.field).locked || b.values.at(e.field) == text)
        return false;
    b.values[e.field] = text;
    const bool abnormal = mark(b, e.field, text);
    rowChanged(row);
    recalculate(e.block);
    if (abnormal)
        emit abnormalValueEntered(row);
    emit valueEdited(row);
    return true;
}

int ResultGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows below a cell, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ResultGridModel::columnText(const Block &b, int field, Content content) const
{
    const clsField &f = b.document.fields.at(field);
    switch (content) {
    case Content::None:
        return {};
    case Content::FieldName:
        return f.FieldName;
    case Content::Value:
        return b.values.at(field);
    case Content::NormalValues:
        return f.NormalValues;
    case Content::Compulsory:
        return booleanText(f.Compulsory);
    case Content::MinValue:
        return CatalogueNumbers::generalText(f.MinValue);
    case Content::MaxValue:
        return CatalogueNumbers::generalText(f.MaxValue);
    case Content::FieldType:
        return QString::number(f.FieldType);
    case Content::TestName:
        return b.document.testName;
    case Content::TestId:
        return QString::number(b.document.testId);
    case Content::DocumentId:
        return QString::number(b.document.documentId);
    case Content::FieldNo:
        return QString::number(fieldNo(b, field));
    case Content::TestType:
        return b.document.testType;
    case Content::PrintFormat:
        return b.document.printFormat;
    case Content::Unit:
        return f.Unit;
    }
    // Reached only by a content value outside the enumeration.
    return {};
}

QVariant ResultGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const RowEntry &e = m_rows.at(index.row());
    // A blank row answers with an empty text and has no value for the other roles, so no mark,
    // colour or cell kind applies to it.
    if (e.block < 0)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(QString()) : QVariant();
    const Block &b = m_blocks.at(e.block);
    const Content content = m_columns.at(index.column()).content;
    const bool value = content == Content::Value;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return columnText(b, e.field, content);
    case Qt::ForegroundRole:
        if (value && b.marked.at(e.field))
            return QColor(255, 0, 0);
        // An invalid value leaves the colour to the view; the font and background cases below work
        // the same way.
        return {};
    case Qt::FontRole:
        if (value && b.marked.at(e.field)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        if (value && b.cells.at(e.field).locked)
            return QGuiApplication::palette().color(QPalette::ToolTipBase);
        return {};
    case Qt::TextAlignmentRole:
        if (value)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    // The delegate asks for these three by the role names of ResultGridRows. Both enumerations
    // count up from Qt::UserRole + 1 in the same order, and they must stay in step for the editors
    // to get the right answers.
    case CellKindRole:
        return value ? QVariant(int(b.cells.at(e.field).kind)) : QVariant();
    case ItemsRole:
        return value ? QVariant(b.cells.at(e.field).items) : QVariant();
    case MaxLengthRole:
        return value ? QVariant(b.cells.at(e.field).maxLength) : QVariant();
    default:
        return {};
    }
}

bool ResultGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() >= m_columns.size() ||
        m_columns.at(index.column()).content != Content::Value)
        return false;
    // The row is checked in editValue, which also sends dataChanged. False comes back for a locked
    // row and for text that changes nothing.
    return editValue(index.row(), value.toString());
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Blank rows and locked cells can be selected but do not open an editor.
    if (index.column() < m_columns.size() && m_columns.at(index.column()).content == Content::Value &&
        isFieldRow(index.row()) && !cellAt(index.row()).locked)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).heading;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

} // namespace orvane
