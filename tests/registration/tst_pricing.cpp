// Prices by centre and the lists the registration offers.
#include "RegistrationFixture.h"
#include "support/TestRunner.h"

#include "registration/TestPricing.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

// Each test works on a RegistrationFixture of its own, and getTestRate builds a fresh one for each
// data row, so a rate changed for one case does not reach the next.
class PricingTest : public QObject
{
    Q_OBJECT

private slots:
    void getTestRate_data();
    void getTestRate();
    void centreChangeRepricesEveryRow();
    void offeredLists();
};

void PricingTest::getTestRate_data()
{
    // Centres and items are given as names because their ids exist only once a fixture is built,
    // which happens later, in getTestRate().
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("rate");

    QTest::newRow("centre's own rate") << "city"
                                       << "glucose" << 120.0;
    QTest::newRow("another centre's own rate") << "north"
                                               << "glucose" << 130.0;
    QTest::newRow("centre without a row: catalogue") << "city"
                                                     << "haemoglobin" << 100.0;
    QTest::newRow("no centre: catalogue, whatever centres have") << "none"
                                                                 << "glucose" << 150.0;
    QTest::newRow("profile by its own id") << "city"
                                           << "lipid" << 450.0;
    QTest::newRow("centre row without a rate: catalogue") << "north"
                                                          << "chestXray" << 300.0;
    QTest::newRow("item without a catalogue rate") << "none"
                                                   << "unpriced" << 0.0;
    QTest::newRow("item not in the catalogue") << "city"
                                               << "missing" << 0.0;
}

void PricingTest::getTestRate()
{
    QFETCH(QString, centre);
    QFETCH(QString, item);
    QFETCH(double, rate);
    RegistrationFixture f;
    // A centre row whose rate is NULL is a different case from a centre with no row at all: here
    // North has a row for the X-ray, and the catalogue's 300 must still come through.
    f.setRate(f.northCentre, f.chestXray, QVariant(QMetaType::fromType<double>()));
    const qint32 unpriced = f.addItem(QStringLiteral("Unpriced"), QStringLiteral("P"), 0);
    // The item is added with rate 0 and then set to NULL, so the case covers a missing catalogue
    // rate and not a stored zero.
    f.exec(QStringLiteral("UPDATE TESTMST SET TESTMST_Rate = NULL WHERE TESTMST_CurrentId = ?"), {unpriced});
    const QHash<QString, qint32> centres{{"city", f.cityCentre}, {"north", f.northCentre}, {"none", 0}};
    const QHash<QString, qint32> items{{"glucose", f.glucose}, {"haemoglobin", f.haemoglobin},
                                       {"lipid", f.lipid},     {"chestXray", f.chestXray},
                                       {"unpriced", unpriced}, {"missing", 999}};
    // A name absent from either hash gives id 0, so a misspelt centre in the data would quietly
    // run as "none". Items without a rate or a catalogue row must still give ok() with 0.
    const auto got = TestPricing(f.db()).GetTestRate(centres.value(centre), items.value(item));
    QVERIFY2(got.ok(), qPrintable(got.message()));
    QCOMPARE(got.value(), rate);
}

void PricingTest::centreChangeRepricesEveryRow()
{
    RegistrationFixture f;
    QList<TestListRow> rows{f.row(f.glucose), f.row(f.lipid), f.row(f.haemoglobin)};
    rows[0].rate = 999; // typed
    rows[1].rate = 480; // as stored
    TestPricing pricing(f.db());
    auto rates = [](const QList<TestListRow> &list) {
        QList<double> r;
        for (const TestListRow &row : list)
            r << row.rate;
        return r;
    };
    // Both the typed 999 and the stored 480 are replaced. North has its own 130 for glucose, while
    // lipid and haemoglobin fall back to the catalogue's 500 and 100.
    const auto north = pricing.reprice(f.northCentre, rows);
    QVERIFY(north.ok());
    QCOMPARE(rates(north.value()), (QList<double>{130, 500, 100}));
    // Repricing the already repriced rows shows that no rate lingers from the previous centre:
    // lipid goes from 500 to City's 450.
    const auto city = pricing.reprice(f.cityCentre, north.value());
    QVERIFY(city.ok());
    QCOMPARE(rates(city.value()), (QList<double>{120, 450, 100}));
    QCOMPARE(city.value().at(1).testId, f.lipid);
}

void PricingTest::offeredLists()
{
    RegistrationFixture f;
    // The last argument keeps this item out of the offer, so "Archived" must be absent from the
    // names below.
    f.addItem(QStringLiteral("Archived"), QStringLiteral("P"), 10, {}, false);
    RegistrationStore store(f.db());
    const auto items = store.orderableItems();
    QVERIFY(items.ok());
    QStringList names;
    for (const OrderableItem &i : items.value())
        names << i.type + QLatin1Char(' ') + i.name;
    // The order follows the name and not the type letter in front of it, which is why S, H and X
    // come before P.
    QCOMPARE(names, (QStringList{"S Abdomen", "H Biopsy", "X Chest X-ray", "R Empty profile", "P Glucose",
                                 "P Haemoglobin", "R Lipid profile", "P Urine routine"}));
    const auto centres = store.collectionCentres();
    QVERIFY(centres.ok());
    QStringList centreNames;
    for (const CentreChoice &c : centres.value())
        centreNames << c.CENTER_Name;
    QCOMPARE(centreNames, (QStringList{"City Centre", "North"}));
    // Each choice is a pair of id, as text, and name. The flag narrows the list: true leaves Dr.
    // Rao alone, false gives both doctors.
    QCOMPARE(store.doctorChoices(true).value(), (QList<QStringList>{{QString::number(f.drRao), "Dr. Rao"}}));
    QCOMPARE(store.doctorChoices(false).value().size(), 2);
    QCOMPARE(store.doctorName(f.drIyer).value(), QStringLiteral("Dr. Iyer"));
    // An id that belongs to no doctor gives an empty name.
    QCOMPARE(store.doctorName(77).value(), QString());
}

ORVANE_TEST(PricingTest)
#include "tst_pricing.moc"
