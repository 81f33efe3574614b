#include "widget.h"

#include "rostrel/model/item.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/model/tagmanager.h"
#include "rostrel/search/quicksearchline.h"

#include <olvenda/itemcopyjob.h>
#include <olvenda/itemmovejob.h>
#include <olvenda/tagattribute.h>
#include <olvenda/tagfetchjob.h>
#include <zuvoconfig/zuvoconfig.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvoi18n/zuvoi18n.h>
#include <zuvowidgetsaddons/zuvomessagebox.h>
#include <zuvoxmlgui/zuvoxmlguiclient.h>
#include <zuvoxmlgui/zuvoxmlguifactory.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QUrlQuery>

using namespace Rostrel;
using namespace Rostrel::Core;

class Rostrel::Widget::WidgetPrivate
{
public:
    explicit WidgetPrivate(Widget *owner)
        : q(owner)
    { }

    [[nodiscard]] Rostrel::StorageModel *storage() const
    {
        return qobject_cast<Rostrel::StorageModel *>(q->storageModel());
    }
    // The storage row of a message, or -1 when it is missing or no longer bound to a row.
    [[nodiscard]] static int rowOf(MessageItem *mi)
    {
        if (!mi || !mi->isValid()) {
            return -1;
        }
        return mi->currentModelIndexRow();
    }
    [[nodiscard]] Olvenda::Item itemFor(MessageItem *mi) const
    {
        Rostrel::StorageModel *model = storage();
        const int row = rowOf(mi);
        return model && row >= 0 ? model->itemForRow(row) : Olvenda::Item();
    }
    [[nodiscard]] QList<Olvenda::Item> itemsFor(const QList<MessageItem *> &items) const
    {
        QList<Olvenda::Item> result;
        if (!storage()) {
            return result;
        }
        result.reserve(items.size());
        for (MessageItem *mi : items) {
            const Olvenda::Item item = itemFor(mi);
            if (item.isValid()) {
                result.append(item);
            }
        }
        return result;
    }
    [[nodiscard]] Olvenda::Collection::List displayedCollections() const
    {
        Rostrel::StorageModel *model = storage();
        return model ? model->displayedCollections() : Olvenda::Collection::List();
    }
    [[nodiscard]] bool acceptsDrop(const QDropEvent *e) const;
    void startTransfer(const QList<QUrl> &urls, const Olvenda::Collection &target, bool move);
    void confirmTagsGone(const QStringList &delivered, const QStringList &missing);
    void writeSelectedTags(const QStringList &urls);

    Widget *const q;
    int mLastSelectedMessage = -1;
    ZuvoXMLGUIClient *mXmlGuiClient = nullptr;
    QModelIndex mGroupHeaderItemIndex;
    QIcon mFolderIcon;
    // Raised on every delivered tag list, so that checks made for an older list are dropped.
    quint64 mTagListGeneration = 0;
};

namespace
{
ZuvoConfigGroup rostrelViewGroup()
{
    return ZuvoConfigGroup(
        Rostrel::RostrelSettings::self()->config(), QStringLiteral("RostrelView"));
}
}

Rostrel::Widget::Widget(QWidget *parent)
    : Core::Widget(parent)
    , d(new WidgetPrivate(this))
{
    connect(TagManager::self(), &TagManager::tagsFetched, this, &Widget::onTagsFetched);
}

Rostrel::Widget::~Widget() = default;

void Rostrel::Widget::setXmlGuiClient(ZuvoXMLGUIClient *xmlGuiClient)
{
    d->mXmlGuiClient = xmlGuiClient;
}

QIcon Rostrel::Widget::folderIcon() const
{
    return d->mFolderIcon;
}

void Rostrel::Widget::setFolderIcon(const QIcon &icon)
{
    d->mFolderIcon = icon;
}

Olvenda::Collection Rostrel::Widget::displayedFolder() const
{
    const Olvenda::Collection::List collections = d->displayedCollections();
    return collections.size() == 1 ? collections.constFirst() : Olvenda::Collection();
}

