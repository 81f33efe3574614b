/*
 * Extends a line edit with a lock, a saved-filter menu, a switch for the command panel and
 * completion from earlier searches and keywords. Most actions only emit signals for the
 * surrounding bar to act on. A saved filter takes a longer way: the menu's entry makes the shared
 * FilterSavedManager emit an identifier, and this line loads the filter and hands it on. The lock
 * is merely stored and displayed here; clearing the text on a folder change is not done by this
 * class.
 */
#include "searchlinestatus.h"

#include "rostrel/model/filter.h"
#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/searchlinecommand.h"
#include "rostrel/search/configurefiltersdialog.h"
#include "rostrel/search/filtersavedmanager.h"
#include "rostrel/search/filtersavedmenu.h"

#include "zuvocolorscheme/zuvostatefulbrush.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QStringListModel>

using namespace Rostrel::Core;

namespace
{
constexpr int MaxHistory = 20;
}

class Rostrel::Core::SearchLineStatusPrivate
{
public:
    explicit SearchLineStatusPrivate(SearchLineStatus *qq)
        : q(qq)
    { }

    void updateLockAction()
    {
        if (locked) {
            lockAction->setIcon(QIcon::fromTheme(QStringLiteral("object-locked")));
            lockAction->setToolTip(zuvoi18nc("@info:tooltip",
                "Prevent the quick search field from being cleared when changing folders"));
        } else {
            lockAction->setIcon(QIcon::fromTheme(QStringLiteral("object-unlocked")));
            lockAction->setToolTip(
                zuvoi18nc("@info:tooltip", "Clear the quick search field when changing folders"));
        }
    }

    // The model is replaced as a whole, with earlier searches ahead of the keywords.
    void updateCompleterModel(const QStringList &history)
    {
        completionListModel->setStringList(history + commandTexts);
    }

    void applyBackground()
    {
        if (!filterActive) {
            q->setStyleSheet(QString());
            return;
        }
        // The colour is worked out on first use and kept until changeEvent() sees a new palette.
        if (colorName.isEmpty()) {
            const ZuvoStatefulBrush brush(
                ZuvoColorScheme::View, ZuvoColorScheme::PositiveBackground);
            colorName = brush.brush(q->palette()).color().name();
        }
        q->setStyleSheet(QStringLiteral("QLineEdit{ background-color:%1 }").arg(colorName));
    }

    SearchLineStatus *const q;
    bool locked = false;
    bool filterActive = false;
    QAction *searchCommandAction = nullptr;
    QAction *lockAction = nullptr;
    QAction *filterSavedAction = nullptr;
    FilterSavedMenu *filterMenu = nullptr;
    QCompleter *completer = nullptr;
    QStringListModel *completionListModel = nullptr;
    // Newest first, without duplicates, and at most MaxHistory entries.
    QStringList listCompletionItem;
    QStringList commandTexts;
    QString colorName;
};

