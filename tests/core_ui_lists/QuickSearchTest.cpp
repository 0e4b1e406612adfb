// The quick-search rule as a table of cases.
#include "Fixture.h"

#include "core/QuickSearch.h"

#include <QTest>

namespace orvane::test {

// Checks quickSearch alone, without a window or an installation. Each row of rule_data gives the
// names and the typed text, and rule compares the row found and the text kept, so a new case needs
// just one more line in the table.
class QuickSearchTest : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
};

void QuickSearchTest::rule_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("kept");
    // The order matters: Apex is row 0, so it wins for "a" and "ap", and "app" is the first prefix
    // to reach apple in row 1.
    const QStringList fruit{QStringLiteral("Apex"), QStringLiteral("apple"), QStringLiteral("Berry")};
    QTest::newRow("a selects the first match") << fruit << "a" << 0 << "a";
    QTest::newRow("ap stays on the first match") << fruit << "ap" << 0 << "ap";
    QTest::newRow("app: case ignored") << fruit << "app" << 1 << "app";
    QTest::newRow("APPLE in capitals") << fruit << "APPLE" << 1 << "APPLE";
    QTest::newRow("apx loses its last character") << fruit << "apx" << 0 << "ap";
    QTest::newRow("empty box selects row one") << fruit << "" << 0 << "";
    QTest::newRow("no match at all empties the box") << fruit << "zq" << 0 << "";
    QTest::newRow("pasted text shortened from its end") << fruit << "Berryman" << 2 << "Berry";
    // The x is what fails, yet characters go from the end: Bexrr, Bexr, Bex, then Be, which
    // matches row 2.
    QTest::newRow("a typed middle character costs the last one") << fruit << "Bexrr" << 2 << "Be";
    QTest::newRow("prefix only, not inside") << fruit << "pple" << 0 << "";
    QTest::newRow("blank is a character like any other") << fruit << " a" << 0 << "";
    // Without names there is no row to fall back on, so the result is -1 instead of 0.
    QTest::newRow("empty list refuses everything") << QStringList{} << "a" << -1 << "";
    QTest::newRow("empty list, empty box") << QStringList{} << "" << -1 << "";
}

void QuickSearchTest::rule()
{
    QFETCH(QStringList, names);
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QString, kept);
    const QuickSearchOutcome found = quickSearch(names, typed);
    QCOMPARE(found.row, row);
    QCOMPARE(found.text, kept);
}

ORVANE_TEST(QuickSearchTest)

} // namespace orvane::test

#include "QuickSearchTest.moc"
