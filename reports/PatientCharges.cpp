// Charge lines from one statement over the patients' items, joined and ordered here so that
// both engines give the same line.
#include "PatientCharges.h"

#include "core/BoundQuery.h"
#include "core/Money.h"
#include "core/SqlDialect.h"

#include <QSqlQuery>

#include <algorithm>

namespace orvane {

namespace {

struct Item
{
    QString alias;
    double rate = 0;
};

bool aliasBefore(const Item &a, const Item &b)
{
    const int byLetters = a.alias.compare(b.alias, Qt::CaseInsensitive);
    return byLetters != 0 ? byLetters < 0 : a.alias < b.alias;
}

} // namespace

Result<QHash<qint32, PatientCharge>> patientCharges(const QSqlDatabase &db, const QString &patients,
                                                    const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const Result<> ran =
        execBound(q,
                  QStringLiteral("SELECT DOCHDR_lPatientId, DOCHDR_Rate, TESTMST_Alias FROM QER_Collection "
                                 "WHERE ") +
                      dialectOf(db).inSubquery(QStringLiteral("DOCHDR_lPatientId"), patients),
                  values);
    if (!ran)
        return ran;
    QHash<qint32, QList<Item>> items;
    const Result<> read = forEachRow(q, [&] {
        items[columnInt(q, 0)].append({columnText(q, 2), q.value(1).toDouble()});
    });
    if (!read)
        return read;
    QHash<qint32, PatientCharge> charges;
    charges.reserve(items.size());
    for (auto it = items.begin(); it != items.end(); ++it) {
        QList<Item> &list = it.value();
        std::stable_sort(list.begin(), list.end(), aliasBefore);
        PatientCharge charge;
        double total = 0;
        QStringList aliases;
        for (const Item &item : list) {
            total += item.rate;
            if (!item.alias.trimmed().isEmpty())
                aliases << item.alias.trimmed();
        }
        // Joined with a blank after each comma so that a long list wraps within its column.
        charge.values = aliases.join(QStringLiteral(", "));
        charge.amount = roundMoney(total);
        charges.insert(it.key(), charge);
    }
    return charges;
}

} // namespace orvane
