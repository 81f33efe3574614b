#include "rostrel/editors/themedelegate.h"
#include "rostrel/model/messageitem.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Rostrel::Core;
using CI = Theme::ContentItem;

namespace
{
// Row r of the view shows items[r].
class ListDelegate : public ThemeDelegate
{
public:
    using ThemeDelegate::ThemeDelegate;
    QList<Item *> items;

protected:
    Item *itemFromIndex(const QModelIndex &index) const override
    {
        return index.row() < items.count() ? items[index.row()] : nullptr;
    }
};

CI *contentItem(CI::Type type, int flags = 0)
{
    auto *ci = new CI(type);
    ci->setHideWhenDisabled(flags & CI::HideWhenDisabled);
    ci->setSoftenByBlendingWhenDisabled(flags & CI::SoftenByBlendingWhenDisabled);
    return ci;
}

// One column; its message row holds the given right-aligned items, then the left-aligned ones.
std::unique_ptr<Theme> makeTheme(
    const QList<CI *> &right, const QList<CI *> &left, bool groupRow = false)
{
    auto theme = std::make_unique<Theme>(QStringLiteral("t"), QString());
    auto *column = new Theme::Column();
    auto *row = new Theme::Row();
    for (CI *ci : right) {
        row->addRightItem(ci);
    }
    for (CI *ci : left) {
        row->addLeftItem(ci);
    }
    column->addMessageRow(row);
    if (groupRow) {
        auto *g = new Theme::Row();
        g->addLeftItem(new CI(CI::GroupHeaderLabel));
        column->addGroupHeaderRow(g);
    }
    theme->addColumn(column);
    return theme;
}
}

class ThemeDelegateTest : public QObject
{
    Q_OBJECT

    QTreeView *mView = nullptr;
    QStandardItemModel *mModel = nullptr;
    ListDelegate *mDelegate = nullptr;
    std::unique_ptr<MessageItem> mMessage;
    std::unique_ptr<GroupHeaderItem> mGroup;

private Q_SLOTS:
    void init()
    {
        mView = new QTreeView();
        mModel = new QStandardItemModel(2, 1, mView);
        mView->setModel(mModel);
        mView->setUniformRowHeights(false);
        mView->setRootIsDecorated(false);
        mView->setIndentation(0);
        mView->header()->hide();
        mDelegate = new ListDelegate(mView);
        mView->setItemDelegate(mDelegate);
        mMessage = std::make_unique<MessageItem>();
        mMessage->setSubject(QStringLiteral("Quarterly report for the board"));
        mGroup = std::make_unique<GroupHeaderItem>(QStringLiteral("Today"));
        mDelegate->items = { mMessage.get(), mGroup.get() };
        mView->resize(400, 200);
        mView->show();
        QVERIFY(QTest::qWaitForWindowExposed(mView));
    }
    void cleanup()
    {
        delete mView;
        mMessage.reset();
        mGroup.reset();
    }