SearchLineStatus::SearchLineStatus(QWidget *parent)
    : QLineEdit(parent)
    , d(std::make_unique<SearchLineStatusPrivate>(this))
{
    setProperty("_talmor_borders_sides", QVariant::fromValue(Qt::Edges(Qt::BottomEdge)));
    setClearButtonEnabled(true);

    d->completionListModel = new QStringListModel(this);
    d->completer = new QCompleter(this);
    d->completer->setCaseSensitivity(Qt::CaseInsensitive);
    d->completer->setModel(d->completionListModel);
    setCompleter(d->completer);
    // Relies on the enumerators from To to Category having consecutive values; a type without a
    // command text is skipped.
    for (int type = SearchLineCommand::To; type <= SearchLineCommand::Category; ++type) {
        const QString text
            = SearchLineCommand::generateCommandText(SearchLineCommand::SearchLineType(type));
        if (!text.isEmpty()) {
            d->commandTexts << text;
        }
    }

    d->searchCommandAction = addAction(
        QIcon::fromTheme(QStringLiteral("settings-configure")), QLineEdit::TrailingPosition);
    d->searchCommandAction->setToolTip(
        zuvoi18nc("@info:tooltip", "Show or Hide search command line"));
    d->searchCommandAction->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "Toggle this button if you want show or hide search command line widget."));
    connect(d->searchCommandAction, &QAction::triggered, this,
        &SearchLineStatus::searchCommandActionRequested);

    d->lockAction = addAction(QIcon(), QLineEdit::TrailingPosition);
    d->lockAction->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "Toggle this button if you want to keep your quick search locked when moving to other "
        "folders "
        "or when narrowing the search by message status."));
    connect(d->lockAction, &QAction::triggered, this, [this]() { setLocked(!d->locked); });
    // The action was created without icon or tooltip, and setLocked() returns early for an
    // unchanged value, so the first state has to be drawn here.
    d->updateLockAction();

    d->filterSavedAction
        = addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    d->filterSavedAction->setToolTip(zuvoi18nc("@info:tooltip", "Saved Filter"));
    d->filterMenu = new FilterSavedMenu(this);
    d->filterSavedAction->setMenu(d->filterMenu);
    // The point is the lower left corner of the line, so the menu opens just below it.
    connect(d->filterSavedAction, &QAction::triggered, this,
        [this]() { d->filterMenu->popup(mapToGlobal(QPoint(0, height()))); });
    connect(d->filterMenu, &FilterSavedMenu::saveFilter, this, &SearchLineStatus::saveFilter);
    connect(d->filterMenu, &FilterSavedMenu::configureFilters, this, [this]() {
        ConfigureFiltersDialog dlg(this);
        dlg.exec();
    });

    // Qt gives no public access to the clear button's action, so it is looked up by its internal
    // object name. It exists only because setClearButtonEnabled(true) ran above.
    if (auto clearAction = findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        connect(clearAction, &QAction::triggered, this, &SearchLineStatus::clearButtonClicked);
    } else {
        qCWarning(ROSTREL_LOG) << "Clear button name was changed ! Please verify qt code";
    }

    // The manager is shared, so each living search line gets this signal and loads a filter object
    // of its own.
    connect(FilterSavedManager::self(), &FilterSavedManager::activateFilter, this,
        [this](const QString &identifier) {
            if (Filter *f = FilterSavedManager::self()->loadFilter(identifier)) {
                // The receiver owns the filter; with none it would be lost.
                if (isSignalConnected(QMetaMethod::fromSignal(&SearchLineStatus::activateFilter))) {
                    Q_EMIT activateFilter(f);
                } else {
                    delete f;
                }
            } else {
                qCWarning(ROSTREL_LOG)
                    << "Impossible to load Filter from identifier :" << identifier;
            }
        });
}

SearchLineStatus::~SearchLineStatus() = default;

bool SearchLineStatus::locked() const
{
    return d->locked;
}

void SearchLineStatus::setLocked(bool b)
{
    if (d->locked == b) {
        return;
    }
    d->locked = b;
    d->updateLockAction();
}

void SearchLineStatus::setFilterActive(bool b)
{
    d->filterActive = b;
    d->applyBackground();
}

void SearchLineStatus::addCompletionItem(const QString &str)
{
    // Removing the text first moves a repeated search to the front: with a, b, c stored, adding c
    // gives c, a, b. A new text on top of 20 entries pushes out the oldest one.
    d->listCompletionItem.removeAll(str);
    d->listCompletionItem.prepend(str);
    while (d->listCompletionItem.size() > MaxHistory) {
        d->listCompletionItem.removeLast();
    }
    d->updateCompleterModel(d->listCompletionItem);
}

void SearchLineStatus::slotInsertCommand(const QString &command)
{
    const QString current = text();
    // Keeps the keyword apart from what is there: with foo in the line and the cursor at its end,
    // a space goes in before the command. An empty line gets no leading space.
    if (!current.isEmpty() && !current.endsWith(QLatin1Char(' '))) {
        insert(QStringLiteral(" "));
    }
    insert(command);
}

void SearchLineStatus::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    // Comparing with the full mask demands both Shift and Alt, while further modifiers do no harm.
    if (e->key() == Qt::Key_Q && (e->modifiers() & shiftAlt) == shiftAlt) {
        // Triggering the action takes the same path as a click on the lock.
        d->lockAction->trigger();
        return;
    }
    // While the completion popup is open, Escape is left to the normal handling instead of giving
    // up the focus.
    if (e->key() == Qt::Key_Escape
        && !(d->completer->popup() && d->completer->popup()->isVisible())) {
        Q_EMIT forceLostFocus();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void SearchLineStatus::contextMenuEvent(QContextMenuEvent *e)
{
    // The standard menu belongs to the caller; exec() blocks, so the pointer keeps it alive until
    // the choice is made.
    std::unique_ptr<QMenu> popup(createStandardContextMenu());
    if (!popup) {
        return;
    }
    popup->addSeparator();
    popup->addAction(QIcon::fromTheme(QStringLiteral("edit-clear-locationbar-rtl")),
        zuvoi18n("Clear History"), this, [this]() {
            d->listCompletionItem.clear();
            // An empty history still leaves the keywords available for completion.
            d->updateCompleterModel({});
        });
    popup->exec(e->globalPos());
}

void SearchLineStatus::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::PaletteChange) {
        // The cached colour stems from the old palette; applyBackground() computes it anew the
        // next time it marks the line.
        d->colorName.clear();
    }
    QLineEdit::changeEvent(e);
}
