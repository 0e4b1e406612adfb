// The design page: band areas with captions, items drawn as they print with their sources in braces.
#include "platform/report_designer/ReportDesignView.h"

#include "platform/report/ReportLayoutWriter.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

#include <cmath>

namespace orvane {

namespace {

// Shows a report layout as a page of bands and turns mouse, keyboard and drop input into edits of
// it. The scene is only a picture of the layout: rebuild fills it from the editor, and the
// elements and band edges tell the view what a drag did. The view passes that to the editor, whose
// changed signal runs rebuild again. Since rebuild deletes the old elements, code that edits has
// to hold on to item ids, not element pointers. m_band and m_bandSelected keep the chosen band,
// and m_rebuilding mutes the scene's selection signal while elements are replaced or reselected.
constexpr qreal captionHeight = 14; // points, between the bands
constexpr qreal handleSize = 5;     // points: the corner that resizes an item, the edge that sizes a band
constexpr qreal snapStep = 72.0 / 25.4 / 2; // half a millimetre: what the mouse places, moves and sizes to

// Rounds to the nearest multiple of the step of about 1.417 points: 10 points are 7.06 steps and
// become 7, or 9.92 points.
qreal snapped(qreal v)
{
    return std::round(v / snapStep) * snapStep;
}

QPointF snapped(QPointF p)
{
    return {snapped(p.x()), snapped(p.y())};
}

// Text drawn in scene units of points, whatever the screen's resolution.
QFont sceneFont(QFont f, const QPainter *painter)
{
    // The painter turns points into pixels by the device's resolution, and this undoes it: at 96
    // dpi a 10 point font is set to 7.5, which comes out 10 scene units high. A font sized in
    // pixels reports -1 and is treated as 1 point.
    const qreal dpi = painter->device() ? painter->device()->logicalDpiY() : 96;
    f.setPointSizeF(std::max<qreal>(1, f.pointSizeF()) * 72.0 / dpi);
    return f;
}

// Builds the label that stands for an item's value on the design page; literal text is shown as it
// is.
QString sourceText(const ReportLayout &layout, const ReportItem &it)
{
    // Table 1 goes without a prefix. Another table shows its name, or its number when it has none:
    // column b of unnamed table 2 with the further column c gives 2.b,c.
    auto column = [&] {
        QStringList cols{it.column};
        cols << it.moreColumns;
        QString table;
        if (it.table != 1) {
            table = QString::number(it.table);
            for (const ReportTableInfo &t : layout.tables)
                if (t.number == it.table && !t.name.isEmpty())
                    table = t.name;
            table += u'.';
        }
        return table + cols.join(u',');
    };
    switch (it.source) {
    case ReportItem::Source::Literal:
        return it.text;
    case ReportItem::Source::Column:
        return QStringLiteral("{%1}").arg(column());
    case ReportItem::Source::Formula:
        return QStringLiteral("{@%1}").arg(it.name);
    case ReportItem::Source::Parameter:
        return QStringLiteral("{?%1}").arg(it.name);
    case ReportItem::Source::Special: {
        // Indexed by the enum's value, so the order and number of names have to follow
        // ReportItem::Special.
        static const char *names[] = {"Page N",     "Page Count", "Page N of M",  "Print Date",
                                      "Print Time", "Title",      "Record Number"};
        const QString kind = QString::fromLatin1(names[int(it.special)]);
        return it.text.isEmpty() ? QStringLiteral("{%1}").arg(kind)
                                 : QStringLiteral("{%1: %2}").arg(kind, it.text);
    }
    case ReportItem::Source::Total:
        return it.function == ReportItem::Function::Sum ? QStringLiteral("{Sum(%1)}").arg(it.column)
                                                        : QStringLiteral("{Count}");
    }
    return {};
}

// One item of a band on the page, drawn from its own copy of the item. pos() starts at the band's
// origin and m_rect is in band coordinates, so a move changes pos() and a resize changes m_rect.
// The layout learns of either only when the mouse is released and the view is called.
class DesignElement : public QGraphicsItem
{
public:
    DesignElement(ReportDesignView *view, ReportItemId id, const ReportItem &item, QString label)
        : m_view(view), m_id(id), m_item(item), m_label(std::move(label)), m_rect(item.rect)
    {
        setFlags(ItemIsSelectable | ItemIsMovable | ItemIsFocusable | ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
        setToolTip(m_label);
    }

    ReportItemId id() const { return m_id; }
    QPointF startPos() const { return m_start; }
    void setStartPos(QPointF p) { m_start = p; }
    // The item's rectangle in its band (a line from its first to its second point).
    QRectF modelRect() const { return m_rect.translated(pos() - m_start); }

    // Tight, so that a drag around the item selects it; with its handle while selected.
    QRectF boundingRect() const override
    {
        // Half the pen lies outside the rectangle, so a 4 point pen needs a margin of 2. The
        // rectangle is normalized because a line may run to the left or upwards.
        const qreal m = std::max<qreal>(0.5, m_item.kind == ReportItem::Kind::Text ? 0 : m_item.penWidth / 2);
        QRectF b = m_rect.normalized().adjusted(-m, -m, m, m);
        if (isSelected())
            b |= QRectF(corner() - QPointF(handleSize, handleSize), QSizeF(2 * handleSize, 2 * handleSize));
        return b;
    }

    // The item itself, and while selected its corner handle: a drag around it selects it.
    QPainterPath shape() const override
    {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill); // where the handle overlaps the item, both count
        // The half point on each side gives a horizontal line, whose rectangle has no height, an
        // area that can be clicked.
        path.addRect(m_rect.normalized().adjusted(-0.5, -0.5, 0.5, 0.5));
        if (isSelected())
            path.addRect(
                QRectF(corner() - QPointF(handleSize, handleSize), QSizeF(2 * handleSize, 2 * handleSize)));
        return path;
    }

