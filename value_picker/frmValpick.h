// The picker's modal window: a search box over a list, Select and Cancel.
#pragma once

#include "ValpickExport.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

class VALPICK_EXPORT frmValpick : public QDialog
{
    Q_OBJECT
public:
    explicit frmValpick(QWidget *parent = nullptr);

    // The chosen row's cell texts in column order, or nothing (Cancel, no visible active row).
    std::optional<QStringList> Fields;

    QLineEdit *txtValpick = nullptr;
    QTableWidget *grdValpick = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Column the search compares: the first one not hidden (-1 when all are hidden).
    int searchColumn() const;
    // Makes the first visible row active, in the search column; none when nothing is visible.
    void activateFirstVisibleRow();

    // Sizes on the window are given in twips, as the layout rules are.
    int twipsToPixels(int twips) const;
    int pixelsToTwips(int pixels) const;

    // Widths the caller set, in pixels; the last visible column may be drawn wider to fill the grid.
    void setRequestedWidth(int column, int pixels);
    int requestedWidth(int column) const;

public slots:
    void cmdSelect_Click();
    void cmdCancel_Click();
    void txtValpick_Change();
    void reject() override; // Esc, and a close forced by the desktop

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutControls();
    void fillGridWidth();
    QHash<int, int> m_requestedWidths;
};
