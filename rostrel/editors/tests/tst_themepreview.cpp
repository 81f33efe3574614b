/*
 * Drives the theme preview widget with synthetic mouse, drag, drop and context-menu events and
 * checks how the theme model, the private pick and marker state, and the painted pixels respond.
 * Small builders assemble a theme, a helper shows it, and the delegate's hit testing turns a
 * wanted item or row into the pixel position an event is sent to. Results are compared as compact
 * strings for layouts, menus, item flags and header labels. Menus and modal dialogs block the code
 * that opens them, so their answers must be scheduled before the opening event is sent.
 */
#include "rostrel/editors/themecolumnpropertiesdialog.h"
#include "rostrel/editors/themecontentitemsourcelabel.h"
#include "rostrel/editors/themepreviewdelegate.h"
#include "rostrel/editors/themepreviewwidget.h"
#include "rostrel/editors/themepreviewwidget_p.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/messageitem.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;
using CI = Theme::ContentItem;

// Lets the item type travel through QVariant, which is how QTest stores the typed columns of its
// data tables. The macro has to stay at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(CI::Type)

namespace
{
// Opens up the sample items the preview paints.
class SampleProbe : public ThemePreviewDelegate
{
public:
    using ThemePreviewDelegate::itemFromIndex;
    using ThemePreviewDelegate::ThemePreviewDelegate;
};

// Hands out a raw pointer that the builders below pass on into a row, then a column, then a theme.
// The tests do not delete these objects themselves.
CI *item(CI::Type type, bool bold = false)
{
    auto ci = new CI(type);
    ci->setBold(bold);
    return ci;
}

// Keeps both lists in the order given. For the right side, the first entry is the one nearest the
// right edge of the row, as the drop tests on right items show, so a list reads from the edge
// inwards.
Theme::Row *row(const QList<CI *> &left, const QList<CI *> &right = {})
{
    auto r = new Theme::Row();
    for (CI *ci : left) {
        r->addLeftItem(ci);
    }
    for (CI *ci : right) {
        r->addRightItem(ci);
    }
    return r;
}

// Message rows and group header rows are separate lists, and either may be empty. A list holding
// one empty row is something else: it gives the column a row without items, which the drop tests
// can aim at.
Theme::Column *column(const QString &label, const QList<Theme::Row *> &messageRows,
    const QList<Theme::Row *> &groupRows, bool visibleByDefault = true)
{
    auto c = new Theme::Column();
    c->setLabel(label);
    c->setVisibleByDefault(visibleByDefault);
    for (Theme::Row *r : messageRows) {
        c->addMessageRow(r);
    }
    for (Theme::Row *r : groupRows) {
        c->addGroupHeaderRow(r);
    }
    return c;
}

// The named one-column setups of the drop and drag tests.
std::unique_ptr<Theme> makeTheme(const QString &setup)
{
    // Setup names are matched one by one below. An unknown name falls through and returns a theme
    // without columns, so a mistyped setup shows up later, when a test asks for column 0.
    auto theme = std::make_unique<Theme>(QStringLiteral("Preview"), QString());
    if (setup == QLatin1String("empty")) {
        // One message row and one group header row, both without items, so a drop here can go only
        // to a row side and not next to an existing item.
        theme->addColumn(column(QStringLiteral("One"), { row({}) }, { row({}) }));
    } else if (setup == QLatin1String("sender-left")) {
        theme->addColumn(column(QStringLiteral("One"), { row({ item(CI::Sender) }) },
            { row({ item(CI::GroupHeaderLabel) }) }));
    } else if (setup == QLatin1String("icons-right")) {
        theme->addColumn(column(QStringLiteral("One"),
            { row({}, { item(CI::UnreadReadIcon), item(CI::ImportantIcon) }) },
            { row({ item(CI::GroupHeaderLabel) }) }));
    } else if (setup == QLatin1String("two-message-rows")) {
        // The bold on the sender matters to dragOut(): an item dragged out and dropped back is
        // created anew, and losing the bold proves it is not the old object.
        theme->addColumn(column(QStringLiteral("One"),
            { row({ item(CI::Sender, true) }), row({ item(CI::Date) }) },
            { row({ item(CI::GroupHeaderLabel) }) }));
    } else if (setup == QLatin1String("two-items")) {
        theme->addColumn(
            column(QStringLiteral("One"), { row({ item(CI::Sender, true), item(CI::Date) }) },
                { row({ item(CI::GroupHeaderLabel) }) }));
    }
    return theme;
}

// Writes one row as its left items, a bar, then its right items, in stored order. A row with
// Sender and Date on the left gives "[Sender,Date|]", and a row without items gives "[|]".
QString rowLayout(const Theme::Row *r)
{
    QStringList left;
    QStringList right;
    for (const CI *ci : r->leftItems()) {
        left.append(CI::description(ci->type()));
    }
    for (const CI *ci : r->rightItems()) {
        right.append(CI::description(ci->type()));
    }
    return QStringLiteral("[%1|%2]").arg(left.join(QLatin1Char(',')), right.join(QLatin1Char(',')));
}

// "M[left|right][...] G[...]": the message rows, then the group header rows of the column.
QString columnLayout(const Theme::Column *c)
{
    QString out = QStringLiteral("M");
    for (const Theme::Row *r : c->messageRows()) {
        out += rowLayout(r);
    }
    out += QStringLiteral(" G");
    for (const Theme::Row *r : c->groupHeaderRows()) {
        out += rowLayout(r);
    }
    return out;
}

// Wraps arbitrary bytes in the content item MIME type, so that malformed payloads can be sent as
// well. The caller owns the result.
QMimeData *typeData(const QByteArray &payload)
{
    auto data = new QMimeData();
    data->setData(QLatin1String(contentItemTypeMimeType()), payload);
    return data;
}

// Builds the expected drag payload: the four bytes of the type as a qint32 in the byte order of
// the machine. The bytes are compared directly, so the width of the integer is part of the format.
QByteArray payloadOf(CI::Type type)
{
    const qint32 value = type;
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof(value));
}
}

