/*
 * Joins a quick search line, its warning bars and the message list into one panel, and keeps the
 * theme, aggregation, sort order and filter the list is shown with. A new storage model sets these
 * in turn: aggregation, theme, sort order, search, then the list itself. Menus and header clicks
 * change the panel's own copy, save the choice through the Manager and reload the view. Typed
 * searches wait for a timer, while state buttons and the tag box act at once; they all edit one
 * Filter, owned here and lent to the view's model.
 */
#include "widget.h"

#include "rostrel/editors/configureaggregationsdialog.h"
#include "rostrel/editors/configurethemesdialog.h"
#include "rostrel/model/aggregation.h"
#include "rostrel/model/filter.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/sortorder.h"
#include "rostrel/model/storagemodelbase.h"
#include "rostrel/model/theme.h"
#include "rostrel/search/filternamedialog.h"
#include "rostrel/search/filtersavedmanager.h"
#include "rostrel/search/quicksearchline.h"
#include "rostrel/search/quicksearchwarning.h"
#include "rostrel/search/searchcollectionindexingwarning.h"
#include "rostrel/search/searchlinestatus.h"
#include "rostrel/search/tablockedwarning.h"
#include "view.h"

#include <zuvoi18n/zuvoi18n.h>
#include <zuvowidgetsaddons/zuvomessagewidget.h>

#include <QActionGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Rostrel::Core;

class Widget::WidgetPrivate
{
public:
    explicit WidgetPrivate(Widget *owner)
        : q(owner)
    { }

    void setDefaultAggregationForStorageModel(const StorageModel *storageModel);
    void setDefaultThemeForStorageModel(const StorageModel *storageModel);
    void setDefaultSortOrderForStorageModel(const StorageModel *storageModel);
    void checkSortOrder(const StorageModel *storageModel);
    void switchMessageSorting(SortOrder::MessageSorting messageSorting,
        SortOrder::SortDirection sortDirection, int logicalHeaderColumnIndex);
    void applyFilter();
    void dropFilter();
    void tagIdSelected(const QVariant &data);
    // Null if the search edit is of another class, so the result has to be tested before use.
    [[nodiscard]] SearchLineStatus *searchLine() const
    {
        return qobject_cast<SearchLineStatus *>(mQuickSearchLine->searchEdit());
    }

    Widget *const q;
    QuickSearchWarning *mQuickSearchWarning = nullptr;
    // Why an item of the typed command searches nothing ("larger:big").
    ZuvoMessageWidget *mRefusedCommand = nullptr;
    SearchCollectionIndexingWarning *mSearchCollectionIndexingWarning = nullptr;
    TabLockedWarning *mTabLockedWarning = nullptr;
    QuickSearchLine *mQuickSearchLine = nullptr;
    View *mView = nullptr;
    // Ids of the aggregation and, in the next field, the theme in use. The menus compare against
    // them to set the check mark.
    QString mLastAggregationId;
    QString mLastThemeId;
    QTimer *mSearchTimer = nullptr;
    // Owned, although it arrives from outside: setStorageModel() deletes the previous one and the
    // destructor the last.
    StorageModel *mStorageModel = nullptr;
    // A copy of the Manager's object, as is mTheme, so the list does not depend on how long the
    // Manager keeps its own. Null when the Manager has none to offer.
    Aggregation *mAggregation = nullptr;
    Theme *mTheme = nullptr;
    // Held by value and changed in place; the view was given its address once, in the constructor.
    SortOrder mSortOrder;
    // Owned. Null stands for no filtering at all; the object is created by the first search, state
    // or tag choice.
    Filter *mFilter = nullptr;
    // This and the next two flags tell whether the folder has its own setting instead of the
    // shared one. The Manager fills them in on loading and gets them back on saving.
    bool mStorageUsesPrivateTheme = false;
    bool mStorageUsesPrivateAggregation = false;
    bool mStorageUsesPrivateSortOrder = false;
    Olvenda::Collection mCurrentFolder;
    int mCurrentStatusFilterIndex = 0;
    // Set from populateStatusFilterCombo() until setCurrentStatusFilterItem(), to refuse a second
    // filling in between.
    bool mStatusFilterComboPopulationInProgress = false;
    bool mLockTab = false;
};