    void sizeHintFollowsRowGeometry()
    {
        const auto theme = makeTheme({ contentItem(CI::UnreadReadIcon), contentItem(CI::Date) },
            { contentItem(CI::Subject) });
        mDelegate->setTheme(theme.get());
        const int fh = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).height();
        // icon 16 + 2, date 64, subject 128, plus the frame of 4.
        const QSize expected(16 + 2 + 64 + 128 + 4, qMax(fh, 16) + 4);
        QCOMPARE(mDelegate->sizeHintForItemTypeAndColumn(Item::Message, 0), expected);
        QCOMPARE(mDelegate->sizeHint(QStyleOptionViewItem(), mModel->index(0, 0)), expected);
        // A column without group-header rows, an unknown column and an unknown type.
        QCOMPARE(mDelegate->sizeHintForItemTypeAndColumn(Item::GroupHeader, 0), QSize(4, 4));
        QCOMPARE(mDelegate->sizeHintForItemTypeAndColumn(Item::Message, 3), QSize(16, 16));
        QCOMPARE(mDelegate->sizeHintForItemTypeAndColumn(Item::InvisibleRoot, 0), QSize(16, 16));
        mDelegate->setTheme(nullptr);
        QCOMPARE(mDelegate->sizeHint(QStyleOptionViewItem(), mModel->index(0, 0)), QSize(16, 16));
    }

    void sizeHintIsCachedPerItemType()
    {
        auto theme = makeTheme({}, { contentItem(CI::Subject) });
        auto *narrow = new Theme::Column();
        auto *row = new Theme::Row();
        row->addLeftItem(contentItem(CI::Size));
        narrow->addMessageRow(row);
        theme->addColumn(narrow);
        mModel->setColumnCount(2);
        mDelegate->setTheme(theme.get());
        const QSize wide = mDelegate->sizeHint(QStyleOptionViewItem(), mModel->index(0, 0));
        QCOMPARE(mDelegate->sizeHint(QStyleOptionViewItem(), mModel->index(0, 1)), wide);
        // A font change drops the cache: the narrow column now answers for itself.
        mDelegate->generalFontChanged();
        QCOMPARE(mDelegate->sizeHint(QStyleOptionViewItem(), mModel->index(0, 1)).width(), 64 + 4);
    }

    void hitTest_data()
    {
        QTest::addColumn<int>("dx"); // from the right edge of the cell
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("expectedItem"); // index into the right-aligned items, -1 none
        // Right-aligned from x2 - 2: read icon covers [x2-18, x2-3], important [x2-36, x2-21].
        QTest::newRow("on read icon") << 10 << true << 0;
        QTest::newRow("on important icon") << 28 << true << 1;
        QTest::newRow("gap exact") << 20 << true << -1;
        QTest::newRow("gap nearer read") << 19 << false << 0;
        QTest::newRow("gap nearer important") << 20 << false << 1;
        QTest::newRow("far left nearest") << 300 << false << 1;
    }
    void hitTest()
    {
        QFETCH(int, dx);
        QFETCH(bool, exact);
        QFETCH(int, expectedItem);
        CI *read = contentItem(CI::UnreadReadIcon);
        CI *important = contentItem(CI::ImportantIcon);
        const auto theme = makeTheme({ read, important }, {});
        mDelegate->setTheme(theme.get());
        mView->doItemsLayout();
        const QRect cell = mView->visualRect(mModel->index(0, 0));
        const QPoint pt(cell.right() - dx, cell.top() + 8);
        QVERIFY(mDelegate->hitTest(pt, exact));
        QCOMPARE(mDelegate->hitItem(), mMessage.get());
        QCOMPARE(mDelegate->hitRowIndex(), 0);
        QVERIFY(mDelegate->hitRowIsMessageRow());
        const CI *expected = expectedItem < 0 ? nullptr : (expectedItem == 0 ? read : important);
        QCOMPARE(mDelegate->hitContentItem(), expected);
        if (expected) {
            QVERIFY(mDelegate->hitContentItemRight());
            QCOMPARE(mDelegate->hitContentItemRect().width(), 16);
        }
    }

    void hitTestHiddenAbsentIconTakesNoSpace()
    {
        // An absent attachment icon that hides itself leaves its place to the next item.
        CI *attachment = contentItem(CI::AttachmentIcon, CI::HideWhenDisabled);
        CI *read = contentItem(CI::UnreadReadIcon);
        const auto theme = makeTheme({ attachment, read }, {});
        mDelegate->setTheme(theme.get());
        mView->doItemsLayout();
        const QRect cell = mView->visualRect(mModel->index(0, 0));
        QVERIFY(mDelegate->hitTest(QPoint(cell.right() - 10, cell.top() + 8), true));
        QCOMPARE(mDelegate->hitContentItem(), read);
        // With the state present it takes the place again.
        Olvenda::MessageStatus st;
        st.setHasAttachment(true);
        mMessage->setStatus(st);
        QVERIFY(mDelegate->hitTest(QPoint(cell.right() - 10, cell.top() + 8), true));
        QCOMPARE(mDelegate->hitContentItem(), attachment);
    }

    void hitTestBelowRowsAndWithoutTheme()
    {
        QVERIFY(!mDelegate->hitTest(QPoint(5, 5), false));
        const auto theme = makeTheme({ contentItem(CI::UnreadReadIcon) }, {}, true);
        mDelegate->setTheme(theme.get());
        mView->doItemsLayout();
        const QRect cell = mView->visualRect(mModel->index(0, 0));
        QVERIFY(mDelegate->hitTest(QPoint(cell.left() + 3, cell.bottom()), true));
        // The group header row is searched in the group-header rows.
        const QRect gcell = mView->visualRect(mModel->index(1, 0));
        QVERIFY(mDelegate->hitTest(QPoint(gcell.left() + 4, gcell.top() + 4), true));
        QCOMPARE(mDelegate->hitItem(), mGroup.get());
        QVERIFY(!mDelegate->hitRowIsMessageRow());
        QCOMPARE(mDelegate->hitContentItem()->type(), CI::GroupHeaderLabel);
        // Nothing under the point.
        QVERIFY(!mDelegate->hitTest(QPoint(5, 190), false));
    }

    void paintDrawsTextAndDimsUnboundMessages()
    {
        const auto theme = makeTheme({}, { contentItem(CI::Subject) }, true);
        mDelegate->setTheme(theme.get());
        QStyleOptionViewItem opt;
        opt.initFrom(mView);
        opt.rect = QRect(0, 0, 300, 24);
        opt.state |= QStyle::State_Enabled | QStyle::State_Active;
        auto darkest = [&](Item *item, const QRect &rect) {
            mDelegate->items = { item, item };
            QImage img(300, 24, QImage::Format_ARGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            QStyleOptionViewItem o = opt;
            o.rect = rect;
            mDelegate->paint(&p, o, mModel->index(0, 0));
            p.end();
            int best = 255;
            for (int y = 0; y < img.height(); ++y) {
                for (int x = 0; x < img.width(); ++x) {
                    best = qMin(best, qGray(img.pixel(x, y)));
                }
            }
            return best;
        };
        // An unbound message (no storage row) is drawn at half opacity in the disabled colour.
        const int unbound = darkest(mMessage.get(), opt.rect);
        QVERIFY2(unbound < 230, "the subject is painted");
        QVERIFY(unbound > 60);
        // The group header label is painted in full strength.
        QVERIFY(darkest(mGroup.get(), opt.rect) < unbound);
        // A cell too narrow for anything paints only the style's background.
        const int narrow = darkest(mMessage.get(), QRect(0, 0, 2, 24));
        mMessage->setSubject(QString());
        QCOMPARE(narrow, darkest(mMessage.get(), QRect(0, 0, 2, 24)));
    }
};

ZUVO_TEST_GUI_MAIN(ThemeDelegateTest)
#include "tst_themedelegate.moc"