// Holds the shown theme and preview as members, because the helpers for hit testing, events and
// menus work on that pair. Tests that need several themes or a differently built widget create
// their own preview on the stack and reach its painter through delegate_of().
class ThemePreviewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Theme> mTheme;
    // Declared after the theme so that it is destroyed first: members go in reverse order, and the
    // preview works on a plain pointer to the theme.
    std::unique_ptr<ThemePreviewWidget> mPreview;

    // Gives null if the preview carries some other kind of delegate. The geometry helpers use the
    // result unchecked, so they depend on the preview installing its own delegate.
    ThemePreviewDelegate *delegate() const
    {
        return qobject_cast<ThemePreviewDelegate *>(mPreview->itemDelegate());
    }
    // Opens the widget's private data, where the picked item, picked column and drop marker live.
    // Tests read it to see effects that the public interface of the widget does not report.
    ThemePreviewWidgetPrivate *state() const
    {
        return ThemePreviewWidgetPrivate::get(mPreview.get());
    }
    // The preview tree holds one group header with one message below it, so both sample rows are
    // reached from top-level item 0. Here true means the message row and false the header.
    QTreeWidgetItem *sampleRow(bool message) const
    {
        QTreeWidgetItem *header = mPreview->topLevelItem(0);
        return message ? header->child(0) : header;
    }

    // Returns void because a failing QVERIFY leaves the enclosing function with a bare return.
    // Replacing the theme frees the former one while a former preview could still point to it, so
    // cleanup() has to have run since the previous call.
    void showPreview(const QString &setup)
    {
        mTheme = makeTheme(setup);
        mPreview = std::make_unique<ThemePreviewWidget>();
        mPreview->resize(500, 200);
        mPreview->showTheme(mTheme.get());
        mPreview->show();
        // Hit testing and grabbing need real geometry, so wait until the window is exposed before
        // any rectangle is asked for.
        QVERIFY(QTest::qWaitForWindowExposed(mPreview.get()));
    }

    // The first row of the sample row's theme rows, as the delegate lays it out.
    QRect rowRect(bool message) const
    {
        // A point 4 pixels inside the cell's top left corner lies in the first theme row. The hit
        // test stores what it found in the delegate, and the row rectangle is read back from
        // there, so no other hit test may come in between.
        const QRect cell = mPreview->visualItemRect(sampleRow(message));
        delegate()->hitTest(QPoint(cell.left() + 4, cell.top() + 4), false);
        return delegate()->hitRowRect();
    }

    // Scans the sample row for the item of that type.
    QRect itemRect(bool message, CI::Type type) const
    {
        // Tries the cell pixel by pixel, top to bottom and left to right, until the delegate
        // reports an item of the wanted type. With two items of one type the first in that order
        // wins. It costs up to one hit test per pixel, which is fine for a small sample row.
        const QRect cell = mPreview->visualItemRect(sampleRow(message));
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                // A hit may land in a row without touching an item, so the item pointer is checked
                // before its type is read.
                if (delegate()->hitTest(QPoint(x, y), true) && delegate()->hitContentItem()
                    && delegate()->hitContentItem()->type() == type) {
                    return delegate()->hitContentItemRect();
                }
            }
        }
        // An invalid rectangle tells the caller that the item is not in that sample row. Tests
        // check isValid() before they aim at the centre or an edge.
        return {};
    }

    // Delivers a single drag event straight to the viewport, without a real drag, and returns
    // whether it was left accepted. The caller keeps ownership of the data and has to send enter,
    // move and drop in the order a real drag would.
    bool sendDrag(QEvent::Type type, const QPoint &pos, QMimeData *data)
    {
        if (type == QEvent::DragEnter) {
            QDragEnterEvent e(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(mPreview->viewport(), &e);
            return e.isAccepted();
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent e(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(mPreview->viewport(), &e);
            return e.isAccepted();
        }
        // Any type other than enter and move ends here as a drop.
        QDropEvent e(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mPreview->viewport(), &e);
        return e.isAccepted();
    }

    // The first button argument is the one that changed, the second the set held down after the
    // event. A move therefore passes NoButton with the held button, and a release passes the
    // button with an empty set.
    void sendMouse(
        QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The event carries the same point twice, in viewport and in screen coordinates, since
        // code handling a press may need the screen position, for instance to place a menu.
        QMouseEvent e(type, QPointF(pos), QPointF(mPreview->viewport()->mapToGlobal(pos)), button,
            buttons, Qt::NoModifier);
        QApplication::sendEvent(mPreview->viewport(), &e);
    }

    // "Entry | #Section | Sub!>{A*,B} | -": * checked, ! disabled.
    static QString describeMenu(const QMenu *menu, const QString &separator = QStringLiteral(" | "))
    {
        QStringList parts;
        // A submenu is found by comparing its menuAction() with the entry. Only direct children
        // are looked at, so the recursion below describes one level at a time.
        const auto subMenus = menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
        for (const QAction *a : menu->actions()) {
            // The checked mark comes before the disabled mark, so an entry that is both would end
            // in "*!".
            const QString state = QString::fromLatin1(a->isChecked() ? "*" : "")
                + QString::fromLatin1(a->isEnabled() ? "" : "!");
            const QMenu *sub = nullptr;
            for (const QMenu *m : subMenus) {
                if (m->menuAction() == a) {
                    sub = m;
                }
            }
            if (a->isSeparator()) {
                // A separator with text is a section title and becomes "#Title"; a plain one
                // becomes "-". Neither carries state marks.
                parts.append(
                    a->text().isEmpty() ? QStringLiteral("-") : QLatin1Char('#') + a->text());
            } else if (sub) {
                // The nested list is joined with commas instead of bars, so levels stay
                // distinguishable. A disabled submenu reads "Background Style!>{...}", with its
                // entries still listed.
                parts.append(a->text() + state + QStringLiteral(">{")
                    + describeMenu(sub, QStringLiteral(",")) + QLatin1Char('}'));
            } else {
                parts.append(a->text() + state);
            }
        }
        return parts.join(separator);
    }

    // Walks a path such as "Font/Bold": the first step finds the Font entry and moves into its
    // submenu, the second finds Bold there and returns it. Because the path is split at slashes,
    // an entry whose own text contains one cannot be addressed. Null means that a step has no
    // match or that an earlier step is not a submenu.
    static QAction *findEntry(QMenu *menu, const QString &path)
    {
        const QStringList steps = path.split(QLatin1Char('/'));
        QMenu *current = menu;
        for (int i = 0; i < steps.size(); ++i) {
            QAction *found = nullptr;
            // The loop does not stop at a match, so among entries with equal text the last one is
            // taken.
            for (QAction *a : current->actions()) {
                if (a->text() == steps[i]) {
                    found = a;
                }
            }
            if (!found) {
                return nullptr;
            }
            if (i == steps.size() - 1) {
                return found;
            }
            current = nullptr;
            // Searches all menus below the root, not just the children of the current one. The
            // match is made on the action itself, so equal titles at different depths do not get
            // mixed up.
            for (QMenu *m : menu->findChildren<QMenu *>()) {
                if (m->menuAction() == found) {
                    current = m;
                }
            }
            if (!current) {
                return nullptr;
            }
        }
        return nullptr;
    }

    // Opens a menu with `open` and describes it; when `path` is given the entry is chosen the way
    // a click does: the menu closes, then the entry triggers. "none" when no menu opened.
    QString runMenu(const std::function<void()> &open, const QString &path = QString())
    {
        QString seen = QStringLiteral("none");
        // The timer is set before open() is called because a menu run with its own event loop
        // blocks open(). The callback then fires inside that loop, while the popup is on screen.
        // Everything is captured by reference, so it must run before this function returns.
        QTimer::singleShot(0, this, [&] {
            auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            seen = describeMenu(menu);
            // Without a path the menu is just described and closed again, which is also how a test
            // can pick a column without choosing anything.
            QAction *entry = path.isEmpty() ? nullptr : findEntry(menu, path);
            if (!path.isEmpty() && !entry) {
                // The note ends up in the returned text, so a caller can tell a missing entry from
                // a choice that had no effect.
                seen += QStringLiteral(" (no entry ") + path + QLatin1Char(')');
            }
            // Hiding comes before triggering, as with a click, so that a dialog opened by the
            // entry does not compete with a popup that still holds the input.
            menu->hide();
            if (entry) {
                // If the entry opens a modal dialog, that dialog runs its event loop inside this
                // call. The polling timer of answerNextDialog() keeps ticking there and closes it,
                // which lets the call return.
                entry->trigger();
            }
        });
        open();
        // When open() returned without showing a menu, the timer is still pending. Handling events
        // now lets it fire while the captured locals exist, and the result stays "none".
        QCoreApplication::processEvents();
        return seen;
    }

    // Answers the next modal dialog: a colour dialog with the colour (cancel when invalid), a
    // column dialog with the label (cancel when null). Records what the dialog showed first.
    void answerNextDialog(const QColor &color, const QString &label, QString *shown)
    {
        // Polls, because the dialog opens only once the menu is closed and its entry triggered.
        auto poll = new QTimer(this);
        poll->setInterval(10);
        // The counter is shared because the callback captures by value and could not change a
        // plain copy of its own.
        auto tries = std::make_shared<int>(0);
        connect(poll, &QTimer::timeout, this, [=] {
            // Each tick looks at whatever dialog is modal at that moment. The caller must arm this
            // before the action that opens the dialog, and the string behind shown has to outlive
            // the polling.
            QWidget *modal = QApplication::activeModalWidget();
            if (auto dlg = qobject_cast<QColorDialog *>(modal)) {
                *shown = dlg->currentColor().name();
                // An invalid colour is the signal to cancel, so a test row can describe the cancel
                // case with a default constructed QColor.
                if (color.isValid()) {
                    dlg->setCurrentColor(color);
                    dlg->accept();
                } else {
                    dlg->reject();
                }
            } else if (auto dlg = qobject_cast<ThemeColumnPropertiesDialog *>(modal)) {
                // Takes the first line edit found in the dialog as the label field. The text is
                // recorded together with the window title, for example "Column Properties:B",
                // which tells the add dialog and the properties dialog apart.
                auto field = dlg->findChild<QLineEdit *>();
                *shown = dlg->windowTitle() + QLatin1Char(':') + field->text();
                // Null and empty differ here: a null label cancels, while an empty one would be
                // typed in and confirmed.
                if (label.isNull()) {
                    dlg->reject();
                } else {
                    field->setText(label);
                    // Clicks the real button instead of calling accept(), so whatever the dialog
                    // has connected to OK runs too.
                    dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                }
            } else if (++*tries < 500) {
                // Waits for the next tick. At one tick per 10 ms and a limit of 500 it gives up
                // after roughly 5 seconds, with shown left unchanged.
                return;
            }
            // One call answers one dialog. The timer is the sender of the signal being handled, so
            // it is stopped now and deleted later by the event loop.
            poll->stop();
            poll->deleteLater();
        });
        poll->start();
    }

    // Builds the theme behind the menu tests. menuTarget() and menuItem() rely on its positions:
    // sender on the left and important icon on the right of the first message row, subject in the
    // second row, label in the header row. The starting values reappear in the expected strings of
    // the data tables.
    void showMenuTheme()
    {
        mTheme = std::make_unique<Theme>(QStringLiteral("Menus"), QString());
        auto sender = item(CI::Sender);
        // The colour is stored but not switched on, so the menu still marks Default. The colour
        // dialog should nevertheless open with this green.
        sender->setCustomColor(QColor(0, 255, 0));
        auto important = item(CI::ImportantIcon);
        important->setSoftenByBlendingWhenDisabled(true);
        auto label = item(CI::GroupHeaderLabel);
        // The counterpart to the sender: the colour is both stored and in use, so Custom... is the
        // marked entry, and choosing Default must clear the flag while keeping the blue.
        label->setUseCustomColor(true);
        label->setCustomColor(QColor(0, 0, 255));
        mTheme->addColumn(column(QStringLiteral("One"),
            { row({ sender }, { important }), row({ item(CI::Subject) }) }, { row({ label }) }));
        // These three values are what themeState() reports as "mode=1 color=#123456 style=7" when
        // nothing has been changed.
        mTheme->setGroupHeaderBackgroundMode(Theme::AutoColor);
        mTheme->setGroupHeaderBackgroundColor(QColor(0x12, 0x34, 0x56));
        mTheme->setGroupHeaderBackgroundStyle(Theme::StyledJoinedRect);
        mPreview = std::make_unique<ThemePreviewWidget>();
        mPreview->resize(500, 200);
        mPreview->showTheme(mTheme.get());
        mPreview->show();
        QVERIFY(QTest::qWaitForWindowExposed(mPreview.get()));
    }

    // Translates a target name into a viewport point. The named items are found by hit testing, so
    // the theme of showMenuTheme() must be on screen.
    QPoint menuTarget(const QString &target)
    {
        if (target == QLatin1String("sender")) {
            return itemRect(true, CI::Sender).center();
        }
        if (target == QLatin1String("important")) {
            return itemRect(true, CI::ImportantIcon).center();
        }
        if (target == QLatin1String("subject")) {
            return itemRect(true, CI::Subject).center();
        }
        if (target == QLatin1String("label")) {
            return itemRect(false, CI::GroupHeaderLabel).center();
        }
        if (target == QLatin1String("message-empty")) {
            const QRect s = itemRect(true, CI::Sender);
            const QRect i = itemRect(true, CI::ImportantIcon);
            // Halfway between the sender and the icon on the opposite side of the row. With the
            // sender ending at x = 60 and the icon starting at 440 this gives 250, well clear of
            // both.
            return QPoint((s.right() + i.left()) / 2, s.center().y());
        }
        // Remaining names, in practice "header-empty", aim 3 pixels inside the right end of the
        // header row. The label sits on the left, so that spot belongs to no item.
        const QRect rr = rowRect(false);
        return QPoint(rr.right() - 3, rr.center().y());
    }

    // Looks the item up by its position in the theme rather than on screen, so the pointer stays
    // usable after the preview is refreshed. Names other than the three tested ones give the group
    // header label.
    const CI *menuItem(const QString &target) const
    {
        const Theme::Column *c = mTheme->column(0);
        if (target == QLatin1String("sender")) {
            return c->messageRows()[0]->leftItems().first();
        }
        if (target == QLatin1String("important")) {
            return c->messageRows()[0]->rightItems().first();
        }
        if (target == QLatin1String("subject")) {
            return c->messageRows()[1]->leftItems().first();
        }
        return c->groupHeaderRows()[0]->leftItems().first();
    }

    // Reassembles the flag word from the individual getters, so one string covers the six settings
    // at once. Bold alone gives "flags=8"; a chosen custom colour alone gives "flags=4". The
    // stored colour is printed even when it is not in use, and an unset one reads #000000.
    static QString itemState(const CI *ci)
    {
        int flags = 0;
        flags |= ci->hideWhenDisabled() ? CI::HideWhenDisabled : 0;
        flags |= ci->softenByBlendingWhenDisabled() ? CI::SoftenByBlendingWhenDisabled : 0;
        flags |= ci->useCustomColor() ? CI::UseCustomColor : 0;
        flags |= ci->isBold() ? CI::IsBold : 0;
        flags |= ci->isItalic() ? CI::IsItalic : 0;
        flags |= ci->softenByBlending() ? CI::SoftenByBlending : 0;
        return QStringLiteral("flags=%1 color=%2").arg(flags).arg(ci->customColor().name());
    }

    // Prints mode and style as their enum values, so the data tables depend on the numbers: None
    // is mode 0, Automatic 1 and Custom 2, and the styles count from 0 in menu order.
    QString themeState() const
    {
        return QStringLiteral("mode=%1 color=%2 style=%3")
            .arg(int(mTheme->groupHeaderBackgroundMode()))
            .arg(mTheme->groupHeaderBackgroundColor().name())
            .arg(int(mTheme->groupHeaderBackgroundStyle()));
    }

    // Reads the theme, not the view. The header texts are compared separately, which shows whether
    // the view followed a change.
    QString columnLabels() const
    {
        QStringList labels;
        for (const Theme::Column *c : mTheme->columns()) {
            labels.append(c->label());
        }
        return labels.join(QLatin1Char(','));
    }
    // Makes columns labelled A, B, C and so on, visible by default except for the second, B. That
    // difference lets the header tests see the visibility travel along when columns are moved or
    // deleted.
    void showColumnsTheme(int count)
    {
        mTheme = std::make_unique<Theme>(QStringLiteral("Columns"), QString());
        for (int i = 0; i < count; ++i) {
            // Only the first column is visible by default.
            mTheme->addColumn(column(
                QString(QLatin1Char('A' + i)), { row({ item(CI::Size) }) }, { row({}) }, i != 1));
        }
        mPreview = std::make_unique<ThemePreviewWidget>();
        mPreview->resize(500, 200);
        mPreview->showTheme(mTheme.get());
        mPreview->show();
        QVERIFY(QTest::qWaitForWindowExposed(mPreview.get()));
    }

    // Aims at the middle of a header section. The start is taken in viewport coordinates, so a
    // scrolled header works too: a section starting at 120 and 80 wide is hit at x = 160.
    void headerContextMenu(int section)
    {
        QHeaderView *h = mPreview->header();
        const QPoint pos(
            h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QContextMenuEvent e(QContextMenuEvent::Mouse, pos, h->viewport()->mapToGlobal(pos));
        // Sent to the header's own viewport, because the header is a separate scroll area with
        // coordinates of its own.
        QApplication::sendEvent(h->viewport(), &e);
    }

    // Needed because itemMenuChoices() fetches a test column named state, and that local variable
    // hides the state() method inside the function.
    const CI *state_picked() const { return state()->mPickedItem; }

private Q_SLOTS:
    // QTest runs this after every test function and every data row. The preview goes before the
    // theme it points to; in the other order it would briefly hold a dangling pointer.
    void cleanup()
    {
        mPreview.reset();
        mTheme.reset();
    }

    void sampleItems()
    {
        // A bare tree with one row and one child is enough, since the delegate decides by the
        // position of the index which sample item it returns.
        QTreeWidget tree;
        auto top = new QTreeWidgetItem(&tree);
        new QTreeWidgetItem(top);
        SampleProbe probe(&tree);
        // Read after the probe was constructed, so the sample date may be slightly older. The
        // check below therefore allows 5 seconds on both sides.
        const qint64 before = QDateTime::currentSecsSinceEpoch();

        Item *header = probe.itemFromIndex(tree.model()->index(0, 0));
        QCOMPARE(header->type(), Item::GroupHeader);
        // The static_cast is valid because the type comparison above returns from the test on a
        // mismatch. The same order is kept for the message cast further down.
        QCOMPARE(static_cast<GroupHeaderItem *>(header)->label(), QStringLiteral("Message Group"));
        QCOMPARE(header->maxDate() - header->date(), qint64(31337));
        QVERIFY(header->date() >= before - 5 && header->date() <= before + 5);
        // Anything that is not a child row is the header, the invalid index too.
        QCOMPARE(probe.itemFromIndex(QModelIndex()), header);

        // The inner index is the header row, used as parent; the outer one is its first child,
        // which maps to the sample message.
        Item *message = probe.itemFromIndex(tree.model()->index(0, 0, tree.model()->index(0, 0)));
        QCOMPARE(message->type(), Item::Message);
        QCOMPARE(message->parent(), header);
        QCOMPARE(header->childItemCount(), 1);
        auto *sample = static_cast<MessageItem *>(message);
        QCOMPARE(sample->size(), quint64(201527));
        QCOMPARE(sample->sender(), QStringLiteral("Sender"));
        QCOMPARE(sample->receiver(), QStringLiteral("Receiver"));
        QCOMPARE(sample->folder(), QStringLiteral("Folder"));
        QCOMPARE(sample->subject(), header->subject());
        QVERIFY(sample->subject().startsWith(QStringLiteral("Very long subject very long")));
        QCOMPARE(sample->signatureState(), MessageItem::FullySigned);
        QCOMPARE(sample->encryptionState(), MessageItem::FullyEncrypted);
        // Bound to a row, so the list painter treats it as a live message.
        QVERIFY(sample->isValid());
        QStringList tags;
        for (const MessageItem::Tag *tag : sample->tagList()) {
            tags.append(tag->name());
            // The tags are samples made up for painting and carry no id.
            QVERIFY(tag->id().isEmpty());
        }
        QCOMPARE(tags,
            QStringList({ QStringLiteral("Sample Tag 1"), QStringLiteral("Sample Tag 2"),
                QStringLiteral("Sample Tag 3") }));
        const Olvenda::MessageStatus &status = sample->status();
        // Two flags are expected to be off and the rest on, so a sample that simply switched on
        // everything would fail as well.
        QVERIFY(!status.isQueued());
        QVERIFY(!status.isSent());
        QVERIFY(status.isSpam());
        QVERIFY(status.isWatched());
        QVERIFY(status.hasInvitation());
        QVERIFY(status.isImportant());
        QVERIFY(status.hasAttachment());
        QVERIFY(status.isToAct());
    }

    // No list widget is registered, so the option-set manager does not exist while the sample
    // dates and sizes are formatted for painting.
    void paintsWithoutListWidget()
    {
        QVERIFY(!Manager::instance());
        // On the stack and declared before the preview, so it outlives the widget that paints it.
        Theme theme(QStringLiteral("Everything"), QString());
        theme.addColumn(column(QStringLiteral("Texts"),
            { row({ item(CI::Subject) }, { item(CI::Date), item(CI::Size) }),
                row({ item(CI::SenderOrReceiver), item(CI::Folder) }, { item(CI::MaxDate) }) },
            { row({ item(CI::GroupHeaderLabel) }, { item(CI::Date), item(CI::MaxDate) }) }));
        theme.addColumn(column(QStringLiteral("Icons"),
            { row({ item(CI::CombinedStatusIcon), item(CI::AttachmentIcon),
                item(CI::SignatureStateIcon), item(CI::EncryptionStateIcon), item(CI::MessageTags),
                item(CI::ImportantIcon), item(CI::InvitationIcon) }) },
            { row({ item(CI::ExpandCollapseIcon) }) }));
        ThemePreviewWidget preview;
        preview.resize(600, 200);
        preview.showTheme(&theme);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        const QImage shot = preview.viewport()->grab().toImage();
        // The bottom right corner serves as the background reference. Two sample rows do not fill
        // a viewport of this height, so the corner stays unpainted.
        const QRgb background = shot.pixel(shot.width() - 1, shot.height() - 1);
        int painted = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                // The comparison counts as 0 or 1. The threshold of 200 differing pixels shows
                // that something was drawn without fixing what fonts or icons look like.
                painted += shot.pixel(x, y) != background;
            }
        }
        QVERIFY2(painted > 200, qPrintable(QString::number(painted)));
        // Checked again at the end, since painting must not have created the manager along the
        // way.
        QVERIFY(!Manager::instance());

        // Both sample rows are there, the message row below the expanded header row.
        QTreeWidgetItem *header = preview.topLevelItem(0);
        QVERIFY(header->isExpanded());
        // Enabled but not selectable: the exact comparison fails if a further flag is added to the
        // sample row.
        QCOMPARE(header->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
        QVERIFY(preview.visualItemRect(header->child(0)).top()
            >= preview.visualItemRect(header).bottom());
    }

    void headerLabels()
    {
        Theme theme(QStringLiteral("Labels"), QString());
        theme.addColumn(
            column(QStringLiteral("Subject"), { row({ item(CI::Subject) }) }, {}, true));
        theme.addColumn(column(QStringLiteral("Size"), { row({ item(CI::Size) }) }, {}, false));
        ThemePreviewWidget preview;
        preview.showTheme(&theme);
        QCOMPARE(preview.columnCount(), 2);
        // A column that is visible by default has " (Visible)" appended to its label in the
        // preview header; the other one shows its bare label.
        QCOMPARE(preview.headerItem()->text(0), QStringLiteral("Subject (Visible)"));
        QCOMPARE(preview.headerItem()->text(1), QStringLiteral("Size"));
        QVERIFY(!preview.header()->sectionsMovable());
        QCOMPARE(preview.sizeHint(), QSize(350, 180));

        // A null theme paints nothing and leaves the tree as it was.
        preview.showTheme(nullptr);
        QVERIFY(!delegate_of(preview)->theme());
        preview.showTheme(&theme);
        QVERIFY(delegate_of(preview)->theme() == &theme);
    }

    void columnWidths()
    {
        // A text column first, then an icon column; only the text column takes spare room.
        auto makeWide = [] {
            auto theme = std::make_unique<Theme>(QStringLiteral("Widths"), QString());
            theme->addColumn(column(QStringLiteral("Subject"), { row({ item(CI::Subject) }) }, {}));
            theme->addColumn(
                column(QStringLiteral("Icon"), { row({ item(CI::UnreadReadIcon) }) }, {}));
            return theme;
        };
        auto first = makeWide();
        // Same content in a different object. The widths are refitted because the theme is another
        // one, not because the columns differ.
        auto second = makeWide();
        ThemePreviewWidget preview;
        preview.resize(500, 200);
        preview.showTheme(first.get());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        const int viewportWidth = preview.viewport()->width();
        QHeaderView *header = preview.header();
        // Asks the delegate for the width it wants for the icon column alone. The text column is
        // expected to receive what is left.
        const int iconHint
            = delegate_of(preview)->sizeHintForItemTypeAndColumn(Item::Message, 1).width();
        QCOMPARE(iconHint, 16 + 2 + 4);
        // Nearly all of the viewport is handed out: the halves go to the one text column.
        const int fitted = header->sectionSize(0);
        // With a viewport of 498 pixels and an icon hint of 22, the text column has to be 469 or
        // 470 wide: 469 + 24 is 493 and 470 + 24 is 494, the two values that the range admits.
        QVERIFY2(fitted + iconHint + 2 >= viewportWidth - 5
                && fitted + iconHint + 2 <= viewportWidth - 4,
            qPrintable(
                QStringLiteral("%1 + %2 in %3").arg(fitted).arg(iconHint).arg(viewportWidth)));

        // A resize and a refresh keep the widths; another theme fits them anew.
        preview.resize(800, 200);
        // The resize reaches the viewport through the event loop, so this polls. Without the wait,
        // the next comparison could pass simply because nothing had changed yet.
        QTRY_VERIFY(preview.viewport()->width() > viewportWidth);
        QCOMPARE(header->sectionSize(0), fitted);
        preview.showTheme(first.get());
        QCOMPARE(header->sectionSize(0), fitted);
        preview.showTheme(second.get());
        // The window grew by 300 pixels. Asking for more than 200 proves the refit without
        // depending on the exact frame and margin sizes.
        QVERIFY(header->sectionSize(0) > fitted + 200);
    }

    void fontChangeDropsRowSizes()
    {
        Theme theme(QStringLiteral("Sizes"), QString());
        theme.addColumn(column(QStringLiteral("Wide"), { row({ item(CI::Subject) }) }, {}));
        theme.addColumn(column(QStringLiteral("Narrow"), { row({ item(CI::Size) }) }, {}));
        ThemePreviewWidget preview;
        preview.showTheme(&theme);
        // The message row in the second, narrow column. Its parent is the header row in column 0,
        // because children hang below the first column.
        const QModelIndex message = preview.model()->index(0, 1, preview.model()->index(0, 0));
        const QModelIndex wideMessage = message.siblingAtColumn(0);
        ThemePreviewDelegate *painter = delegate_of(preview);
        // Rows of one kind share their size: the first column asked answers for all.
        const QSize wide = painter->sizeHint(QStyleOptionViewItem(), wideMessage);
        QCOMPARE(painter->sizeHint(QStyleOptionViewItem(), message), wide);
        QFont font = preview.font();
        font.setPointSize(font.pointSize() + 3);
        preview.setFont(font);
        // Now the narrow column is asked first and returns a width of its own, 68. Had the
        // remembered size survived the font change, the wide value would come back.
        QCOMPARE(painter->sizeHint(QStyleOptionViewItem(), message).width(), 64 + 4);
    }

    void drop_data()
    {
        // Each row names a start setup, a drop position, the dropped type and the expected
        // outcome. An empty layout means that the drop is refused and the column must stay as it
        // was.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("messageRow");
        QTest::addColumn<QString>("where");
        QTest::addColumn<CI::Type>("target"); // the item that "where" is relative to
        QTest::addColumn<CI::Type>("type");
        QTest::addColumn<QString>("layout"); // empty: refused
        QTest::addColumn<QString>("marker");

        // Passed as target where the position does not depend on an item. drop() looks the target
        // up just for positions beginning with "on", "past" or "before".
        const CI::Type none = CI::Subject;
        // The first three rows drop a type on a kind of row that cannot take it: the expand icon
        // belongs to header rows, subject and sender/receiver to message rows.
        QTest::newRow("expand icon on message row")
            << "empty" << true << "left" << none << CI::ExpandCollapseIcon << QString() << "";
        QTest::newRow("subject on header row")
            << "empty" << false << "left" << none << CI::Subject << QString() << "";
        QTest::newRow("sender/receiver on header row")
            << "empty" << false << "left" << none << CI::SenderOrReceiver << QString() << "";
        // In an empty row the half decides the side: left of the middle the item joins the left
        // items, right of it the right items. The expected marker is the matching outer edge of
        // the row.
        QTest::newRow("date on header row, left half")
            << "empty" << false << "left" << none << CI::Date << "M[|] G[Date|]"
            << "L";
        QTest::newRow("max date on message row, right half")
            << "empty" << true << "right" << none << CI::MaxDate << "M[|Max Date] G[|]"
            << "R";
        // One pixel from the top edge the drop makes a new row instead of joining the existing
        // one. The horizontal half still picks the side of the new row, so Date lands in "[Date|]"
        // above "[Sender|]".
        QTest::newRow("top edge, left half: new row above")
            << "sender-left" << true << "top-left" << none << CI::Date
            << "M[Date|][Sender|] G[Group Header Label|]"
            << "TL";
        QTest::newRow("top edge, right half: new row above")
            << "sender-left" << true << "top-right" << none << CI::Date
            << "M[|Date][Sender|] G[Group Header Label|]"
            << "TR";
        QTest::newRow("bottom edge, right half: new row below")
            << "sender-left" << true << "bottom-right" << none << CI::Date
            << "M[Sender|][|Date] G[Group Header Label|]"
            << "BR";
        QTest::newRow("bottom edge of header row, left half")
            << "sender-left" << false << "bottom-left" << none << CI::Date
            << "M[Sender|] G[Group Header Label|][Date|]"
            << "BL";
        QTest::newRow("on item, left half") << "sender-left" << true << "on-left" << CI::Sender
                                            << CI::Date << "M[Date,Sender|] G[Group Header Label|]"
                                            << "l";
        QTest::newRow("on item, right half") << "sender-left" << true << "on-right" << CI::Sender
                                             << CI::Date << "M[Sender,Date|] G[Group Header Label|]"
                                             << "r";
        QTest::newRow("past left item, near")
            << "sender-left" << true << "past-near" << CI::Sender << CI::Date
            << "M[Sender,Date|] G[Group Header Label|]"
            << "r";
        // Close behind the last left item the drop still belongs to that item. Near the far end of
        // the row the same height means the other side, so Date starts the right items.
        QTest::newRow("past left item, far: first right item")
            << "sender-left" << true << "past-far" << CI::Sender << CI::Date
            << "M[Sender|Date] G[Group Header Label|]"
            << "R";
        // Right items are stored from the right edge inwards, so the left half of an item inserts
        // after it in the list: Important Icon at position 1 puts Date at position 2, further left
        // on screen.
        QTest::newRow("right item, left half")
            << "icons-right" << true << "on-left" << CI::ImportantIcon << CI::Date
            << "M[|Unread/Read Icon,Important Icon,Date] G[Group Header Label|]"
            << "l";
        // The mirrored case: the right half inserts before the item in the list, which places Date
        // between the two icons on screen.
        QTest::newRow("right item, right half")
            << "icons-right" << true << "on-right" << CI::ImportantIcon << CI::Date
            << "M[|Unread/Read Icon,Date,Important Icon] G[Group Header Label|]"
            << "r";
        QTest::newRow("before right item, near")
            << "icons-right" << true << "before-near" << CI::ImportantIcon << CI::Date
            << "M[|Unread/Read Icon,Important Icon,Date] G[Group Header Label|]"
            << "l";
        QTest::newRow("before right item, far: first left item")
            << "icons-right" << true << "before-far" << CI::ImportantIcon << CI::Date
            << "M[Date|Unread/Read Icon,Important Icon] G[Group Header Label|]"
            << "L";
    }
    void drop()
    {
        QFETCH(QString, setup);
        QFETCH(bool, messageRow);
        QFETCH(QString, where);
        QFETCH(CI::Type, target);
        QFETCH(CI::Type, type);
        QFETCH(QString, layout);
        QFETCH(QString, marker);

        showPreview(setup);
        // Kept for the refused rows, whose layout after the drop is compared with this text.
        const QString before = columnLayout(mTheme->column(0));
        const QRect rr = rowRect(messageRow);
        QVERIFY(rr.isValid());
        const int L = rr.left();
        const int T = rr.top();
        const int R = rr.right();
        const int B = rr.bottom();
        // QRect's right() is the last pixel inside, so the width is R - L + 1. For L = 10 and R =
        // 109 that is 100 pixels, and the middle is 60. The markers of new rows end at this point.
        const int M = L + (R - L + 1) / 2;
        const int mid = rr.center().y();
        QRect ir;
        if (where.startsWith(QLatin1String("on")) || where.startsWith(QLatin1String("past"))
            || where.startsWith(QLatin1String("before"))) {
            ir = itemRect(messageRow, target);
            // Fails early if the target was not found, since the positions below would otherwise
            // be computed from an empty rectangle.
            QVERIFY(ir.isValid());
        }
        QPoint p;
        if (where == QLatin1String("left")) {
            p = QPoint(L + 5, mid);
        } else if (where == QLatin1String("right")) {
            p = QPoint(R - 5, mid);
        } else if (where == QLatin1String("top-left")) {
            p = QPoint(L + 5, T + 1);
        } else if (where == QLatin1String("top-right")) {
            p = QPoint(R - 5, T + 1);
        } else if (where == QLatin1String("bottom-left")) {
            p = QPoint(L + 5, B - 1);
        } else if (where == QLatin1String("bottom-right")) {
            p = QPoint(R - 5, B - 1);
        } else if (where == QLatin1String("on-left")) {
            p = QPoint(ir.left() + 1, ir.center().y());
        } else if (where == QLatin1String("on-right")) {
            p = QPoint(ir.right() - 1, ir.center().y());
        } else if (where == QLatin1String("past-near")) {
            p = QPoint(ir.right() + 3, ir.center().y());
        } else if (where == QLatin1String("past-far")) {
            p = QPoint(R - 2, ir.center().y());
        } else if (where == QLatin1String("before-near")) {
            p = QPoint(ir.left() - 2, ir.center().y());
        } else if (where == QLatin1String("before-far")) {
            p = QPoint(L + 2, ir.center().y());
        }
        // Guards the test itself: a point not meant for the top or bottom edge has to keep at
        // least 3 pixels from it, or the drop would create a new row instead.
        QVERIFY(p.y() >= T + 3 || where.startsWith(QLatin1String("top")));
        QVERIFY(p.y() <= B - 3 || where.startsWith(QLatin1String("bottom")));

        std::unique_ptr<QMimeData> data(createContentItemTypeMimeData(type));
        QCOMPARE(data->data(QLatin1String(contentItemTypeMimeType())), payloadOf(type));
        // Entering is accepted for refused types too. Whether the type suits the spot is decided
        // in the move that follows.
        QVERIFY(sendDrag(QEvent::DragEnter, p, data.get()));
        const bool accepted = sendDrag(QEvent::DragMove, p, data.get());
        QCOMPARE(accepted, !layout.isEmpty());

        // The drop marker shown during the move.
        ThemePreviewWidgetPrivate *s = state();
        QLine expected;
        if (marker == QLatin1String("L")) {
            expected = QLine(L, T, L, B);
        } else if (marker == QLatin1String("R")) {
            expected = QLine(R, T, R, B);
        } else if (marker == QLatin1String("l")) {
            // Markers in small letters stand at the edges of the target item, those in capitals at
            // the edges of the row.
            expected = QLine(ir.left(), ir.top(), ir.left(), ir.bottom());
        } else if (marker == QLatin1String("r")) {
            expected = QLine(ir.right(), ir.top(), ir.right(), ir.bottom());
        } else if (marker == QLatin1String("TL")) {
            // A marker for a new row runs along the edge from the outer side to the middle, so it
            // covers the half where the item will go. The start point is the outer end.
            expected = QLine(L, T, M, T);
        } else if (marker == QLatin1String("TR")) {
            expected = QLine(R, T, M, T);
        } else if (marker == QLatin1String("BL")) {
            expected = QLine(L, B, M, B);
        } else if (marker == QLatin1String("BR")) {
            expected = QLine(R, B, M, B);
        }
        if (marker.isEmpty()) {
            // Equal end points mean that no marker is shown.
            QCOMPARE(s->mDropLineStart, s->mDropLineEnd);
        } else {
            QCOMPARE(QLine(s->mDropLineStart, s->mDropLineEnd), expected);
        }

        // Sent for refused rows as well, because a drop has to be turned down on its own and not
        // merely by the preceding move.
        QCOMPARE(sendDrag(QEvent::Drop, p, data.get()), !layout.isEmpty());
        QCOMPARE(columnLayout(mTheme->column(0)), layout.isEmpty() ? before : layout);
        // The marker has to be gone after the drop, whether it was taken or refused.
        QCOMPARE(s->mDropLineStart, s->mDropLineEnd);
    }

    void dropFlags_data()
    {
        QTest::addColumn<CI::Type>("type");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("soften");
        // The initial flags depend on the kind of item: a clickable icon starts softened when
        // disabled, other icons that can be disabled start hidden, and text starts with neither.
        QTest::newRow("clickable icon") << CI::ImportantIcon << false << true;
        QTest::newRow("icon that can be disabled") << CI::AttachmentIcon << true << false;
        QTest::newRow("text") << CI::Subject << false << false;
    }
    void dropFlags()
    {
        QFETCH(CI::Type, type);
        QFETCH(bool, hide);
        QFETCH(bool, soften);
        showPreview(QStringLiteral("empty"));
        const QRect rr = rowRect(true);
        const QPoint p(rr.left() + 5, rr.center().y());
        std::unique_ptr<QMimeData> data(createContentItemTypeMimeData(type));
        QVERIFY(sendDrag(QEvent::DragEnter, p, data.get()));
        QVERIFY(sendDrag(QEvent::DragMove, p, data.get()));
        QVERIFY(sendDrag(QEvent::Drop, p, data.get()));
        // The setup has one empty message row, and the drop hits its left half, so the new item
        // must be the single left item.
        const QList<CI *> &items = mTheme->column(0)->messageRows().first()->leftItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->type(), type);
        QCOMPARE(items.first()->hideWhenDisabled(), hide);
        QCOMPARE(items.first()->softenByBlendingWhenDisabled(), soften);
        QVERIFY(!items.first()->useCustomColor());
        QVERIFY(!items.first()->isBold());
    }

    void refusedDrags_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("entered");
        // Two types back to back are twice the expected size. A payload has to match the size
        // exactly; its first four bytes alone would be a valid Date.
        QTest::newRow("8-byte payload")
            << (payloadOf(CI::Date) + payloadOf(CI::Date)) << false << true;
        QTest::newRow("empty payload") << QByteArray() << false << true;
        // A well-formed payload that would be accepted otherwise, so a refusal here comes from the
        // read-only state.
        QTest::newRow("locked preview") << payloadOf(CI::Date) << true << true;
        // Message, text and colour capabilities, but no type this version knows.
        const qint32 unknown = 0xd00ff;
        QTest::newRow("unknown type") << QByteArray(reinterpret_cast<const char *>(&unknown),
            sizeof(unknown)) << false << true;
    }
    void refusedDrags()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, locked);
        QFETCH(bool, entered);
        showPreview(QStringLiteral("empty"));
        mPreview->setReadOnly(locked);
        const QString before = columnLayout(mTheme->column(0));
        const QRect rr = rowRect(true);
        const QPoint p(rr.left() + 5, rr.center().y());
        std::unique_ptr<QMimeData> data(typeData(payload));
        QCOMPARE(sendDrag(QEvent::DragEnter, p, data.get()), entered);
        // The answer to the move is not compared. What counts is that no marker appears and that
        // the drop below is refused.
        sendDrag(QEvent::DragMove, p, data.get());
        QCOMPARE(state()->mDropLineStart, state()->mDropLineEnd);
        QVERIFY(!sendDrag(QEvent::Drop, p, data.get()));
        QCOMPARE(columnLayout(mTheme->column(0)), before);

        // A drag of something else is not even entered.
        QMimeData text;
        // Plain text that happens to spell an item name must not be taken for one, since the MIME
        // type is what identifies such a drag.
        text.setText(QStringLiteral("Subject"));
        QVERIFY(!sendDrag(QEvent::DragEnter, p, &text));
        QVERIFY(!sendDrag(QEvent::Drop, p, &text));
        QCOMPARE(columnLayout(mTheme->column(0)), before);
    }

    void dragOut_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("messageRow");
        QTest::addColumn<CI::Type>("type");
        QTest::addColumn<QString>("layout");
        // Dragging the last item out of the only row of its kind leaves an empty row behind, shown
        // as "[|]", so there is still a place to drop on. With two message rows, the emptied one
        // disappears instead.
        QTest::newRow("only item of the only message row")
            << "sender-left" << true << CI::Sender << "M[|] G[Group Header Label|]";
        QTest::newRow("only item of one of two message rows")
            << "two-message-rows" << true << CI::Sender << "M[Date|] G[Group Header Label|]";
        QTest::newRow("one of two items")
            << "two-items" << true << CI::Sender << "M[Date|] G[Group Header Label|]";
        QTest::newRow("only item of the only header row")
            << "sender-left" << false << CI::GroupHeaderLabel << "M[Sender|] G[|]";
    }
    void dragOut()
    {
        QFETCH(QString, setup);
        QFETCH(bool, messageRow);
        QFETCH(CI::Type, type);
        QFETCH(QString, layout);
        showPreview(setup);
        const QRect ir = itemRect(messageRow, type);
        QVERIFY(ir.isValid());
        const QPoint p = ir.center();

        // A press picks the item and frames it; a move of at most 4 pixels keeps it.
        sendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(state()->mPickedItemRect, ir);
        QCOMPARE(state()->mPickedItem->type(), type);
        // The distance adds both axes: 2 + 2 is 4 and still counts as a click. The later move of 4
        // + 2 is 6 and starts the drag.
        sendMouse(QEvent::MouseMove, p + QPoint(2, 2), Qt::NoButton, Qt::LeftButton);
        QVERIFY(state()->mPickedItem);

        // Further, the item leaves the theme; the drag itself finds no target here.
        sendMouse(QEvent::MouseMove, p + QPoint(4, 2), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(columnLayout(mTheme->column(0)), layout);
        // The picked item has left the theme, so both the pointer and its frame must be cleared.
        QVERIFY(!state()->mPickedItem);
        QVERIFY(!state()->mPickedItemRect.isValid());
        sendMouse(QEvent::MouseButtonRelease, p + QPoint(4, 2), Qt::LeftButton, Qt::NoButton);

        // Dropped back, it comes as a new item with the flags of any drop: the bold is gone.
        const QRect rr = rowRect(messageRow);
        // One pixel inside the left edge, at half height: far enough from the top and bottom to
        // stay in the row, and left of whatever item remains, so the drop becomes the first left
        // item.
        const QPoint left(rr.left() + 1, rr.center().y());
        std::unique_ptr<QMimeData> data(createContentItemTypeMimeData(type));
        QVERIFY(sendDrag(QEvent::DragEnter, left, data.get()));
        QVERIFY(sendDrag(QEvent::DragMove, left, data.get()));
        QVERIFY(sendDrag(QEvent::Drop, left, data.get()));
        const Theme::Column *c = mTheme->column(0);
        const Theme::Row *back = (messageRow ? c->messageRows() : c->groupHeaderRows()).first();
        const CI *again = back->leftItems().first();
        QCOMPARE(again->type(), type);
        QVERIFY(!again->isBold());
    }

    void lockedPreviewKeepsItems()
    {
        showPreview(QStringLiteral("sender-left"));
        mPreview->setReadOnly(true);
        const QString before = columnLayout(mTheme->column(0));
        const QPoint p = itemRect(true, CI::Sender).center();
        sendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!state()->mPickedItem);
        // 20 pixels is far beyond the drag distance, so an unlocked preview would have removed the
        // item here.
        sendMouse(QEvent::MouseMove, p + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, p + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(columnLayout(mTheme->column(0)), before);
    }

    void pressOnEmptyPartClearsPick()
    {
        showPreview(QStringLiteral("sender-left"));
        const QRect ir = itemRect(true, CI::Sender);
        sendMouse(QEvent::MouseButtonPress, ir.center(), Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, ir.center(), Qt::LeftButton, Qt::NoButton);
        // Releasing the button keeps the pick; it takes another press to change it.
        QVERIFY(state()->mPickedItem);
        const QRect rr = rowRect(true);
        // The setup has no right items, so the right end of the message row is free.
        const QPoint empty(rr.right() - 3, rr.center().y());
        sendMouse(QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!state()->mPickedItem);
        QVERIFY(!state()->mPickedItemRect.isValid());
    }

    void sourceLabel()
    {
        ThemeContentItemSourceLabel label(nullptr, CI::ImportantIcon);
        QCOMPARE(label.itemType(), CI::ImportantIcon);
        QCOMPARE(label.frameStyle(), int(QFrame::StyledPanel | QFrame::Raised));
        label.resize(100, 30);
        auto mouse = [&](QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                         Qt::MouseButtons buttons) {
            // The label is not shown, so the events are built and sent directly. The screen
            // position is mapped as well, to keep both coordinates consistent.
            QMouseEvent e(type, QPointF(pos), QPointF(label.mapToGlobal(pos)), button, buttons,
                Qt::NoModifier);
            QApplication::sendEvent(&label, &e);
        };
        // The drag object is looked for among the children of the label, which makes its creation
        // visible without performing a drop.
        auto startedDrag = [&]() -> QDrag * { return label.findChild<QDrag *>(); };

        // Only the left button sets where a drag starts from; 4 pixels away is not yet a drag.
        mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
        // Had this press replaced the start point, the next move to (12, 12) would be 28 + 2
        // pixels away and start a drag. Measured from (10, 10) it is just 4.
        mouse(QEvent::MouseButtonPress, QPoint(40, 10), Qt::RightButton,
            Qt::LeftButton | Qt::RightButton);
        mouse(QEvent::MouseMove, QPoint(12, 12), Qt::NoButton, Qt::LeftButton);
        QVERIFY(!startedDrag());
        // 20 pixels from the start, but with the right button held alone, so the distance must not
        // matter.
        mouse(QEvent::MouseMove, QPoint(30, 10), Qt::NoButton, Qt::RightButton);
        QVERIFY(!startedDrag());

        // 3 + 2 makes 5 pixels from the first press, the smallest distance above the limit.
        mouse(QEvent::MouseMove, QPoint(13, 12), Qt::NoButton, Qt::LeftButton);
        QDrag *drag = startedDrag();
        QVERIFY(drag);
        QCOMPARE(drag->supportedActions(), Qt::CopyAction);
        QCOMPARE(
            drag->mimeData()->formats(), QStringList(QLatin1String(contentItemTypeMimeType())));
        QCOMPARE(drag->mimeData()->data(QLatin1String(contentItemTypeMimeType())),
            payloadOf(CI::ImportantIcon));
        // The finished drag goes away by itself.
        QTRY_VERIFY(!startedDrag());
    }

    // The picked item is framed and the drop place marked, in black on the viewport.
    void framesAndMarkers()
    {
        showPreview(QStringLiteral("icons-right"));
        const QRect icon = itemRect(true, CI::ImportantIcon);
        // Grabs the viewport afresh on each call, so the colour reflects the state after the
        // latest event.
        auto pixel = [&](const QPoint &p) {
            return QColor(mPreview->viewport()->grab().toImage().pixel(p));
        };
        // No icon theme is installed here, so the icon's own pixels are the background.
        QVERIFY(pixel(icon.topLeft()) != QColor(Qt::black));
        sendMouse(QEvent::MouseButtonPress, icon.center(), Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, icon.center(), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(pixel(icon.topLeft()), QColor(Qt::black));
        // The frame's lower right corner lies one pixel outside the rectangle, because a one pixel
        // outline drawn around a QRect covers one column and one row more than its size. For a
        // left edge of 10 and a width of 16, right() is 25 and the outline is at 26.
        QCOMPARE(pixel(icon.bottomRight() + QPoint(1, 1)), QColor(Qt::black));

        // A move of a drag drops the frame and marks the row's left edge.
        const QRect rr = rowRect(true);
        // Near the left end and far from the icons, so the drop would start the left items and the
        // marker belongs at the row's left edge.
        const QPoint far(rr.left() + 2, icon.center().y());
        std::unique_ptr<QMimeData> data(createContentItemTypeMimeData(CI::Date));
        QVERIFY(sendDrag(QEvent::DragEnter, far, data.get()));
        QVERIFY(sendDrag(QEvent::DragMove, far, data.get()));
        const QImage shot = mPreview->viewport()->grab().toImage();
        QVERIFY(QColor(shot.pixel(icon.topLeft())) != QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(QPoint(rr.left(), rr.center().y()))), QColor(Qt::black));
        // The marker line covers two pixel columns, the edge itself and the one to its right.
        QCOMPARE(QColor(shot.pixel(QPoint(rr.left() + 1, rr.center().y()))), QColor(Qt::black));
    }

    // A row side holds as many items as a theme can store, and no more.
    void fullRowRefusesDrops()
    {
        mTheme = std::make_unique<Theme>(QStringLiteral("Full"), QString());
        QList<CI *> spacers;
        for (int i = 0; i < Theme::MaxStoredCount; ++i) {
            // Spacers fill the left side up to the limit while leaving hit testing and painting
            // simple.
            spacers.append(item(CI::HorizontalSpacer));
        }
        mTheme->addColumn(column(QStringLiteral("One"), { row(spacers) }, { row({}) }));
        mPreview = std::make_unique<ThemePreviewWidget>();
        mPreview->resize(500, 200);
        mPreview->showTheme(mTheme.get());
        mPreview->show();
        QVERIFY(QTest::qWaitForWindowExposed(mPreview.get()));

        const QRect rr = rowRect(true);
        const QPoint p(rr.left() + 3, rr.center().y());
        std::unique_ptr<QMimeData> data(createContentItemTypeMimeData(CI::Date));
        QVERIFY(sendDrag(QEvent::DragEnter, p, data.get()));
        QVERIFY(sendDrag(QEvent::DragMove, p, data.get()));
        // The move is accepted, as the type suits the row. The limit is enforced when the item
        // would be inserted, so it is the drop that fails.
        QVERIFY(!sendDrag(QEvent::Drop, p, data.get()));
        QCOMPARE(
            mTheme->column(0)->messageRows().first()->leftItems().size(), Theme::MaxStoredCount);
    }

    void itemMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QString>("menu");

        // The star marks the style set in showMenuTheme(), the last one in the list.
        const QString styles = QStringLiteral(
            "Plain Rectangles,Plain Joined Rectangle,Rounded Rectangles,Rounded Joined Rectangle,"
            "Gradient Rectangles,Gradient Joined Rectangle,Styled Rectangles,Styled Joined "
            "Rectangles*");
        // Shared by two rows of the table, because a click on an item in the header row offers the
        // group header entries below the item's own.
        const QString groupHeader
            = QStringLiteral("#Group Header | Background Color>{None,Automatic*,Custom...} | "
                             "Background Style>{")
            + styles + QLatin1Char('}');
        QTest::newRow("subject")
            << "subject" << false
            << "#Subject | Soften | Font>{Bold,Italic} | Foreground Color>{Default*,Custom...}";
        // Icons offer no font or foreground entries. The three choices for the disabled state
        // exclude one another, and the starred one reflects the flag set on this icon.
        QTest::newRow("important icon")
            << "important" << false
            << "#Important Icon | When Disabled>{Hide,Keep Empty Space,Keep Softened Icon*}";
        QTest::newRow("empty part of the message row") << "message-empty" << false << "none";
        QTest::newRow("empty part of the group header row")
            << "header-empty" << false << groupHeader;
        QTest::newRow("group header label")
            << "label" << false
            << QStringLiteral("#Group Header Label | Soften | Font>{Bold,Italic} | Foreground "
                              "Color>{Default,Custom...*} | ")
                + groupHeader;
        // Without a background there is nothing to style, so the style submenu is disabled, while
        // its entries and the checked style remain.
        QTest::newRow("no background, no style")
            << "header-empty" << true
            << QStringLiteral("#Group Header | Background Color>{None*,Automatic,Custom...} | "
                              "Background Style!>{")
                + styles + QLatin1Char('}');
    }
    void itemMenu()
    {
        QFETCH(QString, target);
        QFETCH(bool, transparent);
        QFETCH(QString, menu);
        showMenuTheme();
        if (transparent) {
            mTheme->setGroupHeaderBackgroundMode(Theme::Transparent);
            // The theme was changed behind the preview's back, so it is shown again before the
            // menu is asked for.
            mPreview->showTheme(mTheme.get());
        }
        const QPoint p = menuTarget(target);
        // The right press itself opens the menu. runMenu() has therefore described and closed it
        // by the time the press returns.
        QCOMPARE(runMenu([&] {
            sendMouse(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        }),
            menu);
        sendMouse(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);

        // A locked preview opens no menu.
        mPreview->setReadOnly(true);
        QCOMPARE(runMenu([&] {
            sendMouse(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        }),
            QStringLiteral("none"));
        sendMouse(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    }

    void itemMenuChoices_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QColor>("answer"); // for a colour dialog; invalid cancels
        QTest::addColumn<QString>("dialogShowed"); // empty: no dialog
        QTest::addColumn<QString>("state"); // of the item, or of the theme for header targets
        QTest::addColumn<bool>("refreshed");

        // A default constructed colour is invalid, which answerNextDialog() reads as cancel. Rows
        // without a dialog pass it too, and there it goes unused.
        const QColor cancel;
        QTest::newRow("soften") << "sender"
                                << "Soften" << cancel << ""
                                << "flags=32 color=#00ff00" << true;
        QTest::newRow("bold") << "sender"
                              << "Font/Bold" << cancel << ""
                              << "flags=8 color=#00ff00" << true;
        QTest::newRow("italic") << "subject"
                                << "Font/Italic" << cancel << ""
                                << "flags=16 color=#000000" << true;
        // The dialog must open with the stored colour even though it is not in use. Cancelling
        // leaves the flags at 0 and causes no refresh.
        QTest::newRow("custom colour cancelled")
            << "sender"
            << "Foreground Color/Custom..." << cancel << "#00ff00"
            << "flags=0 color=#00ff00" << false;
        QTest::newRow("custom colour chosen")
            << "sender"
            << "Foreground Color/Custom..." << QColor(255, 0, 0) << "#00ff00"
            << "flags=4 color=#ff0000" << true;
        // Goes back to the default by clearing the flag alone: the flags drop to 0, while the
        // stored blue stays for a later change of mind.
        QTest::newRow("default colour") << "label"
                                        << "Foreground Color/Default" << cancel << ""
                                        << "flags=0 color=#0000ff" << true;
        // The icon starts with the soften flag set. Hide replaces it instead of adding to it, so
        // the result is 1 and nothing more.
        QTest::newRow("hide when disabled") << "important"
                                            << "When Disabled/Hide" << cancel << ""
                                            << "flags=1 color=#000000" << true;
        QTest::newRow("keep empty space when disabled")
            << "important"
            << "When Disabled/Keep Empty Space" << cancel << ""
            << "flags=0 color=#000000" << true;
        QTest::newRow("no background") << "header-empty"
                                       << "Background Color/None" << cancel << ""
                                       << "mode=0 color=#123456 style=7" << true;
        QTest::newRow("custom background cancelled")
            << "header-empty"
            << "Background Color/Custom..." << cancel << "#123456"
            << "mode=1 color=#123456 style=7" << false;
        // Choosing a colour also switches the mode from automatic, 1, to custom, 2. Cancelling in
        // the row above changes neither value.
        QTest::newRow("custom background chosen")
            << "header-empty"
            << "Background Color/Custom..." << QColor(0xab, 0xcd, 0xef) << "#123456"
            << "mode=2 color=#abcdef style=7" << true;
        QTest::newRow("background style") << "header-empty"
                                          << "Background Style/Rounded Rectangles" << cancel << ""
                                          << "mode=1 color=#123456 style=2" << true;
    }
    void itemMenuChoices()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFETCH(QColor, answer);
        QFETCH(QString, dialogShowed);
        QFETCH(QString, state);
        QFETCH(bool, refreshed);
        showMenuTheme();
        const bool onHeader = target == QLatin1String("header-empty");
        // Fetched before the menu runs and compared afterwards, so the choice has to alter this
        // very item and not replace it.
        const CI *ci = onHeader ? nullptr : menuItem(target);
        const QPoint p = menuTarget(target);

        QString shown;
        // Armed only when a dialog is expected. Otherwise the timer would keep polling with a
        // pointer to the local string and could answer the dialog of a later row.
        if (!dialogShowed.isEmpty()) {
            answerNextDialog(answer, QString(), &shown);
        }
        const QString menu = runMenu(
            [&] { sendMouse(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton); },
            path);
        QVERIFY2(!menu.contains(QLatin1String("no entry")) && menu != QLatin1String("none"),
            qPrintable(menu));
        sendMouse(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
        QCOMPARE(shown, dialogShowed);
        QCOMPARE(onHeader ? themeState() : itemState(ci), state);
        // A refresh shows the theme again, which drops the pick.
        QCOMPARE(state_picked() == nullptr, refreshed || onHeader);
    }

    void fontChoiceWithoutChangeKeepsPicture()
    {
        showMenuTheme();
        const QPoint p = menuTarget(QStringLiteral("sender"));
        sendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QVERIFY(state_picked());
        // An action whose check state already matches the item, and one with no integer data.
        QAction same(QStringLiteral("Bold"));
        same.setData(int(CI::IsBold));
        same.setCheckable(true);
        same.setChecked(false);
        // The slot is called by name through the meta-object system, which gives control over the
        // action passed in. The result is checked because a renamed slot would otherwise go
        // unnoticed.
        QVERIFY(QMetaObject::invokeMethod(
            mPreview.get(), "slotFontMenuTriggered", Q_ARG(QAction *, &same)));
        QAction junk(QStringLiteral("Junk"));
        // Text that cannot be read as a number, so a slot that ignored the failed conversion would
        // go on with 0, a valid value for the background mode and style.
        junk.setData(QStringLiteral("bold"));
        for (const char *slot : { "slotFontMenuTriggered", "slotDisabledFlagsMenuTriggered",
                 "slotForegroundColorMenuTriggered", "slotGroupHeaderBackgroundModeMenuTriggered",
                 "slotGroupHeaderBackgroundStyleMenuTriggered" }) {
            QVERIFY(QMetaObject::invokeMethod(mPreview.get(), slot, Q_ARG(QAction *, &junk)));
        }
        // The surviving pick is the proof that no refresh took place, since showing the theme
        // again would have dropped it.
        QVERIFY(state_picked());
        QCOMPARE(
            itemState(menuItem(QStringLiteral("sender"))), QStringLiteral("flags=0 color=#00ff00"));
        QCOMPARE(themeState(), QStringLiteral("mode=1 color=#123456 style=7"));
    }

    void headerMenu_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("menu");
        // The first column cannot be deleted or moved left, and the last cannot be moved right. A
        // single column is both at once, so all three entries are disabled.
        QTest::newRow("first of four") << 4 << 0
                                       << "Column Properties... | Add Column... | Delete Column! | "
                                          "- | Move Column to Left! | Move Column to Right";
        QTest::newRow("second of four") << 4 << 1
                                        << "Column Properties... | Add Column... | Delete Column | "
                                           "- | Move Column to Left | Move Column to Right";
        QTest::newRow("last of four") << 4 << 3
                                      << "Column Properties... | Add Column... | Delete Column | - "
                                         "| Move Column to Left | Move Column to Right!";
        QTest::newRow("single column") << 1 << 0
                                       << "Column Properties... | Add Column... | Delete Column! | "
                                          "- | Move Column to Left! | Move Column to Right!";
    }
    void headerMenu()
    {
        QFETCH(int, columns);
        QFETCH(int, section);
        QFETCH(QString, menu);
        showColumnsTheme(columns);
        QCOMPARE(runMenu([&] { headerContextMenu(section); }), menu);
        // Merely opening the menu records the clicked column. The menu's slots work on that
        // pointer, not on a section number.
        QVERIFY(state()->mPickedColumn == mTheme->column(section));

        mPreview->setReadOnly(true);
        QCOMPARE(runMenu([&] { headerContextMenu(section); }), QStringLiteral("none"));
        // Unlocked again so that the last check fails or passes because of the missing theme
        // alone.
        mPreview->setReadOnly(false);
        mPreview->showTheme(nullptr);
        QCOMPARE(runMenu([&] { headerContextMenu(section); }), QStringLiteral("none"));
    }

    void headerChoices_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label"); // typed into the column dialog; null cancels
        QTest::addColumn<QString>("dialogShowed");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("headerTexts");
        // The new column goes directly after the clicked one: section 1 puts Extra at index 2. The
        // dialog starts with a suggested name, and the column is visible by default.
        QTest::newRow("add after the second")
            << 1 << "Add Column..."
            << "Extra"
            << "Add New Column:New Column"
            << "A,B,Extra,C,D"
            << "A (Visible),B,Extra (Visible),C (Visible),D (Visible)";
        QTest::newRow("add cancelled")
            << 1 << "Add Column..." << QString() << "Add New Column:New Column"
            << "A,B,C,D"
            << "A (Visible),B,C (Visible),D (Visible)";
        QTest::newRow("properties") << 1 << "Column Properties..."
                                    << "Bee"
                                    << "Column Properties:B"
                                    << "A,Bee,C,D"
                                    << "A (Visible),Bee,C (Visible),D (Visible)";
        QTest::newRow("properties of a visible column")
            << 2 << "Column Properties..."
            << "Sea"
            << "Column Properties:C"
            << "A,B,Sea,D"
            << "A (Visible),B,Sea (Visible),D (Visible)";
        QTest::newRow("properties cancelled")
            << 1 << "Column Properties..." << QString() << "Column Properties:B"
            << "A,B,C,D"
            << "A (Visible),B,C (Visible),D (Visible)";
        QTest::newRow("delete") << 1 << "Delete Column" << QString() << ""
                                << "A,C,D"
                                << "A (Visible),C (Visible),D (Visible)";
        // Section 1 changes places with section 0. The label and the visible mark move together,
        // so B still appears without the suffix.
        QTest::newRow("move left") << 1 << "Move Column to Left" << QString() << ""
                                   << "B,A,C,D"
                                   << "B,A (Visible),C (Visible),D (Visible)";
        QTest::newRow("move right") << 1 << "Move Column to Right" << QString() << ""
                                    << "A,C,B,D"
                                    << "A (Visible),C (Visible),B,D (Visible)";
        // The entry is disabled for the last column, so triggering it must leave the order as it
        // is.
        QTest::newRow("move right from the last") << 3 << "Move Column to Right" << QString() << ""
                                                  << "A,B,C,D"
                                                  << "A (Visible),B,C (Visible),D (Visible)";
    }
    void headerChoices()
    {
        QFETCH(int, section);
        QFETCH(QString, path);
        QFETCH(QString, label);
        QFETCH(QString, dialogShowed);
        QFETCH(QString, labels);
        QFETCH(QString, headerTexts);
        showColumnsTheme(4);
        QString shown;
        if (!dialogShowed.isEmpty()) {
            answerNextDialog(QColor(), label, &shown);
        }
        const QString menu = runMenu([&] { headerContextMenu(section); }, path);
        QVERIFY2(!menu.contains(QLatin1String("no entry")), qPrintable(menu));
        QCOMPARE(shown, dialogShowed);
        QCOMPARE(columnLabels(), labels);
        // The theme and the view are checked separately, because a changed theme that was not
        // shown again would leave stale columns in the header.
        QCOMPARE(mPreview->columnCount(), int(mTheme->columns().size()));
        QStringList texts;
        for (int i = 0; i < mPreview->columnCount(); ++i) {
            texts.append(mPreview->headerItem()->text(i));
        }
        QCOMPARE(texts.join(QLatin1Char(',')), headerTexts);
        if (path == QLatin1String("Add Column...")) {
            // The new column, kept or dropped, is the picked one no longer when dropped.
            QCOMPARE(state()->mPickedColumn == nullptr, label.isNull());
            if (!label.isNull()) {
                // Index 2 because the add was made from section 1. One empty row of each kind is
                // expected, which gives drops on the new column somewhere to go.
                const Theme::Column *added = mTheme->column(2);
                QVERIFY(added->visibleByDefault());
                QCOMPARE(added->messageRows().size(), 1);
                QCOMPARE(added->groupHeaderRows().size(), 1);
            }
        }
    }

    void firstColumnIsNeverDeleted()
    {
        showColumnsTheme(2);
        // Opens the menu and closes it without a choice, which makes the first column the picked
        // one.
        runMenu([&] { headerContextMenu(0); });
        // Calls the slot directly, past the disabled menu entry, so the refusal has to come from
        // the slot itself.
        QVERIFY(QMetaObject::invokeMethod(mPreview.get(), "slotDeleteColumn"));
        QCOMPARE(columnLabels(), QStringLiteral("A,B"));
    }

private:
    // For tests that keep their preview in a local variable, where delegate() would look at the
    // member instead. The result is null if the widget uses another kind of delegate.
    static ThemePreviewDelegate *delegate_of(const ThemePreviewWidget &preview)
    {
        return qobject_cast<ThemePreviewDelegate *>(preview.itemDelegate());
    }
};

// The test class is declared with Q_OBJECT in a source file, so its generated moc code is included
// at the very end, where the class definition is complete.
ZUVO_TEST_GUI_MAIN(ThemePreviewTest)
#include "tst_themepreview.moc"
