// Profile and label-group members: ticks, unticks, unchanged saves, one group per test.
#include "CatalogueFixture.h"
#include "core/SqlDialect.h"
#include "support/TestRunner.h"

#include "masters/LabelGroupStore.h"
#include "masters/ProfileStore.h"

#include <QSqlQuery>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {
// Saves profiles and label groups through their stores and checks the outcome both through the
// stores and directly in the tables. Each test creates its own catalogue, fills it with tests and
// other items, and hands its connection to the store, so both work on the same data. This helper
// reduces offered tests to their ids and keeps their order, so comparisons with its result check
// the sorting too.
QList<qint32> ids(const QList<OfferedTest> &tests)
{
    QList<qint32> list;
    for (const auto &t : tests)
        list << t.first;
    return list;
}
} // namespace

// Both stores are used alike: saving with id 0 adds a record and returns its new id, while saving
// with an existing id replaces the selection of members with the list passed.
class TestMembers : public QObject
{
    Q_OBJECT
private slots:
    void profileMembersFollowTheSelection_data()
    {
        // The numbers are positions in the list of three items built by the test, not database
        // ids: 0 is Sugar, 1 is Urea and 2 is Chest PA.
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("unchanged") << QList<int>{0, 1} << QList<int>{0, 1};
        QTest::newRow("tick one") << QList<int>{0} << QList<int>{0, 2};
        QTest::newRow("untick one, tick another") << QList<int>{0, 1} << QList<int>{1, 2};
        QTest::newRow("untick every member") << QList<int>{0, 1, 2} << QList<int>{};
        // The same test listed twice must end up as one member.
        QTest::newRow("tick a member twice") << QList<int>{0} << QList<int>{0, 0};
    }
    void profileMembersFollowTheSelection()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        Catalogue c;
        const QList<qint32> tests{c.addTest(QStringLiteral("Sugar")), c.addTest(QStringLiteral("Urea")),
                                  c.addItem(QStringLiteral("Chest PA"), QStringLiteral("X"))};
        // Turns positions into ids and keeps duplicates, so the store itself has to cope with {0,
        // 0}.
        const auto pick = [&tests](const QList<int> &at) {
            QList<qint32> list;
            for (int i : at)
                list << tests.at(i);
            return list;
        };
        ProfileStore store(c.db());
        ProfileRecord r;
        r.TestName = QStringLiteral("Check-up");
        r.Rate = 500;
        const auto added = store.save(0, r, pick(before), 7);
        QVERIFY2(added, qPrintable(added.message()));
        // The three columns are joined into one text: type R, print format FORMAT01 and company 7.
        // The test itself sets only the name and rate on the record.
        QCOMPARE(
            c.column(QStringLiteral("SELECT Type || TESTMST_PrintFormat || TESTMST_Companyid FROM TESTMST "
                                    "WHERE TESTMST_CurrentId = ?"),
                     {added.value()}),
            QStringList{QStringLiteral("RFORMAT017")});
        // Unchanged members keep their rows (their insertion order shows a rewrite).
        const QString rowsSql = QStringLiteral("SELECT %1 || ':' || Testid FROM PROFDET")
                                    .arg(dialectOf(c.db()).insertionOrder(QStringLiteral("PROFDET")));
        // Has to be read before the second save, as it is the state that the surviving rows are
        // compared with.
        const QStringList kept = c.column(rowsSql);
        const auto edited = store.save(added.value(), r, pick(after), 7);
        QVERIFY2(edited, qPrintable(edited.message()));
        QCOMPARE(edited.value(), added.value());
        QList<qint32> expected = pick(after);
        // std::unique removes only neighbouring duplicates, so sorting must come first. The sorted
        // list also matches the ascending order expected from the store: positions {0, 0} shrink
        // to a single id.
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        QCOMPARE(store.members(added.value()).value(), expected);
        // Each row reads "order:testid", and the part after the colon decides whether the test is
        // still selected. When {0, 1} becomes {1, 2}, Sugar's row is skipped and Urea's must
        // reappear unchanged; deleting and inserting it again could alter its order value.
        for (const QString &row : kept)
            if (expected.contains(row.section(QLatin1Char(':'), 1).toInt()))
                QVERIFY(c.column(rowsSql).contains(row));
        // Editing must update the existing profile row and not add a second one.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST WHERE Type = 'R'")).toInt(), 1);
    }

    void profileOffersEveryItemButProfiles()
    {
        Catalogue c;
        const qint32 a = c.addTest(QStringLiteral("Bilirubin"));
        const qint32 x = c.addItem(QStringLiteral("Abdomen USG"), QStringLiteral("S"));
        c.addItem(QStringLiteral("Liver Profile"), QStringLiteral("R"));
        // Abdomen USG comes before Bilirubin although it was added later, so the order follows the
        // name and not the id. The item of type R is left out.
        QCOMPARE(ids(ProfileStore(c.db()).offeredTests().value()), (QList<qint32>{x, a}));
    }

    void aFailedProfileSaveWritesNothing()
    {
        Catalogue c;
        const qint32 a = c.addTest(QStringLiteral("Sugar"));
        // The trigger makes the insertion of members fail, while the profile's own row in TESTMST
        // is not touched by it.
        QCOMPARE(addRefusingTrigger(c.db(), QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT"),
                                    QStringLiteral("PROFDET"), QStringLiteral("forced")),
                 QString());
        ProfileRecord r;
        r.TestName = QStringLiteral("Diabetic");
        const auto saved = ProfileStore(c.db()).save(0, r, {a}, 7);
        QVERIFY(!saved);
        QVERIFY(saved.message().contains(QLatin1String("forced")));
        // The profile row must be gone as well, so the profile and its members have to be saved as
        // one unit.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TESTMST WHERE Type = 'R'")).toInt(), 0);
    }

    void aTestBelongsToOneLabelGroup()
    {
        Catalogue c;
        const qint32 a = c.addTest(QStringLiteral("Sugar"));
        const qint32 b = c.addTest(QStringLiteral("Urea"));
        const qint32 d = c.addTest(QStringLiteral("Lipids"));
        c.addItem(QStringLiteral("Profile"), QStringLiteral("R"));
        LabelGroupStore store(c.db());
        LabelGroupRecord serum{QStringLiteral("Serum"), true, QStringLiteral("S")};
        const auto first = store.save(0, serum, {a, b}, 7);
        QVERIFY2(first, qPrintable(first.message()));
        // With id 0 only tests free of any group are offered. Sugar and Urea are taken and the
        // profile item is not offered, which leaves Lipids.
        QCOMPARE(ids(store.offeredTests(0).value()), QList<qint32>{d});
        // Passing the group's own id brings its members back into the offer, so that they can be
        // shown and unticked.
        QCOMPARE(ids(store.offeredTests(first.value()).value()), (QList<qint32>{d, a, b}));

        // Another group may not take a member of the first, and writes nothing trying.
        const auto second = store.save(0, {QStringLiteral("Plasma"), true, QString()}, {d, b}, 7);
        QVERIFY(!second);
        // Lipids is free and Urea is not; the one conflict refuses the whole save, and the message
        // names both the test and the group holding it.
        QCOMPARE(second.message(), QStringLiteral("The test Urea already belongs to the label group Serum."));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABELGROUP")).toInt(), 1);
        // The database itself holds the rule too.
        QVERIFY(!QSqlQuery(c.db()).exec(
            QStringLiteral("INSERT INTO GROUPDET (grpId, testid) VALUES (5, %1)").arg(a)));

        // Untick one, tick another: the group keeps its id and no pair doubles.
        QVERIFY(store.save(first.value(), serum, {b, d}, 7));
        QCOMPARE(store.members(first.value()).value(), (QList<qint32>{b, d}));
        // An empty selection is valid: it removes the members but keeps the group, which the next
        // save uses again.
        QVERIFY(store.save(first.value(), serum, {}, 7));
        QCOMPARE(store.members(first.value()).value(), QList<qint32>{});

        // Sugar was released earlier and can be taken again. The group needs a member here so that
        // the removal below has a GROUPDET row to delete along with the group.
        QVERIFY(store.save(first.value(), serum, {a}, 7));
        QVERIFY(store.remove(first.value()));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM GROUPDET")).toInt(), 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABELGROUP")).toInt(), 0);
    }
};

ORVANE_TEST(TestMembers)
#include "tst_members.moc"