void Rostrel::Widget::setQuickSearchClickMessage(const QString &msg)
{
    view()->setQuickSearchClickMessage(msg);
}

// ---- navigation, handed to the view ----

bool Rostrel::Widget::selectNextMessageItem(MessageTypeFilter messageTypeFilter,
    ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop)
{
    return view()->selectNextMessageItem(
        messageTypeFilter, existingSelectionBehaviour, centerItem, loop);
}

bool Rostrel::Widget::selectPreviousMessageItem(MessageTypeFilter messageTypeFilter,
    ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop)
{
    return view()->selectPreviousMessageItem(
        messageTypeFilter, existingSelectionBehaviour, centerItem, loop);
}

bool Rostrel::Widget::focusNextMessageItem(
    MessageTypeFilter messageTypeFilter, bool centerItem, bool loop)
{
    return view()->focusNextMessageItem(messageTypeFilter, centerItem, loop);
}

bool Rostrel::Widget::focusPreviousMessageItem(
    MessageTypeFilter messageTypeFilter, bool centerItem, bool loop)
{
    return view()->focusPreviousMessageItem(messageTypeFilter, centerItem, loop);
}

void Rostrel::Widget::selectFocusedMessageItem(bool centerItem)
{
    view()->selectFocusedMessageItem(centerItem);
}

bool Rostrel::Widget::selectFirstMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem)
{
    return view()->selectFirstMessageItem(messageTypeFilter, centerItem);
}

bool Rostrel::Widget::selectLastMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem)
{
    return view()->selectLastMessageItem(messageTypeFilter, centerItem);
}

void Rostrel::Widget::setCurrentThreadExpanded(bool expand)
{
    view()->setCurrentThreadExpanded(expand);
}

void Rostrel::Widget::setAllThreadsExpanded(bool expand)
{
    view()->setAllThreadsExpanded(expand);
}

void Rostrel::Widget::setAllGroupsExpanded(bool expand)
{
    view()->setAllGroupsExpanded(expand);
}

void Rostrel::Widget::selectAll()
{
    view()->setAllGroupsExpanded(true);
    view()->selectAll();
}

// ---- conversions into stored items ----

Olvenda::Item Rostrel::Widget::currentItem() const
{
    return d->itemFor(view()->currentMessageItem());
}

ZuvoMime::Message::Ptr Rostrel::Widget::currentMessage() const
{
    Rostrel::StorageModel *model = d->storage();
    const int row = WidgetPrivate::rowOf(view()->currentMessageItem());
    return model && row >= 0 ? model->messageForRow(row) : ZuvoMime::Message::Ptr();
}

QList<ZuvoMime::Message::Ptr> Rostrel::Widget::selectionAsRostrel(
    bool includeCollapsedChildren) const
{
    QList<ZuvoMime::Message::Ptr> result;
    Rostrel::StorageModel *model = d->storage();
    if (!model) {
        return result;
    }
    const QList<MessageItem *> items = view()->selectionAsMessageItemList(includeCollapsedChildren);
    for (MessageItem *mi : items) {
        const int row = WidgetPrivate::rowOf(mi);
        if (row >= 0) {
            if (ZuvoMime::Message::Ptr message = model->messageForRow(row)) {
                result.append(message);
            }
        }
    }
    return result;
}

QList<Olvenda::Item> Rostrel::Widget::selectionAsMessageItemList(
    bool includeCollapsedChildren) const
{
    return d->itemsFor(view()->selectionAsMessageItemList(includeCollapsedChildren));
}

QList<qint64> Rostrel::Widget::selectionAsListMessageId(bool includeCollapsedChildren) const
{
    QList<qint64> ids;
    const QList<Olvenda::Item> items = selectionAsMessageItemList(includeCollapsedChildren);
    ids.reserve(items.size());
    for (const Olvenda::Item &item : items) {
        ids.append(item.id());
    }
    return ids;
}

