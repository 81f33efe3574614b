/*
 * Puts a ThemeDelegate on a real, shown QTreeView and compares its size hints, hit tests and
 * painting with geometry worked out by hand. init() builds a fresh view whose row 0 is a message
 * and row 1 a group header; the helpers above the test class build small themes for it. A test
 * sets its theme, lays the view out again where it needs cell rectangles, and then asks the
 * delegate. The hit tests leave their result in the delegate, to be read through the hit...()
 * getters until the next call.
 */
#include "rostrel/editors/themedelegate.h"
#include "rostrel/model/messageitem.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <algorithm>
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
    // Borrowed pointers: the test object owns the items and must keep them alive as long as the
    // view can paint.
    QList<Item *> items;

protected:
    Item *itemFromIndex(const QModelIndex &index) const override
    {
        // A row past the end of the list has no item, so a model with more rows than items is
        // allowed.
        return index.row() < items.count() ? items[index.row()] : nullptr;
    }
};

// The flags are a bit mask tested one bit at a time; with the default 0 both behaviours are
// switched off.
CI *contentItem(CI::Type type, int flags = 0)
{
    auto *ci = new CI(type);
    ci->setHideWhenDisabled(flags & CI::HideWhenDisabled);
    ci->setSoftenByBlendingWhenDisabled(flags & CI::SoftenByBlendingWhenDisabled);
    return ci;
}

// A theme of one column whose message rows are given as (right-aligned, left-aligned) lists.
std::unique_ptr<Theme> makeRowsTheme(const QList<std::pair<QList<CI *>, QList<CI *>>> &rows)
{
    auto theme = std::make_unique<Theme>(QStringLiteral("t"), QString());
    auto *column = new Theme::Column();
    for (const auto &[right, left] : rows) {
        auto *row = new Theme::Row();
        // The order of the right-aligned list counts from the outer edge: the first item added
        // sits at the right end of the cell and the next one to its left. The expected positions
        // in hitTest_data() rest on this.
        for (CI *ci : right) {
            row->addRightItem(ci);
        }
        for (CI *ci : left) {
            row->addLeftItem(ci);
        }
        column->addMessageRow(row);
    }
    theme->addColumn(column);
    return theme;
}

// One column; its message row holds the given right-aligned items, then the left-aligned ones.
std::unique_ptr<Theme> makeTheme(
    const QList<CI *> &right, const QList<CI *> &left, bool groupRow = false)
{
    auto theme = makeRowsTheme({ { right, left } });
    // Without this row the column has no group-header rows, and its group-header size hint shrinks
    // to the bare frame of 4 by 4.
    if (groupRow) {
        auto *g = new Theme::Row();
        g->addLeftItem(new CI(CI::GroupHeaderLabel));
        theme->column(0)->addGroupHeaderRow(g);
    }
    return theme;
}

// A text item drawn in its own colour, so that its pixels can be told from the others'.
CI *colouredText(CI::Type type, const QColor &colour, bool italic = false)
{
    auto *ci = new CI(type);
    ci->setUseCustomColor(true);
    ci->setCustomColor(colour);
    ci->setItalic(italic);
    return ci;
}

// The three text colours of the layout tests: red, green and blue, each told by the channel that
// stays highest, also blended with a white base at half opacity.
const QList<QColor> &textColours()
{
    // The order matters: the position of a colour in this list equals the number of its strongest
    // channel, so the result of colourOf() can be used directly as an index here and into the list
    // of text items.
    static const QList<QColor> colours { QColor(230, 0, 0), QColor(0, 170, 0), QColor(0, 0, 230) };
    return colours;
}

// The index of the text colour a painted pixel shows, or -1 for the white base and greys.
int colourOf(QRgb pixel)
{
    const int channels[] = { qRed(pixel), qGreen(pixel), qBlue(pixel) };
    const auto [low, high] = std::minmax_element(std::begin(channels), std::end(channels));
    // Greys have nearly equal channels and fall under the threshold, as do very faint edge pixels.
    // A real text colour stays above it even at half opacity on white: (230, 0, 0) becomes about
    // (242, 127, 127), a spread of 115, and (0, 170, 0) about (127, 212, 127), a spread of 85.
    if (*high - *low < 40) {
        return -1;
    }
    return int(high - std::begin(channels));
}
}

