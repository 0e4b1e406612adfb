// The pending test register of a date range on its layout, shown or written to PDF.
#pragma once

#include <QDate>
#include <QString>

class QWidget;

namespace orvane {

// In the report window, modal; the user prints from there. Nothing is counted. A missing layout
// ("The File <path> Does not exists") and any other failure are shown; false then.
bool ShowPendingTestRegister(const QDate &from, const QDate &to, QWidget *parent = nullptr);
bool WritePendingTestRegister(const QDate &from, const QDate &to, const QString &pdfFile);

} // namespace orvane
