// The value picker: shows a list modally with incremental search and returns the chosen row.
#pragma once

#include "ValpickExport.h"

#include "core/BoundQuery.h"
#include "core/ui/Seams.h"

#include <QList>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class frmValpick;

// One pick per object: set the caption and columns, call PopulateValues, read Fields.
// Column indexes count from 1, as the callers number them.
class VALPICK_EXPORT clsValpick
{
public:
    clsValpick();
    ~clsValpick();
    clsValpick(const clsValpick &) = delete;
    clsValpick &operator=(const clsValpick &) = delete;

    // The chosen row's cell texts in column order (hidden columns included), or nothing
    // when the user cancelled, the list was empty, or no visible row was active.
    std::optional<QStringList> Fields() const;
    void setFields(std::optional<QStringList> fields);

    bool ColHidden(int index) const;
    void setColHidden(int index, bool hidden);

    // Widths in twips; the last column stretches to the grid's edge.
    int ColWidth(int index) const;
    void setColWidth(int index, int aLength);

    // The number of columns, and of the items a Select returns.
    int Maxcols() const;
    void setMaxcols(int count);

    QString ColHeading(int index) const;
    void setColHeading(int index, const QString &heading);

    void setCaption(const QVariant &vNewValue);

    // Fills the list from an executed query (from its first row on; the query stays open for
    // its owner), shows the window modally and keeps the result in Fields. Field k of a row
    // goes to column k+1; fields beyond Maxcols are left out. When Maxcols was never set, the
    // query's field count is taken. A read that fails, part way too, is shown and opens no list
    // (Fields stays as it was): never a shorter list. Inline, so that the rows are read by the
    // caller's program, whose forEachRow knows its connections (the library keeps no copy of core).
    void PopulateValues(QSqlQuery &oRecordSet)
    {
        QList<QStringList> rows;
        const int fieldCount = oRecordSet.record().count();
        // An empty result (or a query that was never run) simply gives an empty list.
        if (oRecordSet.isActive() && oRecordSet.isSelect()) {
            const auto readRow = [&] {
                QStringList row;
                row.reserve(fieldCount);
                for (int k = 0; k < fieldCount; ++k)
                    row.append(oRecordSet.value(k).toString()); // a null shows as an empty cell
                rows.append(row);
            };
            if (oRecordSet.isValid() && !oRecordSet.isForwardOnly())
                oRecordSet.seek(-1); // before the first row again
            else if (oRecordSet.isValid())
                readRow(); // a forward-only query gives its current row first
            if (const orvane::Result<> read = orvane::forEachRow(oRecordSet, readRow); !read) {
                orvane::showMessage(read.message(), QMessageBox::Ok, orvane::MessageIcon::Exclamation);
                return;
            }
        }
        fillAndShow(rows, fieldCount);
    }
    // The same over rows already in memory.
    void PopulateValues(const QList<QStringList> &rows);

private:
    frmValpick &window() const;
    void fillAndShow(const QList<QStringList> &rows, int fieldCount);

    // Guarded: the owner window may delete it first.
    mutable QPointer<frmValpick> m_window;
    std::optional<QStringList> m_fields;
};