class ThemeDelegateTest : public QObject
{
    Q_OBJECT

    QTreeView *mView = nullptr;
    // The model and the delegate are children of the view and are deleted with it, so cleanup()
    // deletes nothing but the view.
    QStandardItemModel *mModel = nullptr;
    ListDelegate *mDelegate = nullptr;
    std::unique_ptr<MessageItem> mMessage;
    std::unique_ptr<GroupHeaderItem> mGroup;

private Q_SLOTS:
    // Runs before every test function and every data row, so no theme, status or cached size
    // carries over through the delegate or the message.
    void init()
    {
        mView = new QTreeView();
        mModel = new QStandardItemModel(2, 1, mView);
        mView->setModel(mModel);
        mView->setUniformRowHeights(false);
        // With no branch decoration, indentation or header, the cells start at the top left of the
        // viewport and the horizontal positions can be computed from the cell alone.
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
        // The unread font is set through a static function and would otherwise leak from the bold
        // layout test into the tests after it.
        MessageItem::setUnreadMessageFont(QFont());
        // The view goes first, because its delegate still points at the items that are freed next.
        delete mView;
        mMessage.reset();
        mGroup.reset();
    }

    void sizeHintFollowsRowGeometry()
    {
        const auto theme = makeTheme({ contentItem(CI::UnreadReadIcon), contentItem(CI::Date) },
            { contentItem(CI::Subject) });
        mDelegate->setTheme(theme.get());
        // The row is as high as its tallest item, here the font or the 16 pixel icon. A font
        // height of 14 gives 16 + 4 = 20, one of 19 gives 23; the width is 214 in both cases.
        const int fh = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).height();
        // icon 16 + 2, date 64, subject 128, plus the frame of 4.
        const QSize expected(16 + 2 + 64 + 128 + 4, qMax(fh, 16) + 4);
        QCOMPARE(mDelegate->sizeHintForItemTypeAndColumn(Item::Message, 0), expected);
        QCOMPARE(mDelegate->sizeHint(QStyleOptionViewItem(), mModel->index(0, 0)), expected);
        // A column without group-header rows, an unknown column and an unknown type.
        QCOMPARE(mDelegate->sizeHintForItemTypeAndColumn(Item::GroupHeader, 0), QSize(4, 4));
        QCOMPARE(mDelegate->sizeHintForItemTypeAndColumn(Item::Message, 3), QSize(16, 16));
        QCOMPARE(mDelegate->sizeHintForItemTypeAndColumn(Item::InvisibleRoot, 0), QSize(16, 16));
        // Taking the theme away must also drop the size computed with it; the fallback is 16 by
        // 16, as for an unknown column.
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
        // The model starts with one column, so index(0, 1) would be invalid without this.
        mModel->setColumnCount(2);
        mDelegate->setTheme(theme.get());
        const QSize wide = mDelegate->sizeHint(QStyleOptionViewItem(), mModel->index(0, 0));
        // The cache is keyed by item type and not by column. Column 0 was asked first and gave 128
        // + 4 = 132, so column 1 gets 132 too, although its own row would need 68. Asking in the
        // other order would swap the roles.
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
        // The two pixels at 19 and 20 form the gap between the icons. At 19 the read icon is 1
        // pixel away and the important icon 2; at 20 it is the other way round. With exact
        // matching neither is hit.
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
        // The theme was set after init() had shown the view, so the rows must be laid out again
        // before visualRect() reflects their new height.
        mView->doItemsLayout();
        const QRect cell = mView->visualRect(mModel->index(0, 0));
        const QPoint pt(cell.right() - dx, cell.top() + 8);
        // The call succeeds as soon as a row is found. In the exact gap case it still returns
        // true, and the missing item shows as a null hitContentItem().
        QVERIFY(mDelegate->hitTest(pt, exact));
        QCOMPARE(mDelegate->hitItem(), mMessage.get());
        QCOMPARE(mDelegate->hitRowIndex(), 0);
        QVERIFY(mDelegate->hitRowIsMessageRow());
        const CI *expected = expectedItem < 0 ? nullptr : (expectedItem == 0 ? read : important);
        QCOMPARE(mDelegate->hitContentItem(), expected);
        if (expected) {
            QVERIFY(mDelegate->hitContentItemRight());
            // The hit rectangle is the icon itself, without the 2 pixels of spacing beside it.
            QCOMPARE(mDelegate->hitContentItemRect().width(), 16);
        }
    }

    void hitAreasAreWhereTheTextIsDrawn_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("unread"); // an unread row is drawn bold
        QTest::addColumn<int>("width");
        // Two themes, two directions and two read states give eight rows at a width of 480, where
        // nothing is meant to be elided; the narrow cases follow separately.
        for (const QString theme : { QStringLiteral("one row"), QStringLiteral("two rows") }) {
            for (const bool rtl : { false, true }) {
                for (const bool unread : { false, true }) {
                    QTest::addRow("%s %s %s", qPrintable(theme), rtl ? "rtl" : "ltr",
                        unread ? "unread" : "read")
                        << theme << rtl << unread << 480;
                }
            }
        }
        // Too narrow for the subject: it is elided in the face it is drawn in.
        QTest::newRow("one row narrow unread") << QStringLiteral("one row") << false << true << 330;
        QTest::newRow("two rows narrow unread rtl")
            << QStringLiteral("two rows") << true << true << 220;
    }
    void hitAreasAreWhereTheTextIsDrawn()
    {
        QFETCH(QString, theme);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, unread);
        QFETCH(int, width);
        const QList<QColor> &colours = textColours();
        // Subject, date and sender stand at the index of their colour, so texts[k] is the item
        // that drew a pixel of colour k. The italic sender adds a face whose width differs from
        // the plain one.
        QList<CI *> texts { colouredText(CI::Subject, colours[0]),
            colouredText(CI::Date, colours[1]), colouredText(CI::Sender, colours[2], true) };
        std::unique_ptr<Theme> t;
        if (theme == QLatin1String("one row")) {
            // Icons and spacers between the texts move the cursors without drawing here.
            t = makeRowsTheme({ { { contentItem(CI::UnreadReadIcon), texts[1],
                                      contentItem(CI::HorizontalSpacer), texts[2] },
                { contentItem(CI::ImportantIcon), texts[0] } } });
        } else {
            // The size text has no colour of its own. Its pixels are skipped only while the
            // default text colour is close to grey; a strongly coloured one would be taken for one
            // of the three texts.
            t = makeRowsTheme({ { { texts[1] }, { contentItem(CI::AttachmentIcon), texts[0] } },
                { { contentItem(CI::Size) }, { contentItem(CI::HorizontalSpacer), texts[2] } } });
        }
        // Hit areas measured with the regular font would be too small for an unread row, so the
        // bold font makes a mismatch between measuring and drawing visible.
        QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        bold.setBold(true);
        MessageItem::setUnreadMessageFont(bold);
        Olvenda::MessageStatus st;
        st.setRead(!unread);
        mMessage->setStatus(st);
        mMessage->setSender(QStringLiteral("Ann Example"));
        mMessage->setDate(QDateTime(QDate(2026, 11, 30), QTime(9, 41)).toSecsSinceEpoch());
        mMessage->setSize(1234567);
        // Direction, width and theme all change the geometry, so they are set before the layout.
        // The image grabbed below and the hit tests then describe the same state.
        mView->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        mView->resize(width, 200);
        mDelegate->setTheme(t.get());
        mView->doItemsLayout();
        const QRect cell = mView->visualRect(mModel->index(0, 0));
        QVERIFY(cell.width() > 100);

        const QImage image = mView->viewport()->grab().toImage();
        // The sizes agree only at a device pixel ratio of 1, and the loops need that: they use
        // image coordinates as view coordinates.
        QCOMPARE(image.size(), mView->viewport()->size());
        QList<int> inked(texts.count(), 0);
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const int k = colourOf(image.pixel(x, y));
                if (k < 0) {
                    continue;
                }
                ++inked[k];
                const QPoint pt(x, y);
                // Matching is exact, because the nearest-item mode would also accept pixels drawn
                // outside their own hit area.
                QVERIFY(mDelegate->hitTest(pt, true));
                QVERIFY2(mDelegate->hitContentItem() == texts[k],
                    qPrintable(QStringLiteral("pixel (%1, %2) of text %3 hits %4")
                                   .arg(x)
                                   .arg(y)
                                   .arg(k)
                                   .arg(mDelegate->hitContentItem()
                                           ? int(mDelegate->hitContentItem()->type())
                                           : -1)));
                QVERIFY(mDelegate->hitContentItemRect().contains(pt));
            }
        }
        // Every text was drawn, so each was looked at.
        for (int k = 0; k < texts.count(); ++k) {
            // Without this count a text that was not drawn would pass, since the loops above would
            // meet no pixel of its colour.
            QVERIFY2(inked[k] > 20, qPrintable(QStringLiteral("text %1 drew nothing").arg(k)));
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
        // Ten pixels from the right is inside the outermost icon place, [x2-18, x2-3]. Both icons
        // compete for it, so the answer tells whether the attachment icon took up space.
        QVERIFY(mDelegate->hitTest(QPoint(cell.right() - 10, cell.top() + 8), true));
        QCOMPARE(mDelegate->hitContentItem(), read);
        // With the state present it takes the place again.
        Olvenda::MessageStatus st;
        st.setHasAttachment(true);
        mMessage->setStatus(st);
        // No new layout is needed after the status change: the hit test looks at the state of the
        // message when it is called.
        QVERIFY(mDelegate->hitTest(QPoint(cell.right() - 10, cell.top() + 8), true));
        QCOMPARE(mDelegate->hitContentItem(), attachment);
    }

    void hitTestBelowRowsAndWithoutTheme()
    {
        // The point lies inside the first row, but without a theme there is nothing to search and
        // the call fails.
        QVERIFY(!mDelegate->hitTest(QPoint(5, 5), false));
        const auto theme = makeTheme({ contentItem(CI::UnreadReadIcon) }, {}, true);
        mDelegate->setTheme(theme.get());
        mView->doItemsLayout();
        const QRect cell = mView->visualRect(mModel->index(0, 0));
        // The last pixel line of the cell still belongs to the message row, even though no content
        // needs to be there.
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
        // The option itself is enabled and active, so any dimming seen in the image comes from the
        // delegate and not from the state passed in.
        opt.state |= QStyle::State_Enabled | QStyle::State_Active;
        // Paints one item on a white image and returns the darkest grey found: 255 means that
        // nothing was drawn, 0 is full black. The item fills both places of the list, and the
        // painter is ended before the pixels are read.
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
        // The bounds fit dimmed text. Black at half opacity on white gives about 127, while
        // full-strength black would be near 0 and an empty cell near 255.
        QVERIFY2(unbound < 230, "the subject is painted");
        QVERIFY(unbound > 60);
        // The group header label is painted in full strength.
        QVERIFY(darkest(mGroup.get(), opt.rect) < unbound);
        // A cell too narrow for anything paints only the style's background.
        const int narrow = darkest(mMessage.get(), QRect(0, 0, 2, 24));
        mMessage->setSubject(QString());
        // With an empty subject the same cell shows the background alone, so equal values mean
        // that the subject had added nothing.
        QCOMPARE(narrow, darkest(mMessage.get(), QRect(0, 0, 2, 24)));
    }
};

ZUVO_TEST_GUI_MAIN(ThemeDelegateTest)
#include "tst_themedelegate.moc"
