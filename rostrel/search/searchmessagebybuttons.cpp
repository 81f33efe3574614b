/*
 * Builds a row of checkable buttons whose group ids are the SearchOption values, so a checked
 * button turns into a flag by its id alone. The exception is the shared From/To button:
 * containsOutboundMessages picks both its label and the flag it stands for, and the getter and the
 * setter apply the same choice. User clicks reach the outside as searchOptionChanged, without the
 * id, so a receiver calls searchOptions() for the new state. Checking buttons from code emits
 * nothing.
 */
#include "searchmessagebybuttons.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

using namespace Rostrel::Core;

class Rostrel::Core::SearchMessageByButtonsPrivate
{
public:
    QButtonGroup *buttonGroup = nullptr;
    QToolButton *searchFromOrTo = nullptr;
    bool containsOutboundMessages = false;
};

SearchMessageByButtons::SearchMessageByButtons(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<SearchMessageByButtonsPrivate>())
{
    auto mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});
    mainLayout->setSpacing(0);

    d->buttonGroup = new QButtonGroup(this);
    d->buttonGroup->setObjectName(QStringLiteral("mButtonGroup"));
    d->buttonGroup->setExclusive(true);

    const auto addButton = [this, mainLayout](const QString &text, SearchOption option) {
        auto button = new QToolButton(this);
        button->setText(text);
        button->setCheckable(true);
        button->setAutoRaise(true);
        d->buttonGroup->addButton(button, option);
        mainLayout->addWidget(button, 0, Qt::AlignTop);
        return button;
    };
    addButton(zuvoi18nc("@action", "Full Message"), SearchEveryWhere)->setChecked(true);
    addButton(zuvoi18nc("@action", "Body"), SearchAgainstBody);
    addButton(zuvoi18nc("@action", "Subject"), SearchAgainstSubject);
    // Its id stays that of To whatever it reads; searchOptions() tells the two apart.
    d->searchFromOrTo = addButton(QString(), SearchAgainstTo);
    addButton(zuvoi18nc("@action", "BCC"), SearchAgainstBcc);
    addButton(zuvoi18nc("@action", "CC"), SearchAgainstCc);
    mainLayout->addStretch();
    // Must come after searchFromOrTo is assigned, since it sets that button's text; the flag is
    // still false here, so the button starts as From.
    changeSearchAgainstFromOrToText();

    connect(d->buttonGroup, &QButtonGroup::idClicked, this,
        &SearchMessageByButtons::searchOptionChanged);
}

SearchMessageByButtons::~SearchMessageByButtons() = default;

SearchMessageByButtons::SearchOptions SearchMessageByButtons::searchOptions() const
{
    QAbstractButton *checked = d->buttonGroup->checkedButton();
    if (!checked) {
        return {};
    }
    if (checked == d->searchFromOrTo) {
        return d->containsOutboundMessages ? SearchAgainstTo : SearchAgainstFrom;
    }
    return SearchOptions(d->buttonGroup->id(checked));
}

void SearchMessageByButtons::setSearchOptions(SearchOptions opts)
{
    // In an exclusive group, unchecking the checked button has no effect; it gives way only when
    // another is checked. From Full Message, the value 4 leaves Full Message checked until Subject
    // is reached. If no flag matches, the earlier choice stays.
    for (const SearchOption option : { SearchEveryWhere, SearchAgainstBody, SearchAgainstSubject,
             SearchAgainstBcc, SearchAgainstCc }) {
        d->buttonGroup->button(option)->setChecked(opts & option);
    }
    d->searchFromOrTo->setChecked(
        opts & (d->containsOutboundMessages ? SearchAgainstTo : SearchAgainstFrom));
}

void SearchMessageByButtons::clearFilter()
{
    d->buttonGroup->button(SearchEveryWhere)->setChecked(true);
}

bool SearchMessageByButtons::containsOutboundMessages() const
{
    return d->containsOutboundMessages;
}

void SearchMessageByButtons::setContainsOutboundMessages(bool containsOutboundMessages)
{
    if (d->containsOutboundMessages == containsOutboundMessages) {
        return;
    }
    // With the From/To button checked, this alone changes searchOptions() from 8 to 32 or back,
    // and no signal is emitted for it.
    d->containsOutboundMessages = containsOutboundMessages;
    changeSearchAgainstFromOrToText();
}

void SearchMessageByButtons::changeSearchAgainstFromOrToText()
{
    d->searchFromOrTo->setText(d->containsOutboundMessages ? zuvoi18n("To") : zuvoi18n("From"));
}