    // A press at the corner of the selected item resizes it rather than the band below.
    bool atCorner(QPointF scenePos) const
    {
        return isSelected() && QLineF(mapFromScene(scenePos), corner()).length() <= handleSize;
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF r = m_rect.normalized();
        switch (m_item.kind) {
        case ReportItem::Kind::Line:
            // A width of zero would make a pen one pixel wide at any zoom, so thin lines are drawn
            // at 0.3 points at least.
            p->setPen(QPen(m_item.color, std::max<qreal>(m_item.penWidth, 0.3)));
            // Uses m_rect and not the normalized r, which would turn a line rising from (0,10) to
            // (20,0) into a falling one.
            p->drawLine(m_rect.topLeft(), m_rect.bottomRight());
            break;
        case ReportItem::Kind::Box:
            p->setPen(QPen(m_item.color, std::max<qreal>(m_item.penWidth, 0.3)));
            p->setBrush(m_item.fill.isValid() ? QBrush(m_item.fill) : Qt::NoBrush);
            p->drawRect(r);
            break;
        case ReportItem::Kind::Picture:
            if (!m_item.image.isNull()) {
                p->drawImage(r, m_item.image);
            } else {
                p->setPen(QPen(Qt::darkGray, 0.5, Qt::DashLine));
                p->drawRect(r);
                p->setFont(sceneFont(m_item.font, p));
                p->drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Picture %1").arg(m_label));
            }
            break;
        case ReportItem::Kind::Barcode: {
            p->setPen(Qt::NoPen);
            p->setBrush(m_item.color);
            const qreal barsHeight = m_item.showText ? r.height() * 0.7 : r.height();
            // The bars are a pattern that encodes nothing. They stand 3 points apart, and their
            // width follows the parity of the whole part of x: 0 gives 0.8, 3 gives 1.5, 6 gives
            // 0.8.
            for (qreal x = r.left(); x < r.right() - 1; x += 3)
                p->drawRect(QRectF(x, r.top(), (int(x) % 2) ? 1.5 : 0.8, barsHeight));
            if (m_item.showText) {
                p->setPen(m_item.color);
                p->setFont(sceneFont(m_item.font, p));
                p->drawText(QRectF(r.left(), r.top() + barsHeight, r.width(), r.height() - barsHeight),
                            Qt::AlignCenter, m_label);
            }
            break;
        }
        case ReportItem::Kind::RichText:
            // Its value comes at print time: the box it starts in, with a sample of its formatting.
            p->setPen(QPen(QColor(0, 70, 160), 0, Qt::DashLine));
            p->setBrush(QColor(235, 241, 250));
            p->drawRect(r);
            p->setFont(sceneFont(m_item.font, p));
            p->drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                        QStringLiteral("%1 (rich text)").arg(m_label));
            break;
        case ReportItem::Kind::Text:
            // Literal text has its own colour; the blue tells that the label names a source and is
            // not the text that will be printed.
            p->setPen(m_item.source == ReportItem::Source::Literal ? m_item.color : QColor(0, 70, 160));
            p->setFont(sceneFont(m_item.font, p));
            p->drawText(r, int(m_item.align) | (m_item.wrap ? Qt::TextWordWrap : 0), m_label);
            // The dotted frame keeps an item visible when its label is empty.
            p->setPen(QPen(QColor(170, 170, 200), 0, Qt::DotLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            break;
        }
        if (isSelected()) {
            p->setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            p->setBrush(QColor(0, 120, 215));
            p->setPen(Qt::NoPen);
            const QPointF c = m_item.kind == ReportItem::Kind::Line ? m_rect.bottomRight() : r.bottomRight();
            // The square reaches 2.5 points to each side of the corner, while the mouse catches it
            // within 5 points, so it is easier to hit than it looks.
            p->drawRect(QRectF(c - QPointF(handleSize / 2, handleSize / 2), QSizeF(handleSize, handleSize)));
        }
    }

protected:
    // The point that a resize moves. For a line it is the second point, even where that lies above
    // or to the left of the first.
    QPointF corner() const
    {
        return m_item.kind == ReportItem::Kind::Line ? m_rect.bottomRight()
                                                     : m_rect.normalized().bottomRight();
    }

    // The selected item lies over its neighbours, so its handle can be taken where they overlap.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        // boundingRect() grows by the handle when the item is selected, and the scene has to hear
        // of that before the state changes, or its index and repainting would go by the old
        // bounds.
        if (change == ItemSelectedChange)
            prepareGeometryChange();
        // 1.5 stays below the 2 of the band edges, which is why BandEdge has to look for a handle
        // under the pointer itself.
        if (change == ItemSelectedHasChanged)
            setZValue(value.toBool() ? 1.5 : 1);
        return QGraphicsItem::itemChange(change, value);
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        const bool atCorner = QLineF(e->pos(), corner()).length() <= handleSize;
        setCursor(atCorner ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        // Called before the press changes the selection. With nothing selected the band is chosen
        // for a moment, until selecting this item clears m_bandSelected through the scene's
        // signal.
        m_view->bandClicked(m_id.band);
        // Taking the press here instead of in the base class keeps the drag from moving the item.
        // Only this item stays selected, so a resize never concerns several.
        if (e->button() == Qt::LeftButton && QLineF(e->pos(), corner()).length() <= handleSize) {
            m_resizing = true;
            scene()->clearSelection();
            setSelected(true);
            e->accept();
            return;
        }
        QGraphicsItem::mousePressEvent(e);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (!m_resizing) {
            QGraphicsItem::mouseMoveEvent(e);
            return;
        }
        prepareGeometryChange();
        QPointF to = e->pos();
        // Other items keep at least 1 point of width and height: with the left edge at 20, a
        // pointer at 5 puts the right edge at 21. A line may turn in any direction.
        if (m_item.kind != ReportItem::Kind::Line) {
            to.setX(std::max(to.x(), m_rect.left() + 1));
            to.setY(std::max(to.y(), m_rect.top() + 1));
        }
        m_rect.setBottomRight(to);
        update();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (m_resizing) {
            m_resizing = false;
            // The call can lead to a rebuild that deletes this element, so the flag is reset
            // before it and no member is used after it.
            m_view->itemResized(m_id, m_rect);
            return;
        }
        QGraphicsItem::mouseReleaseEvent(e);
        // Also reached after a plain click; itemsMoved then finds no element away from its start
        // and returns.
        m_view->itemsMoved();
    }

private:
    ReportDesignView *m_view;
    ReportItemId m_id;
    ReportItem m_item;
    QString m_label;
    QRectF m_rect; // in the band's coordinates while pos() is the band's origin
    // The band's origin as rebuild set it; pos() less this is the distance dragged so far.
    QPointF m_start;
    bool m_resizing = false;
};

// The lower edge of a band: dragged, it sets the band's height.
class BandEdge : public QGraphicsRectItem
{
public:
    // The strip is centred on the band's lower edge: an area from 100 to 160 gets a strip from
    // 157.5 to 162.5. The area's top is kept because the new height is measured from it.
    BandEdge(ReportDesignView *view, ReportBandId band, QRectF area)
        : QGraphicsRectItem(area.left(), area.bottom() - handleSize / 2, area.width(), handleSize),
          m_view(view), m_band(band), m_top(area.top())
    {
        setPen(Qt::NoPen);
        setBrush(Qt::transparent);
        setCursor(Qt::SizeVerCursor);
        // Above the items that reach the band's bottom.
        setZValue(2);
        setToolTip(QStringLiteral("Drag to change the height of the band"));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        // The edge lies above a selected item, so it would take a press meant for the item's
        // handle. Ignoring the event passes it on to the items beneath; without this, an item
        // reaching the band's bottom could hardly be resized.
        for (QGraphicsItem *g : scene()->items(e->scenePos()))
            if (auto *element = dynamic_cast<DesignElement *>(g);
                element && element->atCorner(e->scenePos())) {
                e->ignore();
                return;
            }
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        // The rectangle is already in scene coordinates, so the position is just the offset: with
        // the strip's centre at 160 and the pointer at 180 it is 20. The band itself keeps its
        // height during the drag.
        setPos(0, std::max(m_top, e->scenePos().y()) - (rect().center().y()));
        setBrush(QColor(0, 120, 215, 90));
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override
    {
        // With the band's top at 100, a release at 180 gives a height of 80, and one above the top
        // gives 0.
        m_view->bandDragged(m_band, std::max<qreal>(0, e->scenePos().y() - m_top));
    }

private:
    ReportDesignView *m_view;
    ReportBandId m_band;
    qreal m_top;
};

// The caption strip above a band and the band's own area: clicked, they select the band.
class BandArea : public QGraphicsRectItem
{
public:
    BandArea(ReportDesignView *view, ReportBandId band, QRectF rect)
        : QGraphicsRectItem(rect), m_view(view), m_band(band)
    {
        // Above the white sheet at -3, below the guide lines at -1 and the items at 1, so an item
        // gets the press before its band does.
        setZValue(-2);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        // Has to come first, as bandClicked selects the band only when no item is selected.
        scene()->clearSelection();
        m_view->bandClicked(m_band);
        // Left to the view, so a drag from here selects the items it spans.
        e->ignore();
    }

private:
    ReportDesignView *m_view;
    ReportBandId m_band;
};

} // namespace

ReportDesignView::ReportDesignView(ReportLayoutEditor *editor, QWidget *parent)
    : QGraphicsView(parent), m_editor(editor), m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("ReportDesignView"));
    setScene(m_scene);
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    // The rubber band takes only items whose shape lies wholly inside it, so the shape of
    // DesignElement has to stay tight.
    setRubberBandSelectionMode(Qt::ContainsItemShape);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QColor(128, 128, 128));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
    // Actual size: scene units are points.
    scale(logicalDpiX() / 72.0, logicalDpiY() / 72.0);
    connect(m_editor, &ReportLayoutEditor::changed, this, &ReportDesignView::rebuild);
    // Selected items and a selected band exclude each other. While m_rebuilding is set the single
    // changes go unreported, and selectItems sends one signal at its end.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (m_rebuilding)
            return;
        if (!m_scene->selectedItems().isEmpty())
            m_bandSelected = false;
        emit selectionChanged();
    });
    rebuild();
}