QList<qint64> Rostrel::Widget::selectionAsMessageItemListId(bool includeCollapsedChildren) const
{
    return selectionAsListMessageId(includeCollapsedChildren);
}

QList<Olvenda::Item> Rostrel::Widget::currentThreadAsRostrel() const
{
    return d->itemsFor(view()->currentThreadAsMessageItemList());
}

bool Rostrel::Widget::getSelectionStats(QList<Olvenda::Item> &selectedItems,
    QList<Olvenda::Item> &selectedVisibleItems, bool *allSelectedBelongToSameThread,
    bool includeCollapsedChildren) const
{
    if (!d->storage()) {
        return false;
    }
    selectedItems.clear();
    selectedVisibleItems.clear();
    if (allSelectedBelongToSameThread) {
        *allSelectedBelongToSameThread = true;
    }
    const QList<MessageItem *> items = view()->selectionAsMessageItemList(includeCollapsedChildren);
    MessageItem *topmost = nullptr;
    bool first = true;
    for (MessageItem *mi : items) {
        const Olvenda::Item item = d->itemFor(mi);
        if (!item.isValid()) {
            continue;
        }
        selectedItems.append(item);
        if (view()->isDisplayed(mi)) {
            selectedVisibleItems.append(item);
        }
        if (first) {
            topmost = mi->topmostMessage();
            first = false;
        } else if (allSelectedBelongToSameThread && *allSelectedBelongToSameThread
            && mi->topmostMessage() != topmost) {
            *allSelectedBelongToSameThread = false;
        }
    }
    return true;
}

// ---- persistent sets ----

MessageItemSetReference Rostrel::Widget::selectionAsPersistentSet(
    bool includeCollapsedChildren) const
{
    const QList<MessageItem *> items = view()->selectionAsMessageItemList(includeCollapsedChildren);
    if (items.isEmpty()) {
        return -1;
    }
    return view()->createPersistentSet(items);
}

MessageItemSetReference Rostrel::Widget::currentThreadAsPersistentSet() const
{
    const QList<MessageItem *> items = view()->currentThreadAsMessageItemList();
    if (items.isEmpty()) {
        return -1;
    }
    return view()->createPersistentSet(items);
}

QList<Olvenda::Item> Rostrel::Widget::itemListFromPersistentSet(MessageItemSetReference ref)
{
    return d->itemsFor(view()->persistentSetCurrentMessageItemList(ref));
}

void Rostrel::Widget::markMessageItemsAsAboutToBeRemoved(MessageItemSetReference ref, bool bMark)
{
    const QList<MessageItem *> items = view()->persistentSetCurrentMessageItemList(ref);
    if (!items.isEmpty()) {
        view()->markMessageItemsAsAboutToBeRemoved(items, bMark);
    }
}

void Rostrel::Widget::deletePersistentSet(MessageItemSetReference ref)
{
    view()->deletePersistentSet(ref);
}

// ---- hooks of the view ----

void Rostrel::Widget::viewMessageSelected(MessageItem *msg)
{
    const int row = WidgetPrivate::rowOf(msg);
    if (row < 0 || !d->storage()) {
        d->mLastSelectedMessage = -1;
        Q_EMIT messageSelected(Olvenda::Item());
        return;
    }
    d->mLastSelectedMessage = row;
    Q_EMIT messageSelected(d->storage()->itemForRow(row));
}

void Rostrel::Widget::viewMessageActivated(MessageItem *msg)
{
    const int row = WidgetPrivate::rowOf(msg);
    if (row < 0 || row != d->mLastSelectedMessage || !d->storage()) {
        return;
    }
    Q_EMIT messageActivated(d->storage()->itemForRow(row));
}

void Rostrel::Widget::viewSelectionChanged()
{
    Q_EMIT selectionChanged();
    if (!currentMessageItem()) {
        Q_EMIT messageSelected(Olvenda::Item());
    }
}

void Rostrel::Widget::viewMessageExpanded(MessageItem *msg)
{
    const Olvenda::Item item = d->itemFor(msg);
    if (item.isValid()) {
        Q_EMIT messageExpanded(item);
    }
}

