/*
 * Joins the search line, the state buttons, the tag combo, the search-against buttons and the
 * command panel into one bar and turns what the user does into signals for the host. Each change
 * of the text runs through textChanged(), which refreshes the panel's description and then either
 * passes the text on as a search or, when isSearchableText() refuses it, drops the text part
 * alone. A keyword picked in the panel is inserted into the line and so takes the same path. The
 * private class also switches the line's active marking, with statusChecked remembering whether a
 * state still counts.
 */
#include "quicksearchline.h"

#include "rostrel/model/filter.h"
#include "rostrel/model/searchlinecommand.h"
#include "rostrel/search/searchlinecommandwidget.h"
#include "rostrel/search/searchlinestatus.h"
#include "rostrel/search/searchstatusbuttons.h"
#include "rostrelsettings.h"

#include "zuvocoreaddons/zuvostringhandler.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QVBoxLayout>

using namespace Rostrel::Core;

class Rostrel::Core::QuickSearchLinePrivate
{
public:
    explicit QuickSearchLinePrivate(QuickSearchLine *qq)
        : q(qq)
    { }

    void selectFirstTag()
    {
        // isHidden() tells whether the combo itself was hidden, not whether it is on screen, so
        // the reset also works while the bar's window is not shown.
        if (!tagFilterCombo->isHidden()) {
            tagFilterCombo->setCurrentIndex(0);
        }
    }

    void clearSearchAgainst()
    {
        searchMessageByButtons->clearFilter();
        searchMessageByButtons->hide();
    }

    // The clear button: the whole quick search goes.
    void clear()
    {
        selectFirstTag();
        searchEdit->setFilterActive(false);
        searchStatusButtons->clearFilter();
        // lstStatus stays as it was, so this flag is what tells clearText() that no state counts
        // any more.
        statusChecked = false;
        clearSearchAgainst();
        // Emitted last, so that a host asking for the options or the tag in its slot finds them
        // already reset.
        Q_EMIT q->clearButtonClicked();
    }

    // A text too short to search: only the text part goes, the chosen states and tag stay.
    void clearText(const QString &text)
    {
        clearSearchAgainst();
        // Index 0 is the entry selectFirstTag() goes back to and an empty combo has index -1, so
        // only an index above 0 counts as a chosen tag. With no state checked, index 2 keeps the
        // line marked and index 0 unmarks it.
        searchEdit->setFilterActive(statusChecked || tagFilterCombo->currentIndex() > 0);
        Q_EMIT q->searchEditTextEdited(text);
    }

    // Runs for typed, inserted and programmatically set text alike, because it hangs on
    // QLineEdit::textChanged. The panel's description is refreshed even when the text is too short
    // to search.
    void textChanged(const QString &text)
    {
        SearchLineCommand command;
        command.parseSearchLineCommand(text);
        searchLineCommandWidget->setLabel(command.generateCommadLineStr());
        if (QuickSearchLine::isSearchableText(text)) {
            searchMessageByButtons->show();
            Q_EMIT q->searchEditTextEdited(text);
        } else {
            clearText(text);
        }
    }

    QuickSearchLine *const q;
    SearchLineStatus *searchEdit = nullptr;
    SearchStatusButtons *searchStatusButtons = nullptr;
    QComboBox *tagFilterCombo = nullptr;
    SearchMessageByButtons *searchMessageByButtons = nullptr;
    SearchLineCommandWidget *searchLineCommandWidget = nullptr;
    QList<Olvenda::MessageStatus> lstStatus;
    // Whether a state button is checked; the stored list outlives a reset.
    bool statusChecked = false;
};

