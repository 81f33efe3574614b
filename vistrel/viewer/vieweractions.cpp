/*
 * Fills the host's action collection with the viewer's commands and keeps a pointer to each one in
 * a field, so that the controller can connect, check or enable them later. The constructor does
 * all of this in one pass. Nothing is connected here, so triggering an entry at this stage does no
 * more than flip the mark of one that can be checked. The static helpers work without an instance.
 * Two of them belong together: encodingItems() fixes the row order of the encoding list, and
 * encodingItem() finds a row in that same order.
 */
#include "vistrel/viewer/vieweractions_p.h"

#include "vistrel/support/util.h"

#include "arborel/nodehelper.h"

#include "prismar/zoomactionmenu.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"
#include "zuvoxmlgui/zuvoselectaction.h"
#include "zuvoxmlgui/zuvostandardaction.h"
#include "zuvoxmlgui/zuvostandardshortcut.h"
#include "zuvoxmlgui/zuvotoggleaction.h"

#include <QActionGroup>
#include <QMenu>

using namespace Vistrel;

// The collection is used without a check and must exist; the share menu is the one argument tested
// for null. The name strings are what hosts look entries up by, so changing one breaks such a
// lookup without a compile error.
ViewerActions::ViewerActions(ZuvoActionCollection *ac, QObject *parent, QAction *shareServiceMenu)
{
    zoomMenu = new Prismar::ZoomActionMenu(parent);
    // The collection goes in first: createZoomActions() takes no arguments, so the menu has to
    // know by then where its actions belong.
    zoomMenu->setActionCollection(ac);
    zoomMenu->createZoomActions();

    // Attachment display styles, one exclusive group in one menu.
    auto attachmentMenu = new ZuvoActionMenu(zuvoi18nc("View->", "&Attachments"), parent);
    ac->addAction(QStringLiteral("view_attachments"), attachmentMenu);
    Util::addHelpTextAction(attachmentMenu, zuvoi18n("Choose display style of attachments"));
    // A QActionGroup is exclusive by default, so checking one style unchecks the one before it. No
    // style is checked here; the mark that matches the current setting has to be set from outside.
    auto group = new QActionGroup(parent);
    // Capturing by reference is fine because the lambda is called only inside this constructor,
    // while the group, the menu and the parameters still exist. The order of the calls below is
    // the order of the entries in the menu.
    const auto addStrategy = [&](const QString &name, const QString &text, const QString &help) {
        auto action = new ZuvoToggleAction(text, parent);
        ac->addAction(name, action);
        group->addAction(action);
        attachmentMenu->menu()->addAction(action);
        Util::addHelpTextAction(action, help);
        return action;
    };
    iconicAttachments = addStrategy(QStringLiteral("view_attachments_as_icons"),
        zuvoi18nc("View->attachments->", "&As Icons"),
        zuvoi18n("Show all attachments as icons. Click to see them."));
    smartAttachments = addStrategy(QStringLiteral("view_attachments_smart"),
        zuvoi18nc("View->attachments->", "&Smart"),
        zuvoi18n("Show attachments as suggested by sender."));
    inlineAttachments = addStrategy(QStringLiteral("view_attachments_inline"),
        zuvoi18nc("View->attachments->", "&Inline"),
        zuvoi18n("Show all attachments inline (if possible)"));
    hideAttachments = addStrategy(QStringLiteral("view_attachments_hide"),
        zuvoi18nc("View->attachments->", "&Hide"),
        zuvoi18n("Do not show attachments in the message viewer"));
    headerOnlyAttachments = addStrategy(QStringLiteral("view_attachments_headeronly"),
        zuvoi18nc("View->attachments->", "In Header Only"),
        zuvoi18n("Show Attachments only in the header of the mail"));

    selectEncoding = new ZuvoSelectAction(
        QIcon::fromTheme(QStringLiteral("character-set")), zuvoi18n("&Set Encoding"), parent);
    selectEncoding->setToolBarMode(ZuvoSelectAction::MenuMode);
    ac->addAction(QStringLiteral("encoding"), selectEncoding);
    // The items come before the choice of row 0, which refers to them. Row 0 is "Auto", and the
    // later rows carry the numbers that encodingItem() returns, so sorting or filtering the list
    // here alone would make the two disagree.
    selectEncoding->setItems(encodingItems());
    selectEncoding->setCurrentItem(0);

    // The standard Copy action acts on the page, not on a receiver of its own.
    copy = ZuvoStandardAction::copy(nullptr, nullptr, ac);
    copy->setText(zuvoi18n("Copy Text"));
    // Entered under a name of the viewer's own, so a lookup does not depend on the name the
    // standard action has.
    ac->addAction(QStringLiteral("pelorin_copy"), copy);

    selectAll = new QAction(QIcon::fromTheme(QStringLiteral("edit-select-all")),
        zuvoi18nc("@action", "Select All Text"), parent);
    ac->addAction(QStringLiteral("mark_all_text"), selectAll);
    // Ctrl+Shift+A leaves the usual Ctrl+A free for other widgets in the host's window.
    ZuvoActionCollection::setDefaultShortcut(
        selectAll, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));

    // This text is only the first one: ViewerLinks::slotUrlPopup() sets the text of the copy
    // action again at a right click, because a mailto link is offered as an email address.
    copyUrl = new QAction(
        QIcon::fromTheme(QStringLiteral("edit-copy")), zuvoi18n("Copy Link Address"), parent);
    ac->addAction(QStringLiteral("copy_url"), copyUrl);
    urlOpen = new QAction(
        QIcon::fromTheme(QStringLiteral("document-open")), zuvoi18n("Open URL"), parent);
    ac->addAction(QStringLiteral("open_url"), urlOpen);

    toggleFixedFont = new ZuvoToggleAction(zuvoi18n("Use Fi&xed Font"), parent);
    ac->addAction(QStringLiteral("toggle_fixedfont"), toggleFixedFont);
    // X here and V for the source are keys without a modifier. Qt lets a focused text field claim
    // such a key as typing before it counts as a shortcut.
    ZuvoActionCollection::setDefaultShortcut(toggleFixedFont, QKeySequence(Qt::Key_X));

    // Starts unchecked. ViewerPrivate::showHideMimeTree() brings the mark in line with the stored
    // setting once the tree has rows, and slotToggleMimePartTree() reads the mark to write that
    // setting, so the mark and the setting have to be kept equal.
    toggleMimePartTree = new ZuvoToggleAction(zuvoi18n("Show Message Structure"), parent);
    ac->addAction(QStringLiteral("toggle_mimeparttree"), toggleMimePartTree);
    ZuvoActionCollection::setDefaultShortcut(
        toggleMimePartTree, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));

    viewSource = new QAction(zuvoi18n("&View Source"), parent);
    ac->addAction(QStringLiteral("view_source"), viewSource);
    ZuvoActionCollection::setDefaultShortcut(viewSource, QKeySequence(Qt::Key_V));

    saveMessage = new QAction(
        QIcon::fromTheme(QStringLiteral("document-save-as")), zuvoi18n("&Save Message..."), parent);
    ac->addAction(QStringLiteral("save_message"), saveMessage);

    saveMessageDisplayFormat = new QAction(zuvoi18n("&Save Display Format"), parent);
    ac->addAction(QStringLiteral("save_message_display_format"), saveMessageDisplayFormat);
    resetMessageDisplayFormat = new QAction(zuvoi18n("&Reset Display Format"), parent);
    ac->addAction(QStringLiteral("reset_message_display_format"), resetMessageDisplayFormat);

    // Does for plain actions what addStrategy does for the styles, with a default key and without
    // a group or menu. Since the keys belong to actions and not to the view's key handling,
    // scrolling can work while another widget of the window has the focus.
    const auto addScroll = [&](const QString &name, const QString &text, const QKeySequence &key) {
        auto action = new QAction(text, parent);
        ac->addAction(name, action);
        ZuvoActionCollection::setDefaultShortcut(action, key);
        return action;
    };
    scrollUp = addScroll(
        QStringLiteral("scroll_up"), zuvoi18n("Scroll Message Up"), QKeySequence(Qt::Key_Up));
    scrollDown = addScroll(
        QStringLiteral("scroll_down"), zuvoi18n("Scroll Message Down"), QKeySequence(Qt::Key_Down));
    scrollUpMore = addScroll(QStringLiteral("scroll_up_more"), zuvoi18n("Scroll Message Up (More)"),
        QKeySequence(Qt::Key_PageUp));
    scrollDownMore = addScroll(QStringLiteral("scroll_down_more"),
        zuvoi18n("Scroll Message Down (More)"), QKeySequence(Qt::Key_PageDown));

    toggleDisplayMode = new ZuvoToggleAction(zuvoi18n("Toggle HTML Display Mode"), parent);
    ac->addAction(QStringLiteral("toggle_html_display_mode"), toggleDisplayMode);
    ZuvoActionCollection::setDefaultShortcut(
        toggleDisplayMode, QKeySequence(Qt::SHIFT | Qt::Key_H));
    Util::addHelpTextAction(
        toggleDisplayMode, zuvoi18n("Toggle display mode between HTML and plain text"));

    // A plain action, not a toggle: it is a request about the message on show and has no state to
    // keep in step with a setting.
    loadExternalReference = new QAction(zuvoi18n("Load external references"), parent);
    ac->addAction(QStringLiteral("load_external_reference"), loadExternalReference);
    ZuvoActionCollection::setDefaultShortcut(
        loadExternalReference, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    Util::addHelpTextAction(loadExternalReference,
        zuvoi18n("Load external references from the Internet for this message."));

    speakText = new QAction(QIcon::fromTheme(QStringLiteral("preferences-desktop-text-to-speech")),
        zuvoi18n("Speak Text"), parent);
    ac->addAction(QStringLiteral("speak_text"), speakText);

    shareText = new QAction(QIcon::fromTheme(QStringLiteral("document-share")),
        zuvoi18nc("@action", "Share Text..."), parent);
    ac->addAction(QStringLiteral("sharefold_share_text_menu"), shareText);

    copyImageLocation = new QAction(QIcon::fromTheme(QStringLiteral("view-media-visualization")),
        zuvoi18nc("@action", "Copy Image Location"), parent);
    ac->addAction(QStringLiteral("copy_image_location"), copyImageLocation);
    // Kept out of the shortcut settings because it needs a target:
    // ViewerLinks::slotCopyImageLocation() copies the image stored by the last right click, and a
    // key press alone does not say which image is meant.
    ZuvoActionCollection::setShortcutsConfigurable(copyImageLocation, false);

    findInMessage = new QAction(
        QIcon::fromTheme(QStringLiteral("edit-find")), zuvoi18n("&Find in Message..."), parent);
    ac->addAction(QStringLiteral("find_in_messages"), findInMessage);
    // The plural call is used because the standard Find shortcut is a list and may hold more than
    // one key.
    ZuvoActionCollection::setDefaultShortcuts(findInMessage, ZuvoStandardShortcut::find());

    // Made by the caller and possibly null. In that case the field stays null and the collection
    // has no entry of this name, so code that uses either has to allow for it.
    shareServiceUrlMenu = shareServiceMenu;
    if (shareServiceUrlMenu) {
        ac->addAction(QStringLiteral("shareservice_menu"), shareServiceUrlMenu);
    }

    disableEmoticon = new ZuvoToggleAction(zuvoi18n("Disable Emoticon"), parent);
    ac->addAction(QStringLiteral("disable_emoticon"), disableEmoticon);

    showDevelopmentTools = new QAction(QStringLiteral("Development Tools"), parent);
    ac->addAction(QStringLiteral("development_tools"), showDevelopmentTools);
    ZuvoActionCollection::setDefaultShortcut(
        showDevelopmentTools, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
}

// Putting "Auto" in front moves each supported encoding down one row: the one at index 0 of
// supportedEncodings() ends up in row 1. "Auto" is translated, so recognise it by its row and not
// by its text.
QStringList ViewerActions::encodingItems()
{
    QStringList encodings = Arborel::NodeHelper::supportedEncodings();
    encodings.prepend(zuvoi18n("Auto"));
    return encodings;
}

// The items are display names, so each is turned into its encoding name before the comparison,
// which is exact and case-sensitive. With three items and an encoding that belongs to the last,
// row 1 fails and 2 is returned. If two items stand for the same encoding, the first one wins.
int ViewerActions::encodingItem(const QStringList &items, const QString &encoding)
{
    if (encoding.isEmpty()) {
        return 0;
    }
    // Starts at 1 because row 0 is the word "Auto", which names no encoding.
    for (int i = 1; i < items.size(); ++i) {
        if (Arborel::NodeHelper::encodingForName(items.at(i)) == encoding) {
            return i;
        }
    }
    // Kept apart from 0, so that a caller can tell an encoding missing from the list from a wish
    // for automatic choice.
    return -1;
}

// Both ends belong to the range: 10 and 300 pass, 9.9 and 300.5 do not. The value is a percentage,
// so a web view's own factor of 1.0 has to be multiplied by 100 first; passed as it is, it would
// be refused.
bool ViewerActions::isZoomInRange(double zoomFactor)
{
    return zoomFactor >= 10 && zoomFactor <= 300;
}