void Rostrel::Widget::viewMessageCollapsed(MessageItem *msg)
{
    const Olvenda::Item item = d->itemFor(msg);
    if (item.isValid()) {
        Q_EMIT messageCollapsed(item);
    }
}

void Rostrel::Widget::viewMessageStatusChangeRequest(
    MessageItem *msg, Olvenda::MessageStatus set, Olvenda::MessageStatus clear)
{
    const Olvenda::Item item = d->itemFor(msg);
    if (item.isValid()) {
        Q_EMIT messageStatusChangeRequest(item, set, clear);
    }
}

void Rostrel::Widget::viewRostrelContextPopupRequest(
    const QList<MessageItem *> &, const QPoint &globalPos)
{
    // The host's actions work on the selection, so the items of the request are not needed.
    if (!d->mXmlGuiClient || !d->mXmlGuiClient->factory()) {
        return;
    }
    QWidget *container = d->mXmlGuiClient->factory()->container(
        QStringLiteral("olvenda_rostrel_contextmenu"), d->mXmlGuiClient);
    if (auto *menu = qobject_cast<QMenu *>(container)) {
        menu->exec(globalPos);
    }
}

void Rostrel::Widget::viewGroupHeaderContextPopupRequest(
    GroupHeaderItem *ghi, const QPoint &globalPos)
{
    if (!ghi) {
        return;
    }
    d->mGroupHeaderItemIndex = view()->model()->indexForItem(ghi, 0);

    QMenu menu(this);
    if (view()->isExpanded(d->mGroupHeaderItemIndex)) {
        QAction *act = menu.addAction(zuvoi18n("Collapse Group"));
        connect(act, &QAction::triggered, this,
            [this] { view()->collapseIndex(d->mGroupHeaderItemIndex); });
    } else {
        QAction *act = menu.addAction(zuvoi18n("Expand Group"));
        connect(act, &QAction::triggered, this,
            [this] { view()->expandIndex(d->mGroupHeaderItemIndex); });
    }
    menu.addSeparator();
    connect(menu.addAction(zuvoi18n("Expand All Groups")), &QAction::triggered, view(),
        &View::slotExpandAllGroups);
    connect(menu.addAction(zuvoi18n("Collapse All Groups")), &QAction::triggered, view(),
        &View::slotCollapseAllGroups);
    menu.addSeparator();
    connect(menu.addAction(zuvoi18n("Expand All Threads")), &QAction::triggered, view(),
        &View::slotExpandAllThreads);
    connect(menu.addAction(zuvoi18n("Collapse All Threads")), &QAction::triggered, view(),
        &View::slotCollapseAllThreads);
    menu.exec(globalPos);
}

// ---- drag and drop ----

bool Rostrel::Widget::WidgetPrivate::acceptsDrop(const QDropEvent *e) const
{
    if (e->source() && e->source() == q->view()->viewport()) {
        return false;
    }
    const Olvenda::Collection::List collections = displayedCollections();
    if (collections.size() != 1) {
        return false;
    }
    const Olvenda::Collection &target = collections.constFirst();
    if (!(target.rights() & Olvenda::Collection::CanCreateItem)) {
        return false;
    }
    const QMimeData *mimeData = e->mimeData();
    if (!mimeData || !mimeData->hasUrls()) {
        return true;
    }
    const QStringList contentTypes = target.contentMimeTypes();
    const QList<QUrl> urls = mimeData->urls();
    for (const QUrl &url : urls) {
        if (Olvenda::Collection::fromUrl(url).isValid()) {
            return false;
        }
        // Only items of this storage service can be moved or copied; any other URL would turn
        // into an item reference that means nothing.
        if (!Olvenda::Item::fromUrl(url).isValid()) {
            return false;
        }
        const QString type = QUrlQuery(url).queryItemValue(QStringLiteral("type"));
        if (!contentTypes.contains(type)) {
            return false;
        }
    }
    return true;
}

