// The test choice: five check lists of what can be ordered (pathology, X-ray, sonography, profiles,
// histopathology), one page each with its quick search.
#pragma once

#include "registration/RegistrationStore.h"

#include <QSet>
#include <QTabWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace orvane {

class TestChoice : public QTabWidget
{
    Q_OBJECT
public:
    explicit TestChoice(QWidget *parent = nullptr);

    QListWidget *lstLists = nullptr;
    QListWidget *lstXrays = nullptr;
    QListWidget *lstSonography = nullptr;
    QListWidget *lstProfiles = nullptr;
    QListWidget *lstHistoPathology = nullptr;
    QLineEdit *txtList = nullptr;
    QLineEdit *txtXList = nullptr;
    QLineEdit *txtSList = nullptr;
    QLineEdit *TxtPlist = nullptr;
    QLineEdit *txtHList = nullptr;

    // The list of a type letter ("P", "X", "S", "R", "H"); null for any other.
    QListWidget *listOf(const QString &letter) const;
    // In page order.
    QList<QListWidget *> lists() const;
    // Each page's search box and list, in page order, for the Tab chain.
    QList<QWidget *> tabStops() const;

    // The items the lists offer, none ticked; no tickTurned.
    void setItems(const QList<OrderableItem> &items);
    // Ticks exactly the items whose "letter:id" key is given.
    void tickOnly(const QSet<QString> &keys);
    void untickAll();
    // Unticks the item of that letter and id; false when no list offers it.
    bool untick(const QString &letter, qint32 testId);

    static qint32 testIdOf(const QListWidgetItem *item);
    static QString letterOf(const QListWidget *list);
    static void setTicked(QListWidgetItem *item, bool ticked);

    // Event handling, callable as the events would call them.
    void QuickSearch_Change(QLineEdit *box, QListWidget *list);

signals:
    // An item's tick turned (other changes of an item are not reported).
    void tickTurned(QListWidget *list, QListWidgetItem *item, bool ticked);

private:
    QWidget *buildPage(const QString &letter, QListWidget **list, const char *listName, QLineEdit **search,
                       const char *searchName);
    void itemChanged(QListWidget *list, QListWidgetItem *item);
};

} // namespace orvane
