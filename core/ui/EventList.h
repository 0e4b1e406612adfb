// The last things a link window did, each with its time and outcome, newest last.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QString>

namespace orvane {

class EventList : public QListWidget
{
    Q_OBJECT
public:
    explicit EventList(QWidget *parent = nullptr, int kept = 20);

    // Adds a line ("10:30:05  Lab No 12: stored"); the oldest goes beyond `kept` lines.
    void add(const QString &line);
    // Every line kept, oldest first, one a line.
    QString text() const;
    // The newest line.
    QString last() const;

private:
    int m_kept;
};

// A line beside the list for a trouble that lasts (red, wrapped), hidden while there is none.
QLabel *troubleLine(QWidget *parent, const QString &objectName);
// Shows `text` on the line, or hides it when empty.
void showTrouble(QLabel *line, const QString &text);

} // namespace orvane
