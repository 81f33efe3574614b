// Process-wide objects that go with the application object: made once, thrown away by the tests'
// reset hook, and after the application's end made again or not at all, as their owner chose.
#include "zuvocoreaddons/zuvoappsingleton.h"

#include <QCoreApplication>
#include <QTest>

namespace
{
template <int Kind> struct Counted
{
    Counted() { ++alive; }
    ~Counted() { --alive; }
    static inline int alive = 0;
};
using Again = Counted<0>;
using Once = Counted<1>;

Again *again()
{
    return ZuvoAppSingleton<Again>::get([] { return new Again; });
}

Once *once()
{
    return ZuvoAppSingleton<Once>::get([] { return new Once; }, ZuvoAppSingletonAfterExit::Nothing);
}

char arg0[] = "tst_zuvoappsingleton";
char *argv[] = { arg0, nullptr };
}

class ZuvoAppSingletonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void madeOnceAndResetByTheHook()
    {
        int argc = 1;
        QCoreApplication app(argc, argv);
        Again *first = again();
        QVERIFY(first);
        QCOMPARE(again(), first);
        QCOMPARE(Again::alive, 1);
        ZuvoTestHooks::resetAll();
        QCOMPARE(Again::alive, 0);
        QVERIFY(again());
        QCOMPARE(Again::alive, 1);
    }

    // Runs after the application object of the test above is gone.
    void goesWithTheApplication()
    {
        // The object made in the test above went with its application object.
        QCOMPARE(Again::alive, 0);
        {
            int argc = 1;
            QCoreApplication app(argc, argv);
            QVERIFY(once());
            QVERIFY(again());
            QCOMPARE(Once::alive, 1);
        }
        QCOMPARE(Once::alive, 0);
        QCOMPARE(Again::alive, 0);
        // After the end, one kind comes back, the other stays gone.
        QVERIFY(!once());
        QCOMPARE(Once::alive, 0);
        QVERIFY(again());
        QCOMPARE(Again::alive, 1);
        {
            // A later application object takes the one made meanwhile with it.
            int argc = 1;
            QCoreApplication app(argc, argv);
        }
        QCOMPARE(Again::alive, 0);
    }
};

QTEST_APPLESS_MAIN(ZuvoAppSingletonTest)
#include "tst_zuvoappsingleton.moc"