Widget::Widget(QWidget *pParent)
    : QWidget(pParent)
    , d(new WidgetPrivate(this))
{
    Manager::registerWidget(this);
    connect(Manager::instance(), &Manager::aggregationsChanged, this, &Widget::aggregationsChanged);
    connect(Manager::instance(), &Manager::themesChanged, this, &Widget::themesChanged);
    // view() is evaluated when the signal comes, so the connection can be made before mView
    // exists.
    connect(
        Manager::instance(), &Manager::widgetsReloadRequested, this, [this] { view()->reload(); });

    setAutoFillBackground(true);
    setObjectName(QStringLiteral("rostrelwidget"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);

    d->mQuickSearchLine = new QuickSearchLine(this);
    d->mQuickSearchLine->setObjectName(QStringLiteral("quicksearchline"));
    layout->addWidget(d->mQuickSearchLine);
    d->mQuickSearchWarning = new QuickSearchWarning(this);
    layout->addWidget(d->mQuickSearchWarning);
    d->mRefusedCommand = new ZuvoMessageWidget(this);
    d->mRefusedCommand->setObjectName(QStringLiteral("refusedcommand"));
    d->mRefusedCommand->setMessageType(ZuvoMessageWidget::Warning);
    d->mRefusedCommand->setCloseButtonVisible(true);
    d->mRefusedCommand->setWordWrap(true);
    d->mRefusedCommand->hide();
    layout->addWidget(d->mRefusedCommand);
    d->mSearchCollectionIndexingWarning = new SearchCollectionIndexingWarning(this);
    layout->addWidget(d->mSearchCollectionIndexingWarning);
    d->mTabLockedWarning = new TabLockedWarning(this);
    layout->addWidget(d->mTabLockedWarning);

    d->mView = new View(this);
    d->mView->setFrameStyle(QFrame::NoFrame);
    // The view gets a pointer, not a copy, so later changes to mSortOrder reach it without another
    // call. The destructor takes the pointer back.
    d->mView->setSortOrder(&d->mSortOrder);
    d->mView->setObjectName(QStringLiteral("rostrelaview"));
    layout->addWidget(d->mView, 1);

    connect(d->mQuickSearchLine, &QuickSearchLine::clearButtonClicked, this,
        &Widget::searchEditClearButtonClicked);
    connect(d->mQuickSearchLine, &QuickSearchLine::searchEditTextEdited, this,
        &Widget::searchEditTextEdited);
    connect(d->mQuickSearchLine, &QuickSearchLine::searchOptionChanged, this,
        &Widget::searchEditTextEdited);
    connect(d->mQuickSearchLine, &QuickSearchLine::statusButtonsClicked, this,
        &Widget::slotStatusButtonsClicked);
    connect(d->mQuickSearchLine, &QuickSearchLine::forceLostFocus, this, &Widget::forceLostFocus);
    connect(d->mQuickSearchLine, &QuickSearchLine::saveFilter, this, &Widget::slotSaveFilter);
    connect(d->mQuickSearchLine, &QuickSearchLine::activateFilter, this, [this](Filter *f) {
        if (!f) {
            return;
        }
        // This resets the quick search line as well, so the text, options and states of the new
        // filter are put in only afterwards.
        setFilter(f);
        if (auto *line = d->searchLine()) {
            line->setText(f->searchString());
        }
        d->mQuickSearchLine->setSearchOptions(
            SearchMessageByButtons::SearchOptions(f->currentOptions()));
        d->mQuickSearchLine->setFilterMessageStatus(f->status());
    });
    connect(d->mTabLockedWarning, &TabLockedWarning::unlockTabRequested, this, [this] {
        d->mLockTab = false;
        d->mTabLockedWarning->animatedHide();
        Q_EMIT unlockTabRequested();
    });
    connect(d->mView->header(), &QHeaderView::sectionClicked, this,
        &Widget::slotViewHeaderSectionClicked);
}

Widget::~Widget()
{
    // Detaches the view from the storage model before that model is deleted below.
    d->mView->setStorageModel(nullptr, PreSelectLastSelected);
    Manager::unregisterWidget(this);
    delete d->mSearchTimer;
    d->mSearchTimer = nullptr;
    // The view keeps pointers to these until it is destroyed with its children, and closing the
    // window still lays it out; give it none.
    d->mView->setTheme(nullptr);
    d->mView->setAggregation(nullptr);
    d->mView->setSortOrder(nullptr);
    delete d->mTheme;
    delete d->mAggregation;
    delete d->mFilter;
    delete d->mStorageModel;
}

StorageModel *Widget::storageModel() const
{
    return d->mStorageModel;
}

View *Widget::view() const
{
    return d->mView;
}

QuickSearchLine *Widget::quickSearchLine() const
{
    return d->mQuickSearchLine;
}

QWidget *Widget::quickSearch() const
{
    return d->mQuickSearchLine->searchEdit();
}

MessageItem *Widget::currentMessageItem() const
{
    return d->mView->currentMessageItem();
}

Olvenda::Collection Widget::currentFolder() const
{
    return d->mCurrentFolder;
}

void Widget::setCurrentFolder(const Olvenda::Collection &collection)
{
    // A locked tab keeps its folder: the change is ignored silently, and the indexing warning
    // stays with the old folder too.
    if (d->mLockTab) {
        return;
    }
    d->mCurrentFolder = collection;
    d->mSearchCollectionIndexingWarning->setCollection(collection);
}

// Copies the aggregation the Manager has for the folder and records whether it is private to that
// folder. The view gets the new copy before the old one is deleted, so it is not left pointing at
// a deleted object. With nothing from the Manager, the view gets null and the id is cleared.
void Widget::WidgetPrivate::setDefaultAggregationForStorageModel(const StorageModel *storageModel)
{
    const Aggregation *opt = Manager::instance()->aggregationForStorageModel(
        storageModel, &mStorageUsesPrivateAggregation);
    Aggregation *old = mAggregation;
    mAggregation = opt ? new Aggregation(*opt) : nullptr;
    mView->setAggregation(mAggregation);
    delete old;
    mLastAggregationId = opt ? opt->id() : QString();
}

// Same exchange as for the aggregation. It has to run before the sort order is set, since finding
// the header column for the sort arrow reads mTheme.
void Widget::WidgetPrivate::setDefaultThemeForStorageModel(const StorageModel *storageModel)
{
    const Theme *opt
        = Manager::instance()->themeForStorageModel(storageModel, &mStorageUsesPrivateTheme);
    Theme *old = mTheme;
    mTheme = opt ? new Theme(*opt) : nullptr;
    mView->setTheme(mTheme);
    delete old;
    mLastThemeId = opt ? opt->id() : QString();
}

// Relies on the aggregation and theme being in place: the first decides in checkSortOrder()
// whether the stored order is usable, the second where the sort arrow goes.
void Widget::WidgetPrivate::setDefaultSortOrderForStorageModel(const StorageModel *storageModel)
{
    mSortOrder = Manager::instance()->sortOrderForStorageModel(
        storageModel, &mStorageUsesPrivateSortOrder);
    switchMessageSorting(mSortOrder.messageSorting(), mSortOrder.messageSortDirection(), -1);
    checkSortOrder(storageModel);
}

// Replaces a sort order that does not fit the aggregation, as can happen after the user picks
// another one. A fitting order, or a missing folder or aggregation, leaves everything as it is.
void Widget::WidgetPrivate::checkSortOrder(const StorageModel *storageModel)
{
    if (!storageModel || !mAggregation || mSortOrder.validForAggregation(mAggregation)) {
        return;
    }
    qCDebug(ROSTREL_LOG) << "Could not restore sort order for folder" << storageModel->id();
    mSortOrder = SortOrder::defaultForAggregation(mAggregation, mSortOrder);
    // An aggregation private to the folder makes the replacement order private too, so it is not
    // saved as the shared one.
    if (mStorageUsesPrivateAggregation) {
        mStorageUsesPrivateSortOrder = true;
    }
    // This tests the member, not the parameter. While setStorageModel() sets the defaults, the
    // member still holds the previous model, so for the very first folder the replacement is used
    // but not saved.
    if (mStorageModel) {
        Manager::instance()->saveSortOrderForStorageModel(
            storageModel, mSortOrder, mStorageUsesPrivateSortOrder);
    }
    switchMessageSorting(mSortOrder.messageSorting(), mSortOrder.messageSortDirection(), -1);
}

// Stores the order and moves the arrow in the header; saving and reloading are left to the caller.
// Pass -1 to have the column looked up, or a column index to put the arrow exactly there.
void Widget::WidgetPrivate::switchMessageSorting(SortOrder::MessageSorting messageSorting,
    SortOrder::SortDirection sortDirection, int logicalHeaderColumnIndex)
{
    mSortOrder.setMessageSorting(messageSorting);
    mSortOrder.setMessageSortDirection(sortDirection);
    if (logicalHeaderColumnIndex == -1 && mTheme) {
        const QList<Theme::Column *> &columns = mTheme->columns();
        // Theme columns and header sections share their index. The first visible column with
        // exactly this sorting wins.
        for (int idx = 0; idx < columns.count(); ++idx) {
            if (!mView->header()->isSectionHidden(idx)
                && columns[idx]->messageSorting() == messageSorting) {
                logicalHeaderColumnIndex = idx;
                break;
            }
        }
        auto isSenderOrReceiver = [](SortOrder::MessageSorting s) {
            return s == SortOrder::SortMessagesBySenderOrReceiver
                || s == SortOrder::SortMessagesBySender || s == SortOrder::SortMessagesByReceiver;
        };
        // Sender, receiver and the combined sorting count as related. When sorting by sender with
        // the visible columns subject, sender-or-receiver and date, the exact search finds nothing
        // and this one picks index 1.
        if (logicalHeaderColumnIndex == -1 && isSenderOrReceiver(messageSorting)) {
            for (int idx = 0; idx < columns.count(); ++idx) {
                if (!mView->header()->isSectionHidden(idx)
                    && isSenderOrReceiver(columns[idx]->messageSorting())) {
                    logicalHeaderColumnIndex = idx;
                    break;
                }
            }
        }
    }
    // No visible column stands for this sorting: the order stays set, just without an arrow.
    if (logicalHeaderColumnIndex == -1) {
        mView->header()->setSortIndicatorShown(false);
        return;
    }
    mView->header()->setSortIndicator(logicalHeaderColumnIndex,
        sortDirection == SortOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    mView->header()->setSortIndicatorShown(true);
}

// Takes ownership of the model and moves the whole panel to it; null leaves the list without a
// folder and disables the search and tag boxes. Passing the current model again changes nothing,
// so it does not refresh the list.
void Widget::setStorageModel(StorageModel *storageModel, PreSelectionMode preSelectionMode)
{
    if (storageModel == d->mStorageModel) {
        return;
    }
    d->setDefaultAggregationForStorageModel(storageModel);
    d->setDefaultThemeForStorageModel(storageModel);
    d->setDefaultSortOrderForStorageModel(storageModel);

    SearchLineStatus *line = d->searchLine();
    // A locked search line carries its text into the new folder. The search runs now, without the
    // delay, so the filter is set before the view receives the new model.
    if (line && line->locked()) {
        searchTimerFired();
    } else {
        // A search still pending was typed for the old folder and must not run on the new one.
        delete d->mSearchTimer;
        d->mSearchTimer = nullptr;
        if (line) {
            line->clear();
        }
        if (d->mFilter) {
            resetFilter();
        }
    }

    StorageModel *old = d->mStorageModel;
    d->mStorageModel = storageModel;
    d->mView->setStorageModel(d->mStorageModel, preSelectionMode);
    // Deleted only after the view has been given the new model.
    delete old;

    d->mQuickSearchLine->tagFilterComboBox()->setEnabled(d->mStorageModel);
    d->mQuickSearchLine->searchEdit()->setEnabled(d->mStorageModel);
    if (d->mStorageModel) {
        d->mQuickSearchLine->setContainsOutboundMessages(
            d->mStorageModel->containsOutboundMessages());
    }
}

// The Manager's aggregations changed, so the copy is taken afresh. Its grouping or threading may
// differ now, hence the sort order is tested again before the reload.
void Widget::aggregationsChanged()
{
    d->setDefaultAggregationForStorageModel(d->mStorageModel);
    d->checkSortOrder(d->mStorageModel);
    d->mView->reload();
}

void Widget::themesChanged()
{
    d->setDefaultThemeForStorageModel(d->mStorageModel);
    d->mView->reload();
}

// ---- filter ----

void Widget::WidgetPrivate::dropFilter()
{
    // Ends filtering in all places at once: the filter object, the model, the search line, and the
    // search warning and refusal message. A pointer to the old filter must not be used afterwards.
    delete mFilter;
    mFilter = nullptr;
    mView->model()->setFilter(nullptr);
    mQuickSearchLine->resetFilter();
    mQuickSearchWarning->animatedHide();
    mRefusedCommand->hide();
}

void Widget::resetFilter()
{
    d->dropFilter();
}

// Takes over the filter and replaces the current one. The parent is cleared so that no other
// object deletes the filter as its child; null just ends filtering.
void Widget::setFilter(Filter *filter)
{
    d->dropFilter();
    d->mFilter = filter;
    if (filter) {
        filter->setParent(nullptr);
    }
    d->mView->model()->setFilter(d->mFilter);
}

QList<Olvenda::MessageStatus> Widget::currentFilterStatus() const
{
    return d->mFilter ? d->mFilter->status() : QList<Olvenda::MessageStatus>();
}

QList<SearchLineCommand::SearchLineInfo> Widget::searchLineCommands() const
{
    return d->mFilter ? d->mFilter->searchLineCommands()
                      : QList<SearchLineCommand::SearchLineInfo>();
}

QString Widget::currentFilterSearchString() const
{
    return d->mFilter ? d->mFilter->searchString() : QString();
}

int Widget::currentOptions() const
{
    return int(d->mQuickSearchLine->searchOptions());
}

void Widget::focusQuickSearch(const QString &selectedText)
{
    d->mQuickSearchLine->focusQuickSearch(selectedText);
}

bool Widget::searchEditHasFocus() const
{
    return d->mQuickSearchLine->searchEdit()->hasFocus();
}

bool Widget::isThreaded() const
{
    return d->mView->isThreaded();
}

bool Widget::selectionEmpty() const
{
    return d->mView->selectionEmpty();
}

// Stores the id of the current message in the storage model, for a later preselection. With no
// folder or no current message, an id saved earlier is left alone.
void Widget::saveCurrentSelection()
{
    if (!d->mStorageModel) {
        return;
    }
    if (MessageItem *mi = d->mView->currentMessageItem(false)) {
        d->mStorageModel->savePreSelectedMessage(quint64(mi->itemId()));
    }
}

// Puts off the search until typing has paused for a second. Each edit restarts the timer: keys at
// 0 and 600 ms lead to one search at 1600 ms. The timer is connected only when it is created, so
// the search runs once per timeout.
void Widget::searchEditTextEdited()
{
    if (d->mSearchTimer) {
        d->mSearchTimer->stop();
    } else {
        d->mSearchTimer = new QTimer(this);
        connect(d->mSearchTimer, &QTimer::timeout, this, &Widget::searchTimerFired);
    }
    d->mSearchTimer->setSingleShot(true);
    d->mSearchTimer->start(1000);
}

// Turns the search line, its options and the state buttons into the filter. setStorageModel() also
// calls this directly, so the timer may be missing or still running; stopping it avoids a second
// run of the same search.
void Widget::searchTimerFired()
{
    if (d->mSearchTimer) {
        d->mSearchTimer->stop();
    }
    if (!d->mFilter) {
        d->mFilter = new Filter();
    }
    SearchLineStatus *line = d->searchLine();
    // A text too short to search means no text search; the chosen states and tag still apply.
    const QString lineText = line ? line->text() : QString();
    const QString text = QuickSearchLine::isSearchableText(lineText) ? lineText : QString();
    if (!text.isEmpty()) {
        d->mQuickSearchLine->addCompletionItem(text);
    }
    d->mFilter->setCurrentFolder(d->mCurrentFolder);
    SearchLineCommand command;
    command.parseSearchLineCommand(text);
    if (command.hasOnlyOneLiteralCommand()) {
        // A lone word searches the fields the search-against buttons name.
        const int options = int(d->mQuickSearchLine->searchOptions());
        d->mFilter->setCurrentOptions(options);
        SearchLineCommand::SearchLineInfo info;
        info.argument = command.searchLineInfo().constFirst().argument;
        // Tried from the top, and the first option that is set decides the type. With both subject
        // and body chosen, the word becomes a Subject command; the full set of options has gone to
        // the filter separately.
        const QList<QPair<int, SearchLineCommand::SearchLineType>> order = {
            { SearchMessageByButtons::SearchEveryWhere, SearchLineCommand::Literal },
            { SearchMessageByButtons::SearchAgainstSubject, SearchLineCommand::Subject },
            { SearchMessageByButtons::SearchAgainstBody, SearchLineCommand::Body },
            { SearchMessageByButtons::SearchAgainstFrom, SearchLineCommand::From },
            { SearchMessageByButtons::SearchAgainstBcc, SearchLineCommand::Bcc },
            { SearchMessageByButtons::SearchAgainstCc, SearchLineCommand::Cc },
            { SearchMessageByButtons::SearchAgainstTo, SearchLineCommand::To },
        };
        for (const auto &entry : order) {
            if (options & entry.first) {
                info.type = entry.second;
                break;
            }
        }
        command.setSearchLineInfo({ info });
    }
    d->mFilter->setSearchLineCommand(command);
    // Kept in a local list because resetFilter() below deletes the filter, yet the refusals must
    // still be shown.
    const QStringList refused = d->mFilter->refusedCommands();
    const auto showRefused = [this, &refused] {
        if (refused.isEmpty()) {
            d->mRefusedCommand->hide();
        } else {
            d->mRefusedCommand->setText(refused.join(QLatin1Char('\n')));
            d->mRefusedCommand->show();
        }
    };
    QList<Olvenda::MessageStatus> states = d->mFilter->status();
    // The command replaces the filter's states with its own; the state buttons' choice stays.
    for (const Olvenda::MessageStatus &status : d->mQuickSearchLine->status()) {
        if (!states.contains(status)) {
            states.append(status);
        }
    }
    d->mFilter->setStatus(states);
    // Nothing is left to filter by. resetFilter() hides the refusal message, so showRefused() has
    // to come after it; a command refused as a whole would otherwise vanish without an
    // explanation.
    if (d->mFilter->isEmpty()) {
        resetFilter();
        showRefused();
        return;
    }
    showRefused();
    // The filter was edited in place, so it is handed to the model again to be applied.
    d->mView->model()->setFilter(d->mFilter);
}

void Widget::searchEditClearButtonClicked()
{
    if (!d->mFilter) {
        return;
    }
    resetFilter();
    // With the filter gone the current row may have moved out of sight, so it is brought to the
    // middle.
    d->mView->scrollTo(d->mView->currentIndex(), QAbstractItemView::PositionAtCenter);
}

// State buttons act at once, without the search delay. A chosen tag is dropped first, so the
// buttons do not combine with it, while the filter's search text is not touched here.
void Widget::slotStatusButtonsClicked()
{
    if (d->mFilter) {
        d->mFilter->setTagId(QStringList());
    }
    const QList<Olvenda::MessageStatus> lst = d->mQuickSearchLine->status();
    if (!lst.isEmpty()) {
        if (!d->mFilter) {
            d->mFilter = new Filter();
        }
        d->mFilter->setStatus(lst);
    } else if (d->mFilter) {
        // The last state was switched off. Other criteria may remain, and only a filter with none
        // left is removed.
        d->mFilter->setStatus(lst);
        if (d->mFilter->isEmpty()) {
            qCDebug(ROSTREL_LOG) << " RESET FILTER";
            resetFilter();
            return;
        }
    }
    d->mView->model()->setFilter(d->mFilter);
}

void Widget::slotSaveFilter()
{
    if (!d->mFilter) {
        QMessageBox::information(this, zuvoi18n("Create Filter"), zuvoi18n("No filter defined."));
        return;
    }
    // exec() runs its own event loop, in which the parent may go away and delete the dialog. The
    // QPointer turns null then; the test after exec() and the delete both allow for that.
    QPointer<FilterNameDialog> dlg = new FilterNameDialog(this);
    dlg->setExistingFilterNames(FilterSavedManager::self()->existingFilterNames());
    if (dlg->exec() && dlg) {
        FilterSavedManager::self()->saveFilter(d->mFilter, dlg->filterName(), dlg->iconName());
    }
    delete dlg;
}

// ---- tag combo ----

void Widget::populateStatusFilterCombo()
{
    if (d->mStatusFilterComboPopulationInProgress) {
        return;
    }
    d->mStatusFilterComboPopulationInProgress = true;
    QComboBox *tagFilterComboBox = d->mQuickSearchLine->tagFilterComboBox();
    // An empty box reports -1, which is kept as 0, the first entry.
    d->mCurrentStatusFilterIndex = qMax(tagFilterComboBox->currentIndex(), 0);
    // Clearing and adding items changes the current index, which would run statusSelected() and
    // could reset the user's filter.
    disconnect(tagFilterComboBox, &QComboBox::currentIndexChanged, this, &Widget::statusSelected);
    tagFilterComboBox->clear();
    // Whatever fills the box must finish with setCurrentStatusFilterItem(). Without that call the
    // index signal stays disconnected and the box can't be filled again.
    fillMessageTagCombo();
}

// The data is the tag id that statusSelected() reads back. The entry added first gets index 0,
// which is treated as 'no filter', whatever its data.
void Widget::addMessageTagItem(const QPixmap &icon, const QString &text, const QVariant &data)
{
    d->mQuickSearchLine->tagFilterComboBox()->addItem(icon, text, data);
}

void Widget::setCurrentStatusFilterItem()
{
    d->mQuickSearchLine->updateComboboxVisibility();
    QComboBox *combo = d->mQuickSearchLine->tagFilterComboBox();
    // Connected before the index is restored, so returning to an entry other than the current one
    // applies its tag again. The unique flag prevents a second connection if this runs without a
    // preceding disconnect.
    connect(combo, &QComboBox::currentIndexChanged, this, &Widget::statusSelected,
        Qt::UniqueConnection);
    // If the list got shorter, the old index may not exist: index 5 with 5 entries falls back to
    // 0.
    combo->setCurrentIndex(
        d->mCurrentStatusFilterIndex >= combo->count() ? 0 : d->mCurrentStatusFilterIndex);
    d->mStatusFilterComboPopulationInProgress = false;
}

void Widget::statusSelected(int index)
{
    if (index == 0) {
        resetFilter();
        return;
    }
    d->tagIdSelected(d->mQuickSearchLine->tagFilterComboBox()->itemData(index));
    d->mView->model()->setFilter(d->mFilter);
}

void Widget::WidgetPrivate::tagIdSelected(const QVariant &data)
{
    const QString tagId = data.toString();
    if (!tagId.isEmpty()) {
        if (!mFilter) {
            mFilter = new Filter();
        }
        // A list of one: choosing a tag replaces the earlier one instead of adding to it.
        mFilter->setTagId({ tagId });
        mView->model()->setFilter(mFilter);
    } else if (mFilter && mFilter->isEmpty()) {
        q->resetFilter();
    } else {
        mView->model()->setFilter(mFilter);
    }
}

// Showing moves the focus to the search line and starts without a filter; hiding clears the text
// and returns the focus to the list. The choice goes into the settings either way.
void Widget::changeQuicksearchVisibility(bool show)
{
    if (SearchLineStatus *line = d->searchLine()) {
        if (show) {
            line->setFocus();
            if (d->mFilter) {
                resetFilter();
            }
        } else {
            line->clear();
            d->mView->setFocus();
        }
    }
    d->mQuickSearchLine->changeQuicksearchVisibility(show);
    Rostrel::RostrelSettings::self()->setShowQuickSearch(show);
}

void Widget::setLockTab(bool lock)
{
    d->mLockTab = lock;
    if (lock) {
        d->mTabLockedWarning->animatedShow();
    } else {
        d->mTabLockedWarning->animatedHide();
    }
}

bool Widget::isLocked() const
{
    return d->mLockTab;
}

// ---- menus ----

void Widget::themeMenuAboutToShow()
{
    if (!d->mStorageModel) {
        return;
    }
    // sender() is the menu only when this runs from a menu's signal; a direct call does nothing.
    // Code that has the menu at hand uses the other overload.
    if (auto *menu = qobject_cast<QMenu *>(sender())) {
        themeMenuAboutToShow(menu);
    }
}

// The entries are rebuilt on each call, so themes added, renamed or chosen since the last time
// show up.
void Widget::themeMenuAboutToShow(QMenu *menu)
{
    menu->clear();
    menu->addSection(zuvoi18n("Theme"));
    auto *grp = new QActionGroup(menu);
    QList<const Theme *> sortedThemes;
    for (const Theme *theme : Manager::instance()->themes()) {
        sortedThemes.append(theme);
    }
    std::sort(sortedThemes.begin(), sortedThemes.end(),
        [](const Theme *a, const Theme *b) { return a->name() < b->name(); });
    for (const Theme *theme : std::as_const(sortedThemes)) {
        QAction *act = menu->addAction(theme->name());
        act->setCheckable(true);
        grp->addAction(act);
        act->setChecked(d->mLastThemeId == theme->id());
        act->setData(QVariant(theme->id()));
        connect(act, &QAction::triggered, this, &Widget::themeSelected);
    }
    menu->addSeparator();
    QAction *act = menu->addAction(zuvoi18n("Configure..."));
    connect(act, &QAction::triggered, this, &Widget::configureThemes);
}

void Widget::themeSelected(bool)
{
    if (!d->mStorageModel) {
        return;
    }
    auto *act = qobject_cast<QAction *>(sender());
    if (!act) {
        return;
    }
    const QString id = act->data().toString();
    if (id.isEmpty()) {
        return;
    }
    const Theme *opt = Manager::instance()->theme(id);
    Theme *old = d->mTheme;
    d->mTheme = new Theme(*opt);
    // The view gets the new copy before the old one is deleted, as in
    // setDefaultThemeForStorageModel().
    d->mView->setTheme(d->mTheme);
    delete old;
    d->mLastThemeId = opt->id();
    Manager::instance()->saveThemeForStorageModel(
        d->mStorageModel, opt->id(), d->mStorageUsesPrivateTheme);
    d->mView->reload();
}

void Widget::configureThemes()
{
    // Shown without waiting; the dialog deletes itself when closed.
    auto dialog = new Rostrel::Utils::ConfigureThemesDialog(window());
    dialog->selectTheme(d->mLastThemeId);
    dialog->show();
}

void Widget::aggregationMenuAboutToShow()
{
    if (auto *menu = qobject_cast<QMenu *>(sender())) {
        aggregationMenuAboutToShow(menu);
    }
}

void Widget::aggregationMenuAboutToShow(QMenu *menu)
{
    menu->clear();
    menu->addSection(zuvoi18n("Aggregation"));
    auto *grp = new QActionGroup(menu);
    QList<const Aggregation *> sorted;
    for (const Aggregation *agg : Manager::instance()->aggregations()) {
        sorted.append(agg);
    }
    std::sort(sorted.begin(), sorted.end(),
        [](const Aggregation *a, const Aggregation *b) { return a->name() < b->name(); });
    for (const Aggregation *agg : std::as_const(sorted)) {
        QAction *act = menu->addAction(agg->name());
        act->setCheckable(true);
        grp->addAction(act);
        act->setChecked(d->mLastAggregationId == agg->id());
        act->setData(QVariant(agg->id()));
        connect(act, &QAction::triggered, this, &Widget::aggregationSelected);
    }
    menu->addSeparator();
    QAction *act = menu->addAction(zuvoi18n("Configure..."));
    // Empty data marks the configure entry, which shares its slot with the aggregations.
    act->setData(QVariant(QString()));
    connect(act, &QAction::triggered, this, &Widget::aggregationSelected);
}

void Widget::aggregationSelected(bool)
{
    auto *act = qobject_cast<QAction *>(sender());
    if (!act) {
        return;
    }
    const QString id = act->data().toString();
    // Handled before the test for a folder, so the dialog can be opened without one.
    if (id.isEmpty()) {
        auto dialog = new Rostrel::Utils::ConfigureAggregationsDialog(window());
        dialog->selectAggregation(d->mLastAggregationId);
        dialog->show();
        return;
    }
    if (!d->mStorageModel) {
        return;
    }
    const Aggregation *opt = Manager::instance()->aggregation(id);
    Aggregation *old = d->mAggregation;
    d->mAggregation = new Aggregation(*opt);
    d->mView->setAggregation(d->mAggregation);
    delete old;
    d->mLastAggregationId = opt->id();
    Manager::instance()->saveAggregationForStorageModel(
        d->mStorageModel, opt->id(), d->mStorageUsesPrivateAggregation);
    // The new aggregation may not support the current sorting, which must be settled before the
    // reload.
    d->checkSortOrder(d->mStorageModel);
    d->mView->reload();
}

void Widget::sortOrderMenuAboutToShow()
{
    if (!d->mAggregation) {
        return;
    }
    if (auto *menu = qobject_cast<QMenu *>(sender())) {
        sortOrderMenuAboutToShow(menu);
    }
}

void Widget::sortOrderMenuAboutToShow(QMenu *menu)
{
    menu->clear();
    if (!d->mAggregation) {
        return;
    }
    // Adds one titled set of mutually exclusive entries, each carrying its enum value as a number.
    // A set with fewer than two options offers no choice and is left out, unless 'always' is
    // given. The slot is connected to the group, so one connection serves all its entries and
    // passes the chosen one along.
    auto addSection = [&](const QString &title, const QList<QPair<QString, int>> &options,
                          int current, void (Widget::*slot)(QAction *), bool always) {
        if (!always && options.count() < 2) {
            return;
        }
        menu->addSection(title);
        auto *grp = new QActionGroup(menu);
        for (const auto &opt : options) {
            QAction *act = menu->addAction(opt.first);
            grp->addAction(act);
            act->setCheckable(true);
            act->setChecked(current == opt.second);
            act->setData(QVariant(opt.second));
        }
        connect(grp, &QActionGroup::triggered, this, slot);
    };
    addSection(zuvoi18n("Message Sort Order"),
        SortOrder::enumerateMessageSortingOptions(d->mAggregation->threading()),
        d->mSortOrder.messageSorting(), &Widget::messageSortingSelected, true);
    addSection(zuvoi18n("Message Sort Direction"),
        SortOrder::enumerateMessageSortDirectionOptions(d->mSortOrder.messageSorting()),
        d->mSortOrder.messageSortDirection(), &Widget::messageSortDirectionSelected, false);
    addSection(zuvoi18n("Group Sort Order"),
        SortOrder::enumerateGroupSortingOptions(d->mAggregation->grouping()),
        d->mSortOrder.groupSorting(), &Widget::groupSortingSelected, false);
    addSection(zuvoi18n("Group Sort Direction"),
        SortOrder::enumerateGroupSortDirectionOptions(
            d->mAggregation->grouping(), d->mSortOrder.groupSorting()),
        d->mSortOrder.groupSortDirection(), &Widget::groupSortDirectionSelected, false);
    menu->addSeparator();
    QAction *act = menu->addAction(zuvoi18n("Folder Always Uses This Sort Order"));
    act->setCheckable(true);
    act->setChecked(d->mStorageUsesPrivateSortOrder);
    connect(act, &QAction::triggered, this, &Widget::setPrivateSortOrderForStorage);
}

namespace
{
// Returns false for a null action and for data that is not a number. The value is 0 then, which
// alone does not show the failure, so callers must test the result.
bool intData(QAction *action, int &value)
{
    bool ok = false;
    value = action ? action->data().toInt(&ok) : 0;
    return ok;
}
}

void Widget::messageSortingSelected(QAction *action)
{
    int ord = 0;
    if (!d->mAggregation || !d->mStorageModel || !intData(action, ord)) {
        return;
    }
    // The direction stays as it was and the column for the arrow is looked up again. Saving comes
    // afterwards because this call updates mSortOrder, and the reload comes last to show the
    // result.
    d->switchMessageSorting(
        SortOrder::MessageSorting(ord), d->mSortOrder.messageSortDirection(), -1);
    Manager::instance()->saveSortOrderForStorageModel(
        d->mStorageModel, d->mSortOrder, d->mStorageUsesPrivateSortOrder);
    d->mView->reload();
}

void Widget::messageSortDirectionSelected(QAction *action)
{
    int ord = 0;
    if (!d->mAggregation || !d->mStorageModel || !intData(action, ord)) {
        return;
    }
    d->switchMessageSorting(d->mSortOrder.messageSorting(), SortOrder::SortDirection(ord), -1);
    Manager::instance()->saveSortOrderForStorageModel(
        d->mStorageModel, d->mSortOrder, d->mStorageUsesPrivateSortOrder);
    d->mView->reload();
}

void Widget::groupSortingSelected(QAction *action)
{
    int ord = 0;
    if (!d->mAggregation || !d->mStorageModel || !intData(action, ord)) {
        return;
    }
    // Group order has no arrow in the header, so mSortOrder is changed directly; the view sees it
    // through its pointer.
    d->mSortOrder.setGroupSorting(SortOrder::GroupSorting(ord));
    Manager::instance()->saveSortOrderForStorageModel(
        d->mStorageModel, d->mSortOrder, d->mStorageUsesPrivateSortOrder);
    d->mView->reload();
}

void Widget::groupSortDirectionSelected(QAction *action)
{
    int ord = 0;
    if (!d->mAggregation || !d->mStorageModel || !intData(action, ord)) {
        return;
    }
    d->mSortOrder.setGroupSortDirection(SortOrder::SortDirection(ord));
    Manager::instance()->saveSortOrderForStorageModel(
        d->mStorageModel, d->mSortOrder, d->mStorageUsesPrivateSortOrder);
    d->mView->reload();
}

void Widget::setPrivateSortOrderForStorage()
{
    if (!d->mStorageModel) {
        return;
    }
    // The flag is flipped, not read from the menu entry, whose check mark is set from it when the
    // menu is next built. The current order is saved under the new scope; the order itself stays
    // the same, so the list needs no reload.
    d->mStorageUsesPrivateSortOrder = !d->mStorageUsesPrivateSortOrder;
    Manager::instance()->saveSortOrderForStorageModel(
        d->mStorageModel, d->mSortOrder, d->mStorageUsesPrivateSortOrder);
}

void Widget::slotViewHeaderSectionClicked(int logicalIndex)
{
    if (!d->mTheme || !d->mAggregation || !d->mStorageModel) {
        return;
    }
    // Header indexes are used to look up theme columns, so one outside the theme's range is
    // ignored.
    if (logicalIndex < 0 || logicalIndex >= d->mTheme->columns().count()) {
        return;
    }
    const Theme::Column *column = d->mTheme->column(logicalIndex);
    if (column->messageSorting() == SortOrder::NoMessageSorting) {
        return;
    }
    // Clicking the column already sorted by turns the direction round; clicking another keeps it.
    // With date descending, a click on date gives ascending, and a click on subject gives subject
    // descending.
    if (d->mSortOrder.messageSorting() == column->messageSorting()) {
        const auto dir = d->mSortOrder.messageSortDirection() == SortOrder::Ascending
            ? SortOrder::Descending
            : SortOrder::Ascending;
        d->switchMessageSorting(column->messageSorting(), dir, logicalIndex);
    } else {
        // Passing the index keeps the arrow on the clicked column even if an earlier visible one
        // has the same sorting.
        d->switchMessageSorting(
            column->messageSorting(), d->mSortOrder.messageSortDirection(), logicalIndex);
    }
    Manager::instance()->saveSortOrderForStorageModel(
        d->mStorageModel, d->mSortOrder, d->mStorageUsesPrivateSortOrder);
    d->mView->reload();
}

// ---- hooks: nothing here ----

void Widget::fillMessageTagCombo()
{
    // With no tags to add, this still has to end the filling, which reconnects the box and clears
    // the in-progress flag. An implementation that adds entries needs the same call once it has
    // finished.
    setCurrentStatusFilterItem();
}

// The functions from here on have empty bodies: at this level a selection, a context menu request
// or a drop on the list has no further effect.
void Widget::viewMessageSelected(MessageItem *) { }

void Widget::viewMessageActivated(MessageItem *) { }

void Widget::viewSelectionChanged() { }

void Widget::viewMessageExpanded(MessageItem *) { }

void Widget::viewMessageCollapsed(MessageItem *) { }

void Widget::viewRostrelContextPopupRequest(const QList<MessageItem *> &, const QPoint &) { }

void Widget::viewGroupHeaderContextPopupRequest(GroupHeaderItem *, const QPoint &) { }

void Widget::viewDragEnterEvent(QDragEnterEvent *) { }

void Widget::viewDragMoveEvent(QDragMoveEvent *) { }

void Widget::viewDropEvent(QDropEvent *) { }

void Widget::viewStartDragRequest() { }

// Nothing is changed or stored here, so at this level the requested status change is dropped.
void Widget::viewMessageStatusChangeRequest(
    MessageItem *, Olvenda::MessageStatus, Olvenda::MessageStatus)
{ }
