// The last things a link window did, each with its time and outcome, newest last.
#pragma once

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

} // namespace orvane
