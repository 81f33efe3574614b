/*
 * Builds a row of buttons from a table that pairs a translated label with a keyword type. The text
 * a button inserts is generated from the type, not from the label, so it does not depend on the
 * translation of the label. A click only emits insertCommand(); putting the text into a line is
 * left to whoever is connected.
 */
#include "searchlinecommandbuttonswidget.h"

#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/searchlinecommand.h"

#include "adlet/adletflowlayout.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QPushButton>

using namespace Rostrel::Core;

SearchLineCommandButtonsWidget::SearchLineCommandButtonsWidget(QWidget *parent)
    : QFrame(parent)
{
    auto flowLayout = new Adlet::AdletFlowLayout(this);
    flowLayout->setObjectName(QStringLiteral("flowLayout"));
    flowLayout->setContentsMargins({});
    flowLayout->setSpacing(0);
    flowLayout->setHorizontalSpacing(0);
    flowLayout->setVerticalSpacing(0);

    const char *context = "@action:button";
    // The order here is the order in which the buttons are added to the layout. A further keyword
    // needs just an entry in this table, provided generateCommandText() knows its type.
    const QList<QPair<QString, SearchLineCommand::SearchLineType>> buttons = {
        { zuvoi18nc(context, "Subject"), SearchLineCommand::Subject },
        { zuvoi18nc(context, "Body"), SearchLineCommand::Body },
        { zuvoi18nc(context, "From"), SearchLineCommand::From },
        { zuvoi18nc(context, "To"), SearchLineCommand::To },
        { zuvoi18nc(context, "Cc"), SearchLineCommand::Cc },
        { zuvoi18nc(context, "Bcc"), SearchLineCommand::Bcc },
        { zuvoi18nc(context, "Has Attachment"), SearchLineCommand::HasAttachment },
        { zuvoi18nc(context, "Has Invitation"), SearchLineCommand::HasInvitation },
        { zuvoi18nc(context, "Read"), SearchLineCommand::IsRead },
        { zuvoi18nc(context, "Unread"), SearchLineCommand::IsUnRead },
        { zuvoi18nc(context, "Important"), SearchLineCommand::IsImportant },
        { zuvoi18nc(context, "Ignored"), SearchLineCommand::IsIgnored },
        { zuvoi18nc(context, "Ham"), SearchLineCommand::IsHam },
        { zuvoi18nc(context, "Spam"), SearchLineCommand::IsSpam },
        { zuvoi18nc(context, "Watched"), SearchLineCommand::IsWatched },
        { zuvoi18nc(context, "Replied"), SearchLineCommand::IsReplied },
        { zuvoi18nc(context, "Forwarded"), SearchLineCommand::IsForwarded },
        { zuvoi18nc(context, "Encrypted"), SearchLineCommand::IsEncrypted },
        { zuvoi18nc(context, "Queued"), SearchLineCommand::IsQueued },
        { zuvoi18nc(context, "Sent"), SearchLineCommand::IsSent },
        { zuvoi18nc(context, "Deleted"), SearchLineCommand::IsDeleted },
        { zuvoi18nc(context, "Action"), SearchLineCommand::IsAction },
        { zuvoi18nc(context, "Category"), SearchLineCommand::Category },
    };
    if (buttons.isEmpty()) {
        qCWarning(ROSTREL_LOG) << "SearchLineCommandButtonsWidget: No buttons created";
        return;
    }
    for (const auto &[label, type] : buttons) {
        const QString commandText = SearchLineCommand::generateCommandText(type);
        // The widget is the parent and so deletes the buttons; no pointer to them is kept.
        auto button = new QPushButton(label, this);
        button->setObjectName(commandText);
        // The tooltip shows exactly what a click will insert, which the translated label may not
        // reveal.
        button->setToolTip(commandText);
        flowLayout->addWidget(button);
        // commandText is captured by copy because the loop variable is gone long before a click.
        connect(button, &QPushButton::clicked, this,
            [this, commandText]() { Q_EMIT insertCommand(commandText); });
    }
}

SearchLineCommandButtonsWidget::~SearchLineCommandButtonsWidget() = default;