void Rostrel::Widget::viewDragEnterEvent(QDragEnterEvent *e)
{
    e->setAccepted(d->acceptsDrop(e));
}

void Rostrel::Widget::viewDragMoveEvent(QDragMoveEvent *e)
{
    e->setAccepted(d->acceptsDrop(e));
}

void Rostrel::Widget::viewDropEvent(QDropEvent *e)
{
    if (!d->acceptsDrop(e)) {
        e->ignore();
        return;
    }
    const QList<QUrl> urls = e->mimeData() ? e->mimeData()->urls() : QList<QUrl>();
    if (urls.isEmpty()) {
        qCWarning(ROSTREL_LOG) << "Could not decode drag data!";
        e->ignore();
        return;
    }
    e->accept();

    bool move = false;
    if (!(e->possibleActions() & Qt::MoveAction) || (e->modifiers() & Qt::ControlModifier)) {
        move = false;
    } else if (e->modifiers() & Qt::ShiftModifier) {
        move = true;
    } else {
        QMenu menu;
        QAction *moveAction = menu.addAction(QIcon::fromTheme(QStringLiteral("edit-move"),
                                                 QIcon::fromTheme(QStringLiteral("go-jump"))),
            zuvoi18n("&Move Here"));
        QAction *copyAction
            = menu.addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), zuvoi18n("&Copy Here"));
        menu.addSeparator();
        menu.addAction(QIcon::fromTheme(QStringLiteral("dialog-cancel")), zuvoi18n("C&ancel"));
        QPointer<Widget> guard(this);
        QAction *chosen = menu.exec(QCursor::pos());
        if (!guard) {
            return;
        }
        if (chosen == moveAction) {
            move = true;
        } else if (chosen != copyAction) {
            return;
        }
    }
    d->startTransfer(urls, displayedFolder(), move);
}

void Rostrel::Widget::WidgetPrivate::startTransfer(
    const QList<QUrl> &urls, const Olvenda::Collection &target, bool move)
{
    Olvenda::Item::List items;
    items.reserve(urls.size());
    for (const QUrl &url : urls) {
        items.append(Olvenda::Item::fromUrl(url));
    }
    Olvenda::Job *job = nullptr;
    if (move) {
        job = new Olvenda::ItemMoveJob(items, target, q);
    } else {
        job = new Olvenda::ItemCopyJob(items, target, q);
    }
    // A transfer that fails must not look like one that worked: the messages would seem lost.
    QObject::connect(job, &ZuvoJob::result, q, [this, move](ZuvoJob *finished) {
        if (!finished->error()) {
            return;
        }
        qCWarning(ROSTREL_LOG) << (move ? "Moving" : "Copying")
                               << "dropped messages failed:" << finished->errorString();
        const QString text = move
            ? zuvoi18n("Could not move the messages: %1", finished->errorString())
            : zuvoi18n("Could not copy the messages: %1", finished->errorString());
        ZuvoMessageBox::error(q, text);
    });
}

void Rostrel::Widget::viewStartDragRequest()
{
    const Olvenda::Collection::List collections = d->displayedCollections();
    if (collections.isEmpty()) {
        return;
    }
    const QList<MessageItem *> selection = view()->selectionAsMessageItemList(true);
    if (selection.isEmpty()) {
        return;
    }
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    for (const Olvenda::Collection &collection : collections) {
        if (!(collection.rights() & Olvenda::Collection::CanDeleteItem)) {
            actions = Qt::CopyAction;
            break;
        }
    }

    QList<QUrl> urls;
    for (MessageItem *mi : selection) {
        const Olvenda::Item item = d->itemFor(mi);
        if (!item.isValid()) {
            continue;
        }
        QUrl url = item.url(Olvenda::Item::UrlWithMimeType);
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("parent"), QString::number(mi->parentCollectionId()));
        url.setQuery(query);
        urls.append(url);
    }
    if (urls.isEmpty()) {
        return;
    }

    auto *mimeData = new QMimeData();
    mimeData->setUrls(urls);
    auto *drag = new QDrag(view()->viewport());
    drag->setMimeData(mimeData);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    const QIcon icon = QIcon::fromTheme(
        urls.size() == 1 ? QStringLiteral("mail-message") : QStringLiteral("document-multiple"));
    const QPixmap pixmap = icon.pixmap(size, size);
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    }
    drag->exec(actions);
}

