// The flow layout's rows: wrapping by width, gaps, hidden widgets.
#include "testsupport/testenvironment.h"

#include "adlet/adletflowlayout.h"

#include <QPushButton>
#include <QTest>

using Adlet::AdletFlowLayout;

namespace
{
// The host widget, its flow layout and the buttons that the tests in this class lay out. The
// widget must be declared before the layout, whose initializer already installs itself on it. The
// buttons are children of the widget and go away with it, so the list holds plain pointers.
struct Row
{
    QWidget widget;
    AdletFlowLayout *layout = new AdletFlowLayout(&widget);
    QList<QPushButton *> buttons;

    explicit Row(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto button = new QPushButton(QString::number(i), &widget);
            // With one fixed size of 50 by 20 the expected positions and heights are plain sums,
            // whatever the style or the font.
            button->setFixedSize(50, 20);
            layout->addWidget(button);
            buttons << button;
        }
    }
};
}

class AdletFlowLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wraps_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("hGap");
        QTest::addColumn<int>("vGap");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<QPoint>>("positions");

        // Five buttons of 50 fill 250 exactly, so the last one must still fit at x = 200.
        QTest::newRow("one row") << 250 << 0 << 0 << 20
                                 << QList<QPoint> { { 0, 0 }, { 50, 0 }, { 100, 0 }, { 150, 0 },
                                        { 200, 0 } };
        QTest::newRow("two a row, no gaps")
            << 120 << 0 << 0 << 60
            << QList<QPoint> { { 0, 0 }, { 50, 0 }, { 0, 20 }, { 50, 20 }, { 0, 40 } };
        QTest::newRow("exact fit")
            << 100 << 0 << 0 << 60
            << QList<QPoint> { { 0, 0 }, { 50, 0 }, { 0, 20 }, { 50, 20 }, { 0, 40 } };
        // 50 + 10 + 50 is exactly 110, so two share a row. Rows start 20 + 5 = 25 apart, and three
        // of them make 3 * 20 + 2 * 5 = 70.
        QTest::newRow("gaps count")
            << 110 << 10 << 5 << 70
            << QList<QPoint> { { 0, 0 }, { 60, 0 }, { 0, 25 }, { 60, 25 }, { 0, 50 } };
        // One pixel less than the 110 needed for two, so each button gets a row of its own: 5 * 20
        // + 4 * 5 = 120.
        QTest::newRow("gap pushes to next row")
            << 109 << 10 << 5 << 120
            << QList<QPoint> { { 0, 0 }, { 0, 25 }, { 0, 50 }, { 0, 75 }, { 0, 100 } };
        // A button wider than the row is still placed, alone in its row, which gives 5 * 20 = 100.
        QTest::newRow("narrower than a widget")
            << 30 << 0 << 0 << 100
            << QList<QPoint> { { 0, 0 }, { 0, 20 }, { 0, 40 }, { 0, 60 }, { 0, 80 } };
    }
    void wraps()
    {
        QFETCH(int, width);
        QFETCH(int, hGap);
        QFETCH(int, vGap);
        QFETCH(int, height);
        QFETCH(QList<QPoint>, positions);

        Row row(5);
        row.layout->setContentsMargins(0, 0, 0, 0);
        // The general spacing is set first, so the two separate gaps are the last values the
        // layout receives.
        row.layout->setSpacing(0);
        row.layout->setHorizontalSpacing(hGap);
        row.layout->setVerticalSpacing(vGap);
        QVERIFY(row.layout->hasHeightForWidth());
        QCOMPARE(row.layout->heightForWidth(width), height);

        // The layout is driven by hand here: the window is not shown, and the height passed in is
        // the one heightForWidth() has just confirmed.
        row.layout->setGeometry(QRect(0, 0, width, height));
        for (int i = 0; i < positions.size(); ++i) {
            QCOMPARE(row.buttons.at(i)->geometry().topLeft(), positions.at(i));
        }
    }

    void marginsAndHiddenWidgets()
    {
        Row row(3);
        row.layout->setContentsMargins(4, 3, 4, 2);
        row.layout->setSpacing(0);
        // None of the three buttons is visible yet, as the window is never shown in this test.
        // Only the explicit hide() tells this one apart from the others.
        row.buttons.at(1)->hide();
        // 50 + 50 inside margins of 4 each: both visible buttons share a row; the hidden one
        // takes no place.
        QCOMPARE(row.layout->heightForWidth(108), 3 + 20 + 2);
        row.layout->setGeometry(QRect(0, 0, 108, 25));
        // The third button follows the first directly: left margin 4 + 50 = 54, below the top
        // margin of 3.
        QCOMPARE(row.buttons.at(2)->geometry().topLeft(), QPoint(54, 3));
        // The minimum is one button plus the margins: 50 + 4 + 4 = 58 wide and 20 + 3 + 2 = 25
        // high.
        QCOMPARE(row.layout->minimumSize(), QSize(58, 25));
    }

    void ownsItsItems()
    {
        auto row = std::make_unique<Row>(2);
        QCOMPARE(row->layout->count(), 2);
        // An item that was taken out belongs to the caller, hence the delete at the end. An index
        // outside the list, above or below, must give null.
        QLayoutItem *taken = row->layout->takeAt(0);
        QVERIFY(taken);
        QCOMPARE(row->layout->count(), 1);
        QVERIFY(!row->layout->takeAt(5));
        QVERIFY(!row->layout->itemAt(-1));
        delete taken;
    }

    void wrapsInAShownWindow()
    {
        Row row(6);
        row.layout->setContentsMargins(0, 0, 0, 0);
        row.layout->setSpacing(0);
        row.widget.resize(300, 20);
        row.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row.widget));
        // Six buttons of 50 fill the 300 exactly, so the last one stands at 250 in the first row.
        QCOMPARE(row.buttons.last()->geometry().topLeft(), QPoint(250, 0));
        row.widget.resize(100, 200);
        // At width 100 two buttons fit in a row, so the sixth is the second one of the third row:
        // x = 50, y = 2 * 20. The comparison is retried because the new layout may only arrive
        // through the event loop.
        QTRY_COMPARE(row.buttons.last()->geometry().topLeft(), QPoint(50, 40));
    }
};

ZUVO_TEST_GUI_MAIN(AdletFlowLayoutTest)
#include "tst_adletflowlayout.moc"
