// The designer's parts put together, and the commands of its tool bar.
#include "platform/report_designer/ReportDesigner.h"

#include "platform/report_designer/ReportDesignView.h"
#include "platform/report_designer/ReportFieldList.h"
#include "platform/report_designer/ReportPropertyTable.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Joins a tool bar, a design page, a field list and a property table around one
// ReportLayoutEditor, which the widget owns and the three parts share by pointer. Choosing a tool
// only sets the view's tool; the column or name for a new item comes from the field list through
// the sourceFor callback. Align, delete and group commands read the view's selection or the field
// list and call the editor directly. Selection changes run from the view through showSelection
// into the property table. Refused edits leave through the one refused signal, whether they start
// in the table or in a group command.
struct Tool
{
    const char *tag;
    // Becomes the object name and the key in m_actions, so it has to be unique: a second insert
    // under the same key replaces the first.
    const char *action;
    const char *text;
    const char *tip;
};

// The order here is the order on the tool bar. The tags are also compared as plain strings in
// ReportFieldList::current, so a tag renamed here must be renamed there too, or that kind gets no
// column or name.
constexpr Tool tools[] = {
    {"text", "actText", "Text", "Place a text"},
    {"field", "actField", "Field", "Place a field of the column chosen in the field list"},
    {"formula", "actFormula", "Formula", "Place a formula field"},
    {"parameter", "actParameter", "Parameter", "Place a parameter field"},
    {"special", "actSpecial", "Special", "Place a special field (page number, print date ...)"},
    {"total", "actTotal", "Total", "Place a sum of the column chosen in the field list, or a count"},
    {"line", "actLine", "Line", "Draw a line"},
    {"box", "actBox", "Box", "Draw a box"},
    {"picture", "actPicture", "Picture", "Place a picture from a file"},
    {"barcode", "actBarcode", "Barcode", "Place a barcode of the column chosen in the field list"},
    {"richText", "actRichText", "Rich Text",
     "Place a rich text (bold, lists, tables) of the column or formula chosen in the field list"},
};

} // namespace

ReportDesigner::ReportDesigner(QWidget *parent) : QWidget(parent)
{
    // The field list and the property table read the layout in their constructors, so the editor
    // gets its new layout before they are made.
    m_editor.reset(ReportLayoutEditor::newLayout(), {});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("DesignToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    m_view = new ReportDesignView(&m_editor, this);
    m_fields = new ReportFieldList(&m_editor, this);
    m_properties = new ReportPropertyTable(&m_editor, this);
    // Evaluated when the view calls it, so the answer follows the field list's current entry
    // instead of a copy taken here.
    m_view->sourceFor = [this](const QString &tag) { return m_fields->current(tag); };

    auto *select = addAction(bar, QStringLiteral("actSelect"), QStringLiteral("Select"),
                             QStringLiteral("Select, move and resize items"));
    select->setCheckable(true);
    select->setChecked(true);
    // An action group is exclusive by default: checking one tool unchecks the rest. Select belongs
    // to it so that exactly one mode shows as active.
    auto *toolGroup = new QActionGroup(this);
    toolGroup->addAction(select);
    connect(select, &QAction::triggered, this, [this] { m_view->setTool({}); });
    for (const Tool &t : tools) {
        QAction *a = addAction(bar, QString::fromLatin1(t.action), QString::fromLatin1(t.text),
                               QString::fromLatin1(t.tip));
        a->setCheckable(true);
        toolGroup->addAction(a);
        const QString tag = QString::fromLatin1(t.tag);
        connect(a, &QAction::triggered, this, [this, tag] { m_view->setTool(tag); });
    }
    // setChecked emits toggled but not triggered, so this moves the check mark back to Select
    // without calling setTool again.
    connect(m_view, &ReportDesignView::toolUsed, select, [select] { select->setChecked(true); });
    bar->addSeparator();

    struct Edge
    {
        const char *name;
        const char *text;
        Qt::Alignment edge;
    };
    for (const Edge &e :
         {Edge{"actAlignLeft", "Left", Qt::AlignLeft}, Edge{"actAlignRight", "Right", Qt::AlignRight},
          Edge{"actAlignTop", "Top", Qt::AlignTop}, Edge{"actAlignBottom", "Bottom", Qt::AlignBottom}}) {
        QAction *a = addAction(bar, QString::fromLatin1(e.name), QString::fromLatin1(e.text),
                               QStringLiteral("Line the selected items up with the first one"));
        // The list behind e is a temporary that is gone when the action fires, so the lambda
        // captures a copy of the value.
        const Qt::Alignment edge = e.edge;
        connect(a, &QAction::triggered, this,
                [this, edge] { m_editor.alignItems(m_view->selectedItems(), edge); });
    }
    bar->addSeparator();
    QAction *del = addAction(bar, QStringLiteral("actDelete"), QStringLiteral("Delete"),
                             QStringLiteral("Delete the selected items (Del)"));
    connect(del, &QAction::triggered, this, [this] { m_editor.deleteItems(m_view->selectedItems()); });

    // Short captions: the step's name goes to the tool tip, so the bar keeps its width.
    QUndoStack *stack = m_editor.undoStack();
    QAction *undo = addAction(bar, QStringLiteral("actUndo"), QStringLiteral("Undo"), QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    // canUndoChanged reports changes only, so the starting state is set by hand; redo below needs
    // the same.
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, stack, &QUndoStack::undo);
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undo,
            [undo](const QString &text) { undo->setToolTip(QStringLiteral("Undo %1").arg(text)); });
    QAction *redo = addAction(bar, QStringLiteral("actRedo"), QStringLiteral("Redo"), QStringLiteral("Redo"));
    redo->setShortcut(QKeySequence::Redo);
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(stack, &QUndoStack::redoTextChanged, redo,
            [redo](const QString &text) { redo->setToolTip(QStringLiteral("Redo %1").arg(text)); });
    for (QAction *a : {undo, redo})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bar->addSeparator();

    QAction *addGroupAction =
        addAction(bar, QStringLiteral("actAddGroup"), QStringLiteral("Add Group"),
                  QStringLiteral("Group the rows on the column chosen in the field list"));
    connect(addGroupAction, &QAction::triggered, this, &ReportDesigner::addGroup);
    QAction *removeGroupAction =
        addAction(bar, QStringLiteral("actRemoveGroup"), QStringLiteral("Remove Group"),
                  QStringLiteral("Remove the group of the selected band"));
    connect(removeGroupAction, &QAction::triggered, this, &ReportDesigner::removeGroup);
    bar->addSeparator();
    QAction *zoomIn =
        addAction(bar, QStringLiteral("actZoomIn"), QStringLiteral("Zoom +"), QStringLiteral("Zoom in"));
    // The factors are inverse, 1.25 * 0.8 = 1, so one step in and one step out restore the scale.
    // No limit is applied here.
    connect(zoomIn, &QAction::triggered, m_view, [this] { m_view->scale(1.25, 1.25); });
    QAction *zoomOut =
        addAction(bar, QStringLiteral("actZoomOut"), QStringLiteral("Zoom -"), QStringLiteral("Zoom out"));
    connect(zoomOut, &QAction::triggered, m_view, [this] { m_view->scale(0.8, 0.8); });

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *sideSplit = new QSplitter(Qt::Vertical, side);
    sideSplit->addWidget(m_fields);
    sideSplit->addWidget(m_properties);
    sideSplit->setStretchFactor(1, 2);
    m_newColumn = new QLineEdit(side);
    m_newColumn->setObjectName(QStringLiteral("txtNewColumn"));
    m_newColumn->setPlaceholderText(QStringLiteral("New column (2.Name for table 2), Enter"));
    connect(m_newColumn, &QLineEdit::returnPressed, this, [this] {
        QString text = m_newColumn->text().trimmed();
        int table = 1;
        // Only a single digit 1 to 3, a dot and at least one more character count as a table
        // prefix: "2.Name" gives table 2 and "Name". "4.Name" and "2." fail the test and stay
        // whole as column names of table 1. Empty input passes through, and addColumn ignores it.
        if (text.size() > 2 && text[1] == u'.' && text[0] >= u'1' && text[0] <= u'3') {
            table = text[0].digitValue();
            text = text.mid(2);
        }
        m_fields->addColumn(table, text);
        m_newColumn->clear();
    });
    sideLayout->addWidget(m_newColumn);
    sideLayout->addWidget(sideSplit);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_view);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // Starting widths, taken as proportions when the splitter is wider or narrower; the stretch
    // factors govern later resizing.
    split->setSizes({900, 320});
    layout->addWidget(split, 1);

    connect(m_view, &ReportDesignView::selectionChanged, this, &ReportDesigner::showSelection);
    connect(m_properties, &ReportPropertyTable::refused, this, &ReportDesigner::refused);
}