QuickSearchLine::QuickSearchLine(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<QuickSearchLinePrivate>(this))
{
    auto vbox = new QVBoxLayout(this);
    vbox->setContentsMargins({});
    vbox->setSpacing(0);

    auto w = new QWidget(this);
    auto hbox = new QHBoxLayout(w);
    hbox->setContentsMargins({});
    hbox->setSpacing(0);
    vbox->addWidget(w);

    d->searchEdit = new SearchLineStatus(this);
    d->searchEdit->setObjectName(QStringLiteral("quicksearch"));
    d->searchEdit->setPlaceholderText(zuvoi18nc("Search for messages.", "Search"));
    d->searchEdit->setClearButtonEnabled(true);
    // The line starts disabled, like the tag combo, and no method of this class enables either of
    // them; callers reach them through searchEdit() and tagFilterComboBox().
    d->searchEdit->setEnabled(false);
    hbox->addWidget(d->searchEdit);

    d->searchStatusButtons = new SearchStatusButtons(this);
    d->searchStatusButtons->setObjectName(QStringLiteral("mSearchStatusButtons"));
    hbox->addWidget(d->searchStatusButtons);

    d->tagFilterCombo = new QComboBox(this);
    d->tagFilterCombo->setObjectName(QStringLiteral("mTagFilterCombo"));
    d->tagFilterCombo->setMaximumWidth(200);
    d->tagFilterCombo->setEnabled(false);
    d->tagFilterCombo->hide();
    hbox->addWidget(d->tagFilterCombo);

    d->searchMessageByButtons = new SearchMessageByButtons(this);
    d->searchMessageByButtons->setObjectName(QStringLiteral("mSearchMessageByButtons"));
    d->searchMessageByButtons->hide();
    vbox->addWidget(d->searchMessageByButtons);

    d->searchLineCommandWidget = new SearchLineCommandWidget(this);
    d->searchLineCommandWidget->setObjectName(QStringLiteral("mSearchLineCommandWidget"));
    d->searchLineCommandWidget->hide();
    vbox->addWidget(d->searchLineCommandWidget);

    connect(d->searchEdit, &SearchLineStatus::searchCommandActionRequested, this, [this]() {
        d->searchLineCommandWidget->setVisible(d->searchLineCommandWidget->isHidden());
    });
    connect(d->searchLineCommandWidget, &SearchLineCommandWidget::insertCommand, d->searchEdit,
        &SearchLineStatus::slotInsertCommand);
    connect(d->searchEdit, &QLineEdit::textChanged, this,
        [this](const QString &text) { d->textChanged(text); });
    connect(
        d->searchEdit, &SearchLineStatus::forceLostFocus, this, &QuickSearchLine::forceLostFocus);
    connect(d->searchEdit, &SearchLineStatus::saveFilter, this, &QuickSearchLine::saveFilter);
    connect(d->searchEdit, &SearchLineStatus::activateFilter, this, [this](Filter *f) {
        // The receiver owns the filter; with none it would be lost.
        if (isSignalConnected(QMetaMethod::fromSignal(&QuickSearchLine::activateFilter))) {
            Q_EMIT activateFilter(f);
        } else {
            delete f;
        }
    });
    connect(
        d->searchMessageByButtons, &SearchMessageByButtons::searchOptionChanged, this, [this]() {
            d->searchEdit->setFilterActive(true);
            Q_EMIT searchOptionChanged();
        });
    connect(d->searchEdit, &SearchLineStatus::clearButtonClicked, this, [this]() { d->clear(); });
    connect(d->searchStatusButtons, &SearchStatusButtons::filterStatusChanged, this,
        [this](const QList<Olvenda::MessageStatus> &lst) {
            d->lstStatus = lst;
            d->statusChecked = !lst.isEmpty();
            d->searchEdit->setFilterActive(true);
            Q_EMIT statusButtonsClicked();
        });

    installEventFilter(this);
    d->tagFilterCombo->installEventFilter(this);
    // Has to follow the creation of the widgets, since it sets the visibility of several of them.
    changeQuicksearchVisibility(Rostrel::RostrelSettings::showQuickSearch());
}

QuickSearchLine::~QuickSearchLine() = default;

