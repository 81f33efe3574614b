/*
 * Feeds small themes to a ThemeEditor and checks which edits reach the theme, and when: a typed
 * name and the icon size at once, the description and header policy with storeFields(). Further
 * tests cover the grid of content item labels, drops on the preview, read-only themes and the null
 * theme. The helpers find the controls by widget type, since the editor offers getters just for
 * its name and description fields. Where a test uses a theme, it is declared before the editor and
 * so outlives the editor that points to it.
 */
#include "rostrel/editors/themecontentitemsourcelabel.h"
#include "rostrel/editors/themeeditor.h"
#include "rostrel/editors/themepreviewwidget.h"
#include "rostrel/model/theme.h"
#include "testsupport/testenvironment.h"

#include <zuvowidgetsaddons/zuvotextedit.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace
{
// One column with one message row holding one left-aligned item, so messageItemCount() starts at
// 1. The header policy and the icon size of 20 are the values that later checks expect to find
// unchanged.
std::unique_ptr<Theme> makeTheme(bool readOnly = false)
{
    auto theme
        = std::make_unique<Theme>(QStringLiteral("Shown"), QStringLiteral("the words"), readOnly);
    auto column = new Theme::Column;
    column->setLabel(QStringLiteral("Subject"));
    auto row = new Theme::Row;
    row->addLeftItem(new Theme::ContentItem(Theme::ContentItem::Subject));
    column->addMessageRow(row);
    theme->addColumn(column);
    theme->setViewHeaderPolicy(Theme::NeverShowHeader);
    theme->setIconSize(20);
    return theme;
}

QComboBox *headerBox(ThemeEditor &ed)
{
    // Relies on the header policy box being the first combo box among the editor's children;
    // another one created before it would be picked up instead.
    return ed.findChildren<QComboBox *>().first();
}

QSpinBox *iconBox(ThemeEditor &ed)
{
    return ed.findChild<QSpinBox *>();
}

ThemePreviewWidget *preview(ThemeEditor &ed)
{
    return ed.findChild<ThemePreviewWidget *>();
}

// The sample message row of the preview, laid out on screen.
QRect messageRowRect(ThemeEditor &ed)
{
    ThemePreviewWidget *p = preview(ed);
    QTreeWidgetItem *header = p->topLevelItem(0);
    // The preview nests its sample message under a group header item. If either is absent the
    // result is an empty rectangle, which callers can detect with isValid().
    return header && header->childCount() ? p->visualItemRect(header->child(0)) : QRect();
}

// Plays a whole drag on the preview's viewport by sending enter, move and drop in the order a real
// drag would. The events are handled before sendEvent() returns, so the drop event already carries
// the answer. The caller must have shown the editor, as the position comes from the laid-out row.
bool dropOnMessageRow(ThemeEditor &ed, Theme::ContentItem::Type type)
{
    const QRect row = messageRowRect(ed);
    const QPoint pos(row.left() + 3, row.center().y());
    // The events borrow the mime data, which therefore has to live until the drop has been
    // handled.
    std::unique_ptr<QMimeData> data(createContentItemTypeMimeData(type));
    QWidget *viewport = preview(ed)->viewport();
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

int messageItemCount(const Theme &theme)
{
    // Looks at the first message row of the first column only, which is the row the drops are
    // aimed at; both sides count, so it does not matter where an item lands.
    const Theme::Row *row = theme.column(0)->messageRows().first();
    return int(row->leftItems().size() + row->rightItems().size());
}
}

class ThemeEditorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pages()
    {
        ThemeEditor ed(nullptr);
        QCOMPARE(ed.count(), 3);
        QCOMPARE(ed.tabText(0), QStringLiteral("General"));
        QCOMPARE(ed.tabText(1), QStringLiteral("Appearance"));
        QCOMPARE(ed.tabText(2), QStringLiteral("Advanced"));
        QVERIFY(ed.isEnabled());
        QCOMPARE(ed.shownTheme(), nullptr);
        QCOMPARE(iconBox(ed)->minimum(), 8);
        QCOMPARE(iconBox(ed)->maximum(), 64);
        QComboBox *header = headerBox(ed);
        QCOMPARE(header->count(), 2);
        QCOMPARE(header->itemData(0).toInt(), int(Theme::NeverShowHeader));
        QCOMPARE(header->itemData(1).toInt(), int(Theme::ShowHeaderAlways));
    }

    void sourceLabels_data()
    {
        // Row and column are positions in the label grid. The icon flag marks labels that show no
        // text and can be told apart by their tooltip; the spacer is one of them.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("icon");
        QTest::newRow("subject") << 0 << 0 << int(Theme::ContentItem::Subject) << false;
        QTest::newRow("size") << 2 << 0 << int(Theme::ContentItem::Size) << false;
        QTest::newRow("sender or receiver")
            << 2 << 1 << int(Theme::ContentItem::SenderOrReceiver) << false;
        QTest::newRow("folder") << 2 << 2 << int(Theme::ContentItem::Folder) << false;
        QTest::newRow("combined status")
            << 0 << 3 << int(Theme::ContentItem::CombinedStatusIcon) << true;
        QTest::newRow("signature") << 2 << 4 << int(Theme::ContentItem::SignatureStateIcon) << true;
        QTest::newRow("invitation") << 2 << 5 << int(Theme::ContentItem::InvitationIcon) << true;
        QTest::newRow("watched") << 2 << 6 << int(Theme::ContentItem::WatchedIgnoredIcon) << true;
        QTest::newRow("expand") << 0 << 7 << int(Theme::ContentItem::ExpandCollapseIcon) << true;
        QTest::newRow("spacer") << 2 << 7 << int(Theme::ContentItem::HorizontalSpacer) << true;
    }
    void sourceLabels()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, type);
        QFETCH(bool, icon);
        ThemeEditor ed(nullptr);
        auto box = ed.findChild<QGroupBox *>();
        QVERIFY(box);
        QCOMPARE(box->title(), QStringLiteral("Content Items"));
        auto grid = qobject_cast<QGridLayout *>(box->layout());
        QVERIFY(grid);
        // Rows 0 to 2 and columns 0 to 7 make 24 places; with the one at row 1, column 5 left
        // empty, 23 labels remain.
        QCOMPARE(grid->count(), 23);
        QCOMPARE(grid->itemAtPosition(1, 5), nullptr);
        QLayoutItem *cell = grid->itemAtPosition(row, column);
        QVERIFY(cell);
        auto label = qobject_cast<ThemeContentItemSourceLabel *>(cell->widget());
        QVERIFY(label);
        QCOMPARE(int(label->itemType()), type);
        const QString description
            = Theme::ContentItem::description(static_cast<Theme::ContentItem::Type>(type));
        QCOMPARE(label->toolTip(), description);
        if (icon) {
            QVERIFY(label->text().isEmpty());
        } else {
            QCOMPARE(label->text(), description);
        }
        for (int i = 0; i < grid->count(); ++i) {
            auto other = qobject_cast<ThemeContentItemSourceLabel *>(grid->itemAt(i)->widget());
            QVERIFY(other);
            // The group header label is a valid item type, but it must not be offered as something
            // to drag.
            QVERIFY(other->itemType() != Theme::ContentItem::GroupHeaderLabel);
        }
    }

    void showAndStore()
    {
        auto theme = makeTheme();
        ThemeEditor ed(nullptr);
        // The spy is attached before the theme is shown, to prove that filling the name field is
        // not reported as a rename.
        QSignalSpy named(&ed, &ThemeEditor::themeNameChanged);
        ed.showTheme(theme.get());
        QCOMPARE(named.count(), 0);
        QCOMPARE(ed.shownTheme(), theme.get());
        QCOMPARE(ed.nameField()->text(), QStringLiteral("Shown"));
        QCOMPARE(ed.descriptionField()->toPlainText(), QStringLiteral("the words"));
        QCOMPARE(headerBox(ed)->currentData().toInt(), int(Theme::NeverShowHeader));
        QCOMPARE(iconBox(ed)->value(), 20);
        // Loading the spin box must not write a different size back, for instance one clamped or
        // left over from before.
        QCOMPARE(theme->iconSize(), 20);

        ed.descriptionField()->setPlainText(QStringLiteral("new words"));
        headerBox(ed)->setCurrentIndex(headerBox(ed)->findData(int(Theme::ShowHeaderAlways)));
        // Only the icon size reaches the theme before the fields are stored.
        iconBox(ed)->setValue(24);
        QCOMPARE(theme->iconSize(), 24);
        QCOMPARE(theme->description(), QStringLiteral("the words"));
        QCOMPARE(theme->viewHeaderPolicy(), Theme::NeverShowHeader);
        ed.storeFields();
        QCOMPARE(theme->description(), QStringLiteral("new words"));
        QCOMPARE(theme->viewHeaderPolicy(), Theme::ShowHeaderAlways);
        QCOMPARE(theme->name(), QStringLiteral("Shown"));

        // A combo without current entry stores "show always".
        theme->setViewHeaderPolicy(Theme::NeverShowHeader);
        headerBox(ed)->clear();
        ed.storeFields();
        QCOMPARE(theme->viewHeaderPolicy(), Theme::ShowHeaderAlways);
    }

    void typingWritesNameAtOnce()
    {
        auto theme = makeTheme();
        ThemeEditor ed(nullptr);
        ed.showTheme(theme.get());
        QSignalSpy named(&ed, &ThemeEditor::themeNameChanged);
        // With the old text selected, the first key replaces "Shown" instead of adding to it. Four
        // letters then give four signals, one for each key.
        ed.nameField()->selectAll();
        QTest::keyClicks(ed.nameField(), QStringLiteral("Mine"));
        QCOMPARE(named.count(), 4);
        QCOMPARE(theme->name(), QStringLiteral("Mine"));
        // Programmatic text is no typing.
        ed.nameField()->setText(QStringLiteral("Other"));
        QCOMPARE(named.count(), 4);
        QCOMPARE(theme->name(), QStringLiteral("Mine"));
    }

    void iconSizeSuffix_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("minimum") << 8 << 8 << QStringLiteral("8 pixels");
        // The spin box limits its value to 8 to 64, so 1 becomes 8 and 99 becomes 64, and the
        // theme receives the limited number. Every row ends on a size other than the 20 the theme
        // starts with, so each one is a real change.
        QTest::newRow("below minimum") << 1 << 8 << QStringLiteral("8 pixels");
        QTest::newRow("larger") << 24 << 24 << QStringLiteral("24 pixels");
        QTest::newRow("above maximum") << 99 << 64 << QStringLiteral("64 pixels");
    }
    void iconSizeSuffix()
    {
        QFETCH(int, value);
        QFETCH(int, shown);
        QFETCH(QString, text);
        auto theme = makeTheme();
        ThemeEditor ed(nullptr);
        ed.showTheme(theme.get());
        iconBox(ed)->setValue(value);
        QCOMPARE(iconBox(ed)->value(), shown);
        QCOMPARE(theme->iconSize(), shown);
        QCOMPARE(iconBox(ed)->text(), text);
        QCOMPARE(iconBox(ed)->prefix(), QString());
        // The suffix carries its own leading space, because the spin box joins number and suffix
        // without one.
        QCOMPARE(iconBox(ed)->suffix(), QStringLiteral(" pixels"));
    }

    void readOnlyThemeKeepsItsValues()
    {
        auto writable = makeTheme();
        auto locked = makeTheme(true);
        ThemeEditor ed(nullptr);
        // A size other than the 20 of the writable theme tells apart the values of the two themes
        // after the switch.
        locked->setIconSize(32);
        ed.showTheme(writable.get());
        ed.showTheme(locked.get());
        QVERIFY(ed.isEnabled());
        QVERIFY(ed.nameField()->isReadOnly());
        QVERIFY(ed.descriptionField()->isReadOnly());
        QVERIFY(!headerBox(ed)->isEnabled());
        QVERIFY(!iconBox(ed)->isEnabled());
        QCOMPARE(iconBox(ed)->value(), 32);
        // Switching loads 32 into the spin box. If the editor still pointed at the old theme at
        // that moment, the value would be written into it.
        QCOMPARE(writable->iconSize(), 20);

        // These setters work on read-only and disabled widgets too. The fields therefore do hold
        // changed values, and storeFields() itself has to leave the locked theme alone.
        ed.nameField()->setText(QStringLiteral("Changed"));
        ed.descriptionField()->setPlainText(QStringLiteral("changed"));
        headerBox(ed)->setCurrentIndex(headerBox(ed)->findData(int(Theme::ShowHeaderAlways)));
        ed.storeFields();
        QCOMPARE(locked->name(), QStringLiteral("Shown"));
        QCOMPARE(locked->description(), QStringLiteral("the words"));
        QCOMPARE(locked->viewHeaderPolicy(), Theme::NeverShowHeader);
        QCOMPARE(locked->iconSize(), 32);

        // Back to a writable theme: everything opens up again.
        ed.showTheme(writable.get());
        QVERIFY(!ed.nameField()->isReadOnly());
        QVERIFY(headerBox(ed)->isEnabled());
        QVERIFY(iconBox(ed)->isEnabled());
        QCOMPARE(iconBox(ed)->value(), 20);
    }

    void previewFollowsTheLock_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable") << false;
        QTest::newRow("read-only") << true;
    }
    void previewFollowsTheLock()
    {
        QFETCH(bool, readOnly);
        auto theme = makeTheme(readOnly);
        ThemeEditor ed(nullptr);
        // The page with the preview must be current and on screen, otherwise the sample row has no
        // valid rectangle to drop on.
        ed.setCurrentIndex(1);
        ed.resize(800, 600);
        ed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
        ed.showTheme(theme.get());
        QVERIFY(messageRowRect(ed).isValid());
        QCOMPARE(dropOnMessageRow(ed, Theme::ContentItem::AttachmentIcon), !readOnly);
        // An accepted drop adds one item, 1 + 1 = 2; a refused one leaves the single subject.
        QCOMPARE(messageItemCount(*theme), readOnly ? 1 : 2);

        // Locking and unlocking by hand follows the same road.
        ed.setReadOnly(!readOnly);
        // The lock is now reversed. The writable case has 2 items and refuses the second drop, the
        // read-only case has 1 and accepts it, so both end at 2. The second case also shows that
        // drops follow the editor's setting and not the flag inside the theme.
        QCOMPARE(dropOnMessageRow(ed, Theme::ContentItem::Size), readOnly);
        QCOMPARE(messageItemCount(*theme), 2);
    }

    void iconSizeRepaintsPreview()
    {
        auto theme = makeTheme();
        ThemeEditor ed(nullptr);
        // The added icon lets the icon size decide the row height; with the subject alone it could
        // depend on the font. It is added before the theme is shown, so the preview is built with
        // it.
        theme->column(0)->messageRows().first()->addRightItem(
            new Theme::ContentItem(Theme::ContentItem::AttachmentIcon));
        ed.setCurrentIndex(1);
        ed.resize(800, 600);
        ed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
        ed.showTheme(theme.get());
        iconBox(ed)->setValue(16);
        // The height is read before the size changes again, because messageRowRect() reports the
        // current layout.
        const int small = messageRowRect(ed).height();
        iconBox(ed)->setValue(64);
        QCOMPARE(theme->iconSize(), 64);
        QVERIFY2(messageRowRect(ed).height() > small,
            qPrintable(QStringLiteral("%1 -> %2").arg(small).arg(messageRowRect(ed).height())));
    }

    void nullThemeDisables()
    {
        auto theme = makeTheme();
        ThemeEditor ed(nullptr);
        ed.showTheme(theme.get());
        ed.showTheme(nullptr);
        QVERIFY(!ed.isEnabled());
        QVERIFY(!preview(ed)->isEnabled());
        QCOMPARE(ed.shownTheme(), nullptr);
        QSignalSpy named(&ed, &ThemeEditor::themeNameChanged);
        // Setting values from code works on a disabled editor as well, so these edits would reach
        // the earlier theme if the editor had kept its pointer. Neither they nor storeFields() may
        // change it or emit a rename.
        ed.nameField()->setText(QStringLiteral("Elsewhere"));
        iconBox(ed)->setValue(40);
        ed.storeFields();
        QCOMPARE(theme->name(), QStringLiteral("Shown"));
        QCOMPARE(theme->iconSize(), 20);
        QCOMPARE(named.count(), 0);
        // The null theme is not a final state: showing a theme again enables the editor.
        ed.showTheme(theme.get());
        QVERIFY(ed.isEnabled());
    }
};

ZUVO_TEST_GUI_MAIN(ThemeEditorTest)
#include "tst_themeeditor.moc"
