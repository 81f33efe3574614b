/*
 * Keeps a row of independent toggles in which each button's group id is the integer form of one
 * message status. A click on one of them gathers the whole set of checked states from the group
 * and emits it, so receivers replace their list and need not track single changes. The setters go
 * the other way, from status to id to button, and stay silent because idClicked answers only to
 * clicks.
 */
#include "searchstatusbuttons.h"

#include "rostrel/model/rostrel_debug.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

using namespace Rostrel::Core;

class Rostrel::Core::SearchStatusButtonsPrivate
{
public:
    QButtonGroup *buttonGroup = nullptr;
};

SearchStatusButtons::SearchStatusButtons(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<SearchStatusButtonsPrivate>())
{
    auto mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});
    mainLayout->setSpacing(0);

    d->buttonGroup = new QButtonGroup(this);
    d->buttonGroup->setObjectName(QStringLiteral("mButtonGroup"));
    d->buttonGroup->setExclusive(false);

    const char *context = "@action:inmenu Status of a message";
    // One row per button; the order here is the order on screen and in the emitted list. The
    // integer values of the statuses must differ, because they serve as ids for finding a button
    // again.
    const struct
    {
        const char *icon;
        QString toolTip;
        Olvenda::MessageStatus status;
    } buttons[] = {
        { "mail-unread", zuvoi18nc(context, "Unread"), Olvenda::MessageStatus::statusUnread() },
        { "mail-replied", zuvoi18nc(context, "Replied"), Olvenda::MessageStatus::statusReplied() },
        { "mail-forwarded", zuvoi18nc(context, "Forwarded"),
            Olvenda::MessageStatus::statusForwarded() },
        { "mail-mark-important", zuvoi18nc(context, "Important"),
            Olvenda::MessageStatus::statusImportant() },
        { "mail-task", zuvoi18nc(context, "Action Item"), Olvenda::MessageStatus::statusToAct() },
        { "mail-thread-watch", zuvoi18nc(context, "Watched"),
            Olvenda::MessageStatus::statusWatched() },
        { "mail-thread-ignored", zuvoi18nc(context, "Ignored"),
            Olvenda::MessageStatus::statusIgnored() },
        { "mail-attachment", zuvoi18nc(context, "Has Attachment"),
            Olvenda::MessageStatus::statusHasAttachment() },
        { "mail-invitation", zuvoi18nc(context, "Has Invitation"),
            Olvenda::MessageStatus::statusHasInvitation() },
        { "mail-mark-junk", zuvoi18nc(context, "Spam"), Olvenda::MessageStatus::statusSpam() },
        { "mail-mark-notjunk", zuvoi18nc(context, "Ham"), Olvenda::MessageStatus::statusHam() },
    };
    for (const auto &entry : buttons) {
        auto button = new QToolButton(this);
        button->setIcon(QIcon::fromTheme(QLatin1String(entry.icon)));
        // The buttons carry no text, so the tooltip is the only wording that names the state.
        button->setToolTip(entry.toolTip);
        button->setCheckable(true);
        button->setAutoRaise(true);
        d->buttonGroup->addButton(button, entry.status.toQInt32());
        mainLayout->addWidget(button, 0, Qt::AlignTop);
    }

    // The clicked button has already changed its state when this runs, so isChecked() includes the
    // click. Unchecking the last checked button emits an empty list.
    connect(d->buttonGroup, &QButtonGroup::idClicked, this, [this]() {
        QList<Olvenda::MessageStatus> lst;
        // The group lists its buttons in the order they were added, which is the row's order.
        const QList<QAbstractButton *> all = d->buttonGroup->buttons();
        for (QAbstractButton *button : all) {
            if (button->isChecked()) {
                lst.append(Olvenda::MessageStatus::fromQInt32(d->buttonGroup->id(button)));
            }
        }
        Q_EMIT filterStatusChanged(lst);
    });
}

SearchStatusButtons::~SearchStatusButtons() = default;

void SearchStatusButtons::clearFilter()
{
    const QList<QAbstractButton *> all = d->buttonGroup->buttons();
    for (QAbstractButton *button : all) {
        button->setChecked(false);
    }
}

// Only adds checks: buttons for states absent from the list keep what they had, so call
// clearFilter() first to replace a selection. The id must match exactly; a status without a button
// is logged and skipped, and the rest are still applied.
void SearchStatusButtons::setFilterMessageStatus(const QList<Olvenda::MessageStatus> &lst)
{
    for (const Olvenda::MessageStatus &status : lst) {
        QAbstractButton *button = d->buttonGroup->button(status.toQInt32());
        if (!button) {
            qCWarning(ROSTREL_LOG) << " status not found " << status.toQInt32();
            continue;
        }
        button->setChecked(true);
    }
}