bool QuickSearchLine::isSearchableText(const QString &text)
{
    const bool quoted = text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
    // The quote marks count towards the length, so both cases ask for three characters of content:
    // abc passes with 3 and "abc" with 5, while "ab" has only 4 and is refused. A lone quote
    // counts as quoted too, but is far too short.
    const int minimum = quoted ? 5 : 3;
    // Three spaces would reach the minimum length, hence the separate test for a blank text.
    return !text.trimmed().isEmpty() && ZuvoStringHandler::logicalLength(text) >= minimum;
}

// Showing brings the combo back only if it has entries and leaves the command panel closed until
// its action is used. The stored setting is read in the constructor and not written here.
void QuickSearchLine::changeQuicksearchVisibility(bool show)
{
    d->searchEdit->setVisible(show);
    if (show) {
        d->tagFilterCombo->setVisible(d->tagFilterCombo->count() > 0);
        d->searchStatusButtons->setVisible(true);
    } else {
        d->tagFilterCombo->setVisible(false);
        d->searchStatusButtons->setVisible(false);
        d->searchLineCommandWidget->setVisible(false);
    }
}

SearchMessageByButtons::SearchOptions QuickSearchLine::searchOptions() const
{
    return d->searchMessageByButtons->searchOptions();
}

// Shows the buttons whatever the text is, but a later change to a text too short to search clears
// and hides them again. When both are to be restored, set the text first.
void QuickSearchLine::setSearchOptions(SearchMessageByButtons::SearchOptions opts)
{
    d->searchMessageByButtons->setSearchOptions(opts);
    d->searchMessageByButtons->show();
    d->searchEdit->setFilterActive(true);
}

// An empty selection keeps the present text and only moves the focus. Otherwise setText() leads to
// textChanged(), so a new text is searched for at once.
void QuickSearchLine::focusQuickSearch(const QString &selectedText)
{
    if (!selectedText.isEmpty()) {
        d->searchEdit->setText(selectedText);
    }
    d->searchEdit->setFocus(Qt::OtherFocusReason);
}

QComboBox *QuickSearchLine::tagFilterComboBox() const
{
    return d->tagFilterCombo;
}

QWidget *QuickSearchLine::searchEdit() const
{
    return d->searchEdit;
}

void QuickSearchLine::resetFilter()
{
    d->selectFirstTag();
    d->searchEdit->setFilterActive(false);
    d->searchEdit->setLocked(false);
    d->searchStatusButtons->clearFilter();
    // Without this, the next short text would make clearText() mark the line as active again
    // although the buttons were cleared.
    d->statusChecked = false;
    d->clearSearchAgainst();
}

// Gives the list stored last, even after a reset, so a non-empty answer does not prove that a
// state button is checked.
QList<Olvenda::MessageStatus> QuickSearchLine::status() const
{
    return d->lstStatus;
}

void QuickSearchLine::setFilterMessageStatus(const QList<Olvenda::MessageStatus> &newLstStatus)
{
    d->lstStatus = newLstStatus;
    d->statusChecked = d->statusChecked || !newLstStatus.isEmpty();
    d->searchEdit->setFilterActive(true);
    d->searchStatusButtons->setFilterMessageStatus(newLstStatus);
}

void QuickSearchLine::setContainsOutboundMessages(bool containsOutboundMessages)
{
    d->searchMessageByButtons->setContainsOutboundMessages(containsOutboundMessages);
}

bool QuickSearchLine::containsOutboundMessages() const
{
    return d->searchMessageByButtons->containsOutboundMessages();
}

// Nothing here watches the combo's entries, so this has to be called after they are filled in or
// removed. The line's own hidden flag stands for the whole bar being switched off.
void QuickSearchLine::updateComboboxVisibility()
{
    d->tagFilterCombo->setVisible(!d->searchEdit->isHidden() && d->tagFilterCombo->count() > 0);
}

void QuickSearchLine::addCompletionItem(const QString &str)
{
    d->searchEdit->addCompletionItem(str);
}

bool QuickSearchLine::eventFilter(QObject *object, QEvent *e)
{
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
    // firing a shortcut bound to it.
    if ((object == this || object == d->tagFilterCombo) && e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    return QWidget::eventFilter(object, e);
}
