// What the document lists share.
#include "DocumentListSupport.h"

#include "core/QuickSearch.h"
#include "core/ui/Seams.h"
#include "result_printing/WordReportFiles.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>

namespace orvane {

namespace {

void collect(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    out << item;
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), out);
}

} // namespace

void searchTree(QTreeWidget *tree, QLineEdit *box)
{
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), nodes);
    QStringList texts;
    texts.reserve(nodes.size());
    for (const QTreeWidgetItem *node : nodes)
        texts << node->text(0);
    const QuickSearchOutcome found = quickSearch(texts, box->text());
    if (found.text != box->text()) {
        const QSignalBlocker quiet(box);
        box->setText(found.text);
    }
    if (found.row >= 0) {
        // Selecting is not clicking: the screen's node click does not run.
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(nodes.at(found.row));
        tree->scrollToItem(nodes.at(found.row));
    }
}

QColor documentColour(DocumentState state, const QPalette &palette)
{
    switch (state) {
    case DocumentState::Complete:
        return QColor(0, 255, 0);
    case DocumentState::WithoutValue:
        return palette.color(QPalette::ToolTipBase);
    case DocumentState::InProgress:
        break;
    }
    return palette.color(QPalette::Base);
}

void setColumnWidthChars(QTableView *grid, int column, double chars)
{
    if (chars <= 0) {
        grid->setColumnHidden(column, true);
        return;
    }
    grid->setColumnWidth(column, int(chars * grid->fontMetrics().averageCharWidth() + 8));
}

void prepareDocumentGrid(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
}

int activeRow(const QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool isWordDocumentType(const QString &type)
{
    return type == u"X" || type == u"S" || type == u"H";
}

void deleteWordReports(const QString &type, qint64 documentId)
{
    if (!isWordDocumentType(type)) {
        showMessage(QStringLiteral("Not Allowed here,Allowed for XRay and Sono Test Only"));
        return;
    }
    if (showMessage(QStringLiteral("Do you Want to delete Test Report"), QMessageBox::Yes | QMessageBox::No,
                    MessageIcon::Information) != QMessageBox::Yes)
        return;
    // A file that merely begins with the document's number belongs to another document.
    for (const QString &file : WordReportFiles::reportsOf(documentId)) {
        QFile report(file);
        if (!report.remove()) {
            showMessage(report.errorString());
            return;
        }
    }
    showMessage(QStringLiteral("XRay and Sono Test Files Deleted successfuly"));
}

HourGlass::HourGlass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourGlass::~HourGlass()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace orvane
