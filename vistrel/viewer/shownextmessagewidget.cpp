/*
 * Shows two buttons at opposite ends of a row and passes their clicks on as signals. It knows
 * nothing of the messages themselves: the host announces the neighbours through updateButton() and
 * does the switching when a signal arrives.
 */
#include "vistrel/viewer/shownextmessagewidget.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Vistrel;

ShowNextMessageWidget::ShowNextMessageWidget(QWidget *parent)
    : QWidget(parent)
    , mNextMessage(new QPushButton(zuvoi18n("Next Message"), this))
    , mPreviousMessage(new QPushButton(zuvoi18n("Previous Message"), this))
{
    auto mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainlayout"));
    mainLayout->setContentsMargins({});

    mPreviousMessage->setObjectName(QStringLiteral("previous_message"));
    mPreviousMessage->setEnabled(false);
    // A disabled button emits no clicked, so a request comes only for a neighbour that was
    // announced.
    connect(
        mPreviousMessage, &QPushButton::clicked, this, &ShowNextMessageWidget::showPreviousMessage);
    mainLayout->addWidget(mPreviousMessage);

    mainLayout->addStretch(1);

    mNextMessage->setObjectName(QStringLiteral("next_message"));
    mNextMessage->setEnabled(false);
    connect(mNextMessage, &QPushButton::clicked, this, &ShowNextMessageWidget::showNextMessage);
    mainLayout->addWidget(mNextMessage);

    setMaximumHeight(mNextMessage->height() + 4);
}

ShowNextMessageWidget::~ShowNextMessageWidget() = default;

void ShowNextMessageWidget::updateButton(bool hasPreviousMessage, bool hasNextMessage)
{
    // Each call sets both buttons, so no state is left from the message before: on the first of
    // three messages the host passes false and true.
    mPreviousMessage->setEnabled(hasPreviousMessage);
    mNextMessage->setEnabled(hasNextMessage);
}