// ---- tags of the quick search ----

void Rostrel::Widget::onTagsFetched(const Olvenda::Tag::List &tags)
{
    ++d->mTagListGeneration;
    populateStatusFilterCombo();

    const QString tagSelected = rostrelViewGroup().readEntry("TagSelected", QString());
    if (tagSelected.isEmpty()) {
        setCurrentStatusFilterItem();
        return;
    }
    const QStringList selected = tagSelected.split(QLatin1Char(','));
    const int iconSize = 16;
    // The refill has already reconnected the combo; the first entry of the empty combo would
    // become current and reset the user's quick search. The remembered entry is chosen again
    // below.
    QSignalBlocker blocker(quickSearchLine()->tagFilterComboBox());
    addMessageTagItem(QIcon::fromTheme(QStringLiteral("mail-flag")).pixmap(iconSize, iconSize),
        zuvoi18nc("Item in list of Olvenda tags, to show all e-mails", "All"), QVariant());

    QStringList delivered;
    for (const Olvenda::Tag &tag : tags) {
        const QString url = tag.url().toString();
        if (!selected.contains(url)) {
            continue;
        }
        delivered.append(url);
        QString iconName = QStringLiteral("mail-tagged");
        if (const auto *attribute = tag.attribute<Olvenda::TagAttribute>()) {
            if (!attribute->iconName().isEmpty()) {
                iconName = attribute->iconName();
            }
        }
        addMessageTagItem(QIcon::fromTheme(iconName).pixmap(iconSize, iconSize), tag.name(), url);
    }

    blocker.unblock();

    QStringList missing;
    for (const QString &url : selected) {
        if (!delivered.contains(url) && !missing.contains(url)) {
            missing.append(url);
        }
    }
    if (missing.isEmpty()) {
        d->writeSelectedTags(delivered);
    } else {
        d->confirmTagsGone(delivered, missing);
    }
    setCurrentStatusFilterItem();
}

void Rostrel::Widget::WidgetPrivate::writeSelectedTags(const QStringList &urls)
{
    ZuvoConfigGroup group = rostrelViewGroup();
    group.writeEntry("TagSelected", urls);
    group.sync();
}

// A tag list may lack a chosen tag that still exists (a fetch cut short, a list delivered
// before the store was ready). Dropping such a tag from the setting would erase the user's
// choice, so a tag is dropped only once the store confirms it is gone; as long as one is not
// confirmed, the setting stays as it is.
void Rostrel::Widget::WidgetPrivate::confirmTagsGone(
    const QStringList &delivered, const QStringList &missing)
{
    struct Check
    {
        quint64 generation = 0;
        int pending = 0;
        bool allGone = true;
        QStringList delivered;
    };
    auto check = std::make_shared<Check>();
    check->generation = mTagListGeneration;
    check->delivered = delivered;

    for (const QString &url : missing) {
        const Olvenda::Tag tag = Olvenda::Tag::fromUrl(QUrl(url));
        if (!tag.isValid()) {
            // Not the name of any tag: nothing of the user's is lost by dropping it.
            continue;
        }
        ++check->pending;
        auto *job = new Olvenda::TagFetchJob(tag, q);
        QObject::connect(job, &ZuvoJob::result, q, [this, check](ZuvoJob *finished) {
            if (finished->error() != Olvenda::Job::NotFound) {
                check->allGone = false;
            }
            if (--check->pending == 0 && check->allGone
                && check->generation == mTagListGeneration) {
                writeSelectedTags(check->delivered);
            }
        });
    }
    if (check->pending == 0) {
        writeSelectedTags(delivered);
    }
}
