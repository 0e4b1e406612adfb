// A layout being edited: every change is an undoable step, and the file is written through the writer.
#pragma once

#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUndoStack>

#include <functional>

namespace orvane {

// A band of the layout; `group` is the group's index for group headers and footers.
struct ReportBandId
{
    ReportBand::Kind kind = ReportBand::Kind::Detail;
    int group = -1;
    bool operator==(const ReportBandId &) const = default;
};

struct ReportItemId
{
    ReportBandId band;
    int index = -1;
    bool operator==(const ReportItemId &) const = default;
};

// What the property table shows: the report with its page, a band, a group or an item.
struct ReportPropertyTarget
{
    enum class Kind { Report, Band, Group, Item };
    Kind kind = Kind::Report;
    ReportBandId band;
    int group = -1;
    int index = -1;
};

struct ReportProperty
{
    // The element it belongs to: "report", "font", "page", "labels", "group", a band's or an item's tag,
    // "when 1" ... for the looks of an item.
    QString section;
    QString name;  // the attribute's name in the file ("text": the content of a text)
    QString value; // as the file spells it; empty when not written
    bool operator==(const ReportProperty &) const = default;
};

class ReportLayoutEditor : public QObject
{
    Q_OBJECT
public:
    explicit ReportLayoutEditor(QObject *parent = nullptr);

    // A report of nothing yet: an A4 page with a page header, a detail and a page footer.
    static ReportLayout newLayout();

    // Starts over on a layout (New, Open): the history is cleared and nothing counts as changed.
    void reset(ReportLayout layout, const QString &fileName);
    const ReportLayout &layout() const { return m_layout; }
    const QString &fileName() const { return m_fileName; }
    // Where pictures named by file are found: the file's folder, or the report folder of a new one.
    QString folder() const;
    void setFolder(const QString &folder) { m_folder = folder; }
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }

    // Written through a temporary file; on success the layout counts as saved under that name.
    ReportError save(const QString &path);

    // Bands in the order they print (label sheets: page header, the label, page footer).
    static QList<ReportBandId> printedBands(const ReportLayout &layout);
    static ReportBand *band(ReportLayout &layout, ReportBandId id);
    static const ReportBand *band(const ReportLayout &layout, ReportBandId id);
    static QString bandCaption(const ReportLayout &layout, ReportBandId id);
    const ReportItem *item(ReportItemId id) const;

    // The edits. Each is one step of the history; a refused one changes nothing and says why.
    ReportItemId addItem(ReportBandId band, ReportItem item);
    void moveItems(const QList<ReportItemId> &items, QPointF delta);
    // Moves one item into another band (or its own) at a position of that band.
    ReportItemId moveItemTo(ReportItemId item, ReportBandId band, QPointF topLeft);
    void setItemRect(ReportItemId item, QRectF rect);
    void deleteItems(QList<ReportItemId> items);
    // Edges: Qt::AlignLeft, AlignRight, AlignTop, AlignBottom; all items line up with the first.
    void alignItems(const QList<ReportItemId> &items, Qt::Alignment edge);
    void setBandHeight(ReportBandId band, qreal points);
    // A new innermost group with an empty header and footer.
    int addGroup(const QString &column);
    void removeGroup(int index);

    QList<ReportProperty> properties(const ReportPropertyTarget &target) const;
    ReportError setProperty(const ReportPropertyTarget &target, const QString &section, const QString &name,
                            const QString &value);

    // One step made of any change of the layout; a change that alters nothing is not recorded.
    void change(const QString &text, const std::function<void(ReportLayout &)> &edit);
    // Replaces the layout as one step (a property read back from the file's form).
    void replace(const QString &text, ReportLayout layout);
    // The history sets the layout back and forth.
    void restore(const ReportLayout &layout);

signals:
    void changed();

private:
    ReportLayout m_layout;
    QString m_fileName;
    QString m_folder;
    QUndoStack m_undo;
};

} // namespace orvane
