// The page of a layout being designed: its bands stacked as they print, their items placed with the mouse.
#pragma once

#include "platform/report/ReportLayoutEditor.h"

#include <QGraphicsView>
#include <QList>

#include <functional>

class QGraphicsScene;

namespace orvane {

class ReportDesignView : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr const char *ColumnMime = "application/x-orvane-report-field";

    explicit ReportDesignView(ReportLayoutEditor *editor, QWidget *parent = nullptr);
    ~ReportDesignView() override;

    // The kind of item the next click in a band places ("text", "field" ... "barcode"); empty: select.
    void setTool(const QString &tag);
    const QString &tool() const { return m_tool; }
    // What a placed field, total or barcode takes: {table, column}; a formula or parameter: {0, name}.
    std::function<std::pair<int, QString>(const QString &tag)> sourceFor;
    // The picture file for a new picture; empty: none is placed.
    std::function<QString()> chooseImage;

    QList<ReportItemId> selectedItems() const;
    void selectItems(const QList<ReportItemId> &items);
    // The band clicked last (or of the item clicked last); the detail when none.
    ReportBandId currentBand() const { return m_band; }
    bool bandSelected() const { return m_bandSelected; }

    // Band under a point of the scene, and the point in that band's own coordinates.
    bool bandAt(QPointF scenePos, ReportBandId *band, QPointF *inBand) const;
    // Where a band's top left corner is on the scene (a test places items with it).
    QPointF bandOrigin(ReportBandId band) const;

    // A new item of a kind, with the layout's font, as a click places it.
    static ReportItem makeItem(const ReportLayout &layout, const QString &tag, QPointF topLeft,
                               std::pair<int, QString> source);

    // Called by the items themselves.
    void itemsMoved();
    void itemResized(ReportItemId id, QRectF rect);
    void bandDragged(ReportBandId band, qreal height);
    void bandClicked(ReportBandId band);

signals:
    void selectionChanged();
    void toolUsed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();
    void place(const QString &tag, QPointF scenePos, std::pair<int, QString> source);

    struct BandPlace
    {
        ReportBandId id;
        QRectF rect; // scene rectangle of the band's area
    };

    ReportLayoutEditor *m_editor;
    QGraphicsScene *m_scene;
    QList<BandPlace> m_bands;
    QString m_tool;
    ReportBandId m_band;
    bool m_bandSelected = false;
    bool m_rebuilding = false;
};

} // namespace orvane