ReportDesignView::~ReportDesignView()
{
    // The scene's items go after the rest of the designer: their selection is nobody's news then.
    m_scene->blockSignals(true);
    disconnect(m_editor, nullptr, this, nullptr);
}

// An empty tag means no tool; otherwise the next left press in the view places an item of that
// kind.
void ReportDesignView::setTool(const QString &tag)
{
    m_tool = tag;
    viewport()->setCursor(tag.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
}

QList<ReportItemId> ReportDesignView::selectedItems() const
{
    // Selected elements share one z value, so ascending order is the order in which rebuild added
    // them: band by band, then by index.
    QList<ReportItemId> out;
    // In the order they were drawn: the first is the one alignment follows.
    for (QGraphicsItem *g : m_scene->items(Qt::AscendingOrder))
        if (g->isSelected())
            if (auto *e = dynamic_cast<DesignElement *>(g))
                out << e->id();
    return out;
}

// Ids without an element are passed over. An empty list clears the items but leaves the band
// selection alone, and the signal is sent even when nothing changed.
void ReportDesignView::selectItems(const QList<ReportItemId> &items)
{
    m_rebuilding = true;
    m_scene->clearSelection();
    for (QGraphicsItem *g : m_scene->items())
        if (auto *e = dynamic_cast<DesignElement *>(g); e && items.contains(e->id()))
            e->setSelected(true);
    if (!items.isEmpty()) {
        m_band = items.first().band;
        m_bandSelected = false;
    }
    m_rebuilding = false;
    emit selectionChanged();
}

// Finds the band at a height on the page; x is not tested, so a point beside the band counts too.
// The output values are set only when the result is true.
bool ReportDesignView::bandAt(QPointF scenePos, ReportBandId *band, QPointF *inBand) const
{
    for (const BandPlace &b : m_bands) {
        // The caption above a band counts as the band's top.
        const QRectF area = b.rect.adjusted(-b.rect.left(), -captionHeight, 10000, 0);
        // A band of no height can still be hit within 2 points below its top. With a band starting
        // at 100, a point at 92 lies in the caption and becomes y = 0 in the band.
        if (scenePos.y() >= area.top() && scenePos.y() <= std::max(area.bottom(), b.rect.top() + 2)) {
            *band = b.id;
            *inBand = QPointF(scenePos.x() - b.rect.left(), std::max<qreal>(0, scenePos.y() - b.rect.top()));
            return true;
        }
    }
    return false;
}

// A band that is not on the page gives (0, 0).
QPointF ReportDesignView::bandOrigin(ReportBandId band) const
{
    for (const BandPlace &b : m_bands)
        if (b.id == band)
            return b.rect.topLeft();
    return {};
}

// Makes a new item for a tool's tag. The source is a table number and a name; for a picture the
// name is the file. A tag without a branch here keeps the basic rectangle and the item's defaults.
ReportItem ReportDesignView::makeItem(const ReportLayout &layout, const QString &tag, QPointF topLeft,
                                      std::pair<int, QString> source)
{
    const qreal mm = 72.0 / 25.4;
    ReportItem it;
    it.font = layout.font;
    // 30 by 5 mm are about 85 by 14.2 points; several kinds replace this size below.
    it.rect = QRectF(topLeft, QSizeF(30 * mm, 5 * mm));
    const QString name = source.second;
    if (tag == u"text") {
        it.text = QStringLiteral("Text");
    } else if (tag == u"field") {
        it.source = ReportItem::Source::Column;
        // Table numbers run from 1 to 3, so a source with table 0 ends up on table 1.
        it.table = std::clamp(source.first, 1, 3);
        it.column = name.isEmpty() ? QStringLiteral("Column1") : name;
    } else if (tag == u"formula") {
        it.source = ReportItem::Source::Formula;
        it.name = name.isEmpty() ? QStringLiteral("Formula1") : name;
    } else if (tag == u"parameter") {
        it.source = ReportItem::Source::Parameter;
        it.name = name.isEmpty() ? QStringLiteral("Parameter1") : name;
    } else if (tag == u"special") {
        it.source = ReportItem::Source::Special;
        it.special = ReportItem::Special::PageNofM;
    } else if (tag == u"total") {
        it.source = ReportItem::Source::Total;
        // Without a column the total counts; with one it sums that column and shows two decimals.
        it.function = name.isEmpty() ? ReportItem::Function::Count : ReportItem::Function::Sum;
        it.column = name;
        it.format = name.isEmpty() ? QString() : QStringLiteral("0.00");
        it.align = Qt::AlignRight | Qt::AlignTop;
    } else if (tag == u"line") {
        it.kind = ReportItem::Kind::Line;
        it.rect = QRectF(topLeft, QSizeF(40 * mm, 0));
    } else if (tag == u"box") {
        it.kind = ReportItem::Kind::Box;
        it.rect.setSize(QSizeF(40 * mm, 10 * mm));
    } else if (tag == u"picture") {
        it.kind = ReportItem::Kind::Picture;
        it.text = name;
        // A file that cannot be read gives a null image, for which paint() draws a dashed frame
        // with the name.
        it.image = QImage(name);
        it.rect.setSize(QSizeF(25 * mm, 25 * mm));
    } else if (tag == u"richText") {
        // A formula chosen in the field list, or a column; a narration's formula when neither is.
        it.kind = ReportItem::Kind::RichText;
        // Table 0 marks the name as a formula, as in the text that dropEvent reads; table 2 with a
        // name gives that column of table 2.
        if (source.first == 0 || name.isEmpty()) {
            it.source = ReportItem::Source::Formula;
            it.name = name.isEmpty() ? QStringLiteral("Narration") : name;
        } else {
            it.source = ReportItem::Source::Column;
            it.table = std::clamp(source.first, 1, 3);
            it.column = name;
        }
        it.grow = true;
        it.wrap = true;
        it.rect.setSize(QSizeF(120 * mm, 20 * mm));
    } else if (tag == u"barcode") {
        it.kind = ReportItem::Kind::Barcode;
        it.source = ReportItem::Source::Column;
        it.table = std::clamp(source.first, 1, 3);
        it.column = name.isEmpty() ? QStringLiteral("labno") : name;
        it.rect.setSize(QSizeF(40 * mm, 12 * mm));
    }
    return it;
}

void ReportDesignView::place(const QString &tag, QPointF scenePos, std::pair<int, QString> source)
{
    ReportBandId band;
    QPointF at;
    if (!bandAt(scenePos, &band, &at))
        return;
    // The file is asked for only once the point is known to lie in a band. Without a chooser, or
    // with an empty answer, nothing is added.
    if (tag == u"picture") {
        const QString file = chooseImage ? chooseImage() : QString();
        if (file.isEmpty())
            return;
        source = {0, file};
    }
    const ReportItem it = makeItem(m_editor->layout(), tag, snapped(at), source);
    const ReportItemId id = m_editor->addItem(band, it);
    // Selected by id, since adding the item can run rebuild, which makes new elements.
    selectItems({id});
}

void ReportDesignView::rebuild()
{
    // Kept as ids because clear() deletes the elements. An id is a band and an index, so after a
    // removal it may name the item that moved up.
    const QList<ReportItemId> keep = selectedItems();
    m_rebuilding = true;
    m_scene->clear();
    m_bands.clear();
    const ReportLayout &l = m_editor->layout();
    QSizeF page = l.pageSize.size(QPageSize::Point);
    if (l.orientation == QPageLayout::Landscape)
        page.transpose();
    // With labels active the bands are as wide as one label. Otherwise they fill the page between
    // its margins, with at least 20 points left when the margins take up nearly all of it.
    const qreal contentWidth =
        l.labels.active() ? l.labels.width : std::max<qreal>(20, page.width() - l.leftMargin - l.rightMargin);

    qreal y = l.topMargin;
    const QList<ReportBandId> bands = ReportLayoutEditor::printedBands(l);
    QList<std::pair<ReportBandId, QRectF>> areas;
    // Stacks the bands, each below its caption: with a top margin of 36 and heights of 50 and 100,
    // the areas run from 50 to 100 and from 114 to 214.
    for (const ReportBandId &id : bands) {
        const ReportBand *b = ReportLayoutEditor::band(l, id);
        areas.append({id, QRectF(l.leftMargin, y + captionHeight, contentWidth, b->height)});
        y += captionHeight + b->height;
    }
    // The sheet is as high as its bands, captions and margins, not as the paper.
    const qreal pageHeight = y + l.bottomMargin;

    auto *sheet = m_scene->addRect(QRectF(0, 0, page.width(), pageHeight), QPen(Qt::black, 0), Qt::white);
    sheet->setZValue(-3);
    QPen guide(QColor(0, 150, 0), 0, Qt::DashLine);
    m_scene->addLine(l.leftMargin, 0, l.leftMargin, pageHeight, guide)->setZValue(-1);
    m_scene->addLine(page.width() - l.rightMargin, 0, page.width() - l.rightMargin, pageHeight, guide)
        ->setZValue(-1);
    m_scene->addLine(0, l.topMargin, page.width(), l.topMargin, guide)->setZValue(-1);
    m_scene->addLine(0, y, page.width(), y, guide)->setZValue(-1);

    QFont captionFont(QStringLiteral("DejaVu Sans"));
    // One pixel of font size is one scene unit here, so the caption fits its 14 point strip at any
    // screen resolution.
    captionFont.setPixelSize(8);
    for (const auto &[id, area] : areas) {
        const bool current = m_bandSelected && id == m_band;
        auto *caption =
            new BandArea(this, id, QRectF(0, area.top() - captionHeight, page.width(), captionHeight));
        caption->setPen(Qt::NoPen);
        caption->setBrush(current ? QColor(190, 210, 240) : QColor(225, 225, 225));
        m_scene->addItem(caption);
        auto *text = m_scene->addSimpleText(ReportLayoutEditor::bandCaption(l, id), captionFont);
        text->setPos(4, area.top() - captionHeight + 2);
        // Lets a press on the caption's text through to the strip below, which selects the band.
        text->setAcceptedMouseButtons(Qt::NoButton);
        auto *body = new BandArea(this, id, area);
        body->setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
        body->setBrush(Qt::NoBrush);
        m_scene->addItem(body);
        m_scene->addItem(new BandEdge(this, id, area));
        // Holds the area without its caption; bandAt adds the caption's height itself.
        m_bands << BandPlace{id, area};

        const ReportBand *b = ReportLayoutEditor::band(l, id);
        for (int i = 0; i < b->items.size(); ++i) {
            const ReportItem &it = b->items[i];
            QString label = sourceText(l, it);
            if (it.kind == ReportItem::Kind::Picture)
                label =
                    it.source == ReportItem::Source::Column ? QStringLiteral("{%1}").arg(it.column) : it.text;
            if (it.kind == ReportItem::Kind::Barcode)
                label = sourceText(l, it);
            auto *e = new DesignElement(this, {id, i}, it, label);
            // Position and start are set alike, so the element counts as not moved until it is
            // dragged.
            e->setPos(area.topLeft());
            e->setStartPos(area.topLeft());
            e->setZValue(1);
            m_scene->addItem(e);
        }
    }
    m_scene->setSceneRect(QRectF(-20, -20, page.width() + 40, pageHeight + 40));
    // selectItems sets and clears the flag on its own, then sends the one selection signal of the
    // whole rebuild.
    m_rebuilding = false;
    selectItems(keep);
}

// Turns a finished drag into one edit. A drag moves the selected elements together, and those
// whose position differs from their start are the ones to handle.
void ReportDesignView::itemsMoved()
{
    QList<DesignElement *> moved;
    for (QGraphicsItem *g : m_scene->selectedItems())
        if (auto *e = dynamic_cast<DesignElement *>(g); e && e->pos() != e->startPos())
            moved << e;
    if (moved.isEmpty())
        return;
    if (moved.size() == 1) {
        // One item may go to another band: the one under its top left corner.
        DesignElement *e = moved.first();
        const QRectF r = e->modelRect().normalized();
        ReportBandId to;
        QPointF at;
        // The band's origin plus the rectangle in the band is the corner on the page: an origin at
        // y = 100 and an item dragged to 130 give 230. A corner outside the bands leaves the item
        // with its own band, by the code further down.
        if (bandAt(e->startPos() + r.topLeft(), &to, &at) && !(to == e->id().band)) {
            // The item gets a new id in the other band, and the old one must not be used after
            // this.
            const ReportItemId id = m_editor->moveItemTo(e->id(), to, snapped(at));
            selectItems({id});
            return;
        }
    }
    // The first item's corner lands on the grid; the others keep their distance to it.
    DesignElement *lead = moved.first();
    const QPointF corner = lead->modelRect().normalized().topLeft();
    // The inner bracket is the drag, so this is the snapped corner less the original one. An item
    // at x = 10 dragged by 5.3 has its corner at 15.3, which snaps to 15.59 and gives a delta of
    // 5.59.
    const QPointF delta = snapped(corner) - (corner - (lead->pos() - lead->startPos()));
    QList<ReportItemId> ids;
    // The ids are gathered before the edit, as moveItems can cause a rebuild that deletes the
    // elements.
    for (DesignElement *e : moved)
        ids << e->id();
    m_editor->moveItems(ids, delta);
}

void ReportDesignView::itemResized(ReportItemId id, QRectF rect)
{
    // Only the dragged corner goes to the grid; the other one stays where it was.
    rect.setBottomRight(snapped(rect.bottomRight()));
    m_editor->setItemRect(id, rect);
}

void ReportDesignView::bandDragged(ReportBandId band, qreal height)
{
    // The band is chosen before its height is set, so a rebuild caused by the edit already paints
    // its caption as the current one.
    m_band = band;
    m_bandSelected = true;
    m_editor->setBandHeight(band, snapped(height));
    emit selectionChanged();
}

void ReportDesignView::bandClicked(ReportBandId band)
{
    m_band = band;
    // With items selected the band is only noted in m_band and does not become the selection.
    m_bandSelected = m_scene->selectedItems().isEmpty();
    if (m_bandSelected)
        emit selectionChanged();
}

void ReportDesignView::mousePressEvent(QMouseEvent *event)
{
    if (!m_tool.isEmpty() && event->button() == Qt::LeftButton) {
        // The tag is copied because setTool clears it. A tool serves one press: toolUsed is sent
        // even when the press hits no band and place() adds nothing.
        const QString tag = m_tool;
        setTool({});
        // Without sourceFor the source is table 1 and no name, so makeItem falls back on its own
        // names.
        place(tag, mapToScene(event->pos()), sourceFor ? sourceFor(tag) : std::pair<int, QString>{1, {}});
        emit toolUsed();
        return;
    }
    QGraphicsView::mousePressEvent(event);
    // True only beside the sheet, as the sheet is an item of the scene too.
    if (!itemAt(event->pos())) {
        m_bandSelected = false;
        emit selectionChanged();
    }
}

void ReportDesignView::keyPressEvent(QKeyEvent *event)
{
    const QList<ReportItemId> items = selectedItems();
    const qreal mm = 72.0 / 25.4;
    // Arrow keys move by 1 mm, or 2.83 points, and with Shift by 0.1 mm. The result is not snapped
    // to the mouse's grid.
    const qreal step = (event->modifiers() & Qt::ShiftModifier) ? 0.1 * mm : mm;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!items.isEmpty()) {
            m_editor->deleteItems(items);
            // A rebuild during the deletion reselects by index and could pick the items that moved
            // up, so the selection is emptied afterwards.
            selectItems({});
        }
        return;
    case Qt::Key_Left:
        delta = {-step, 0};
        break;
    case Qt::Key_Right:
        delta = {step, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -step};
        break;
    case Qt::Key_Down:
        delta = {0, step};
        break;
    case Qt::Key_Escape:
        setTool({});
        selectItems({});
        return;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Without a selection an arrow key does nothing and does not scroll the view either.
    if (!items.isEmpty()) {
        m_editor->moveItems(items, delta);
        selectItems(items);
    }
}

void ReportDesignView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The two factors are inverse, so one step in and one step out restore the scale.
        const qreal f = event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
        scale(f, f);
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void ReportDesignView::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags without column data are not accepted, so the view offers no drop for them.
    if (event->mimeData()->hasFormat(QString::fromLatin1(ColumnMime)))
        event->acceptProposedAction();
}

void ReportDesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(ColumnMime)))
        event->acceptProposedAction();
}

void ReportDesignView::dropEvent(QDropEvent *event)
{
    // "field\t<table>\t<column>", "formula\t0\t<name>" or "parameter\t0\t<name>".
    const QStringList parts =
        QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(ColumnMime))).split(u'\t');
    // Data that is missing splits into a single empty part and ends here, before the drop is
    // accepted.
    if (parts.size() != 3)
        return;
    // The first part serves as the tool tag, so a drop takes the same path as a click with that
    // tool. A table that is not a number reads as 0.
    place(parts[0], mapToScene(event->position().toPoint()), {parts[1].toInt(), parts[2]});
    event->acceptProposedAction();
}

} // namespace orvane