QAction *ReportDesigner::addAction(QToolBar *bar, const QString &name, const QString &text,
                                   const QString &tip)
{
    QAction *a = bar->addAction(text);
    a->setObjectName(name);
    a->setToolTip(tip);
    m_actions.insert(name, a);
    return a;
}

void ReportDesigner::setImageChooser(std::function<QString()> chooser)
{
    m_view->chooseImage = std::move(chooser);
}

// Items take precedence over a band, and of several selected items only the first is shown. With
// neither, a default target is passed. The -1 values fill the group and index places that a target
// does not use.
void ReportDesigner::showSelection()
{
    const QList<ReportItemId> items = m_view->selectedItems();
    QList<ReportPropertyTarget> targets;
    if (!items.isEmpty()) {
        targets << ReportPropertyTarget{ReportPropertyTarget::Kind::Item, items.first().band, -1,
                                        items.first().index};
    } else if (m_view->bandSelected()) {
        const ReportBandId band = m_view->currentBand();
        targets << ReportPropertyTarget{ReportPropertyTarget::Kind::Band, band, -1, -1};
        // A band that belongs to a group gets a second target, so the group's properties follow
        // the band's in the same table.
        if (band.group >= 0)
            targets << ReportPropertyTarget{ReportPropertyTarget::Kind::Group, band, band.group, -1};
    } else {
        targets << ReportPropertyTarget{};
    }
    m_properties->setTargets(targets);
}

void ReportDesigner::addGroup()
{
    const auto [table, column] = m_fields->current(QStringLiteral("field"));
    // current returns table 1 with an empty name when no column is chosen, so the table number
    // alone does not prove a choice. Columns of tables 2 and 3 are refused as well.
    if (column.isEmpty() || table != 1) {
        emit refused(QStringLiteral("Choose a column of table 1 in the field list to group on"));
        return;
    }
    m_editor.addGroup(column);
}

void ReportDesigner::removeGroup()
{
    const ReportBandId band = m_view->currentBand();
    // currentBand also follows a clicked item and falls back to the detail, so it is not proof
    // that a band is selected; bandSelected is checked too.
    if (!m_view->bandSelected() || band.group < 0) {
        emit refused(QStringLiteral("Select a group header or footer first"));
        return;
    }
    m_editor.removeGroup(band.group);
    // The view's current band still carries the number of the removed group, so the selection
    // moves to the detail once the removal is done.
    m_view->bandClicked({ReportBand::Kind::Detail});
}

} // namespace orvane
