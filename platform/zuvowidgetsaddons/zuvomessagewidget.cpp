/*
 * Builds a bar from a rich-text label, a row of action buttons and a close button, and keeps its
 * state in a private object. Showing and hiding change the widget at once; a running flag then
 * stays set until a zero-delay timer clears it and emits the finished signal, so callers hear of
 * it only after control returns to the event loop. Each accepted action gets its own tool button,
 * which follows the action's visibility.
 */
#include "zuvomessagewidget.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

class ZuvoMessageWidgetPrivate
{
public:
    QLabel *mLabel = nullptr;
    QToolButton *mCloseButton = nullptr;
    QHBoxLayout *mButtonLayout = nullptr;
    // Runs in parallel with mButtons: the button at an index belongs to the action at the same
    // index, so both lists must change together.
    QList<QAction *> mActions;
    QList<QToolButton *> mButtons;
    ZuvoMessageWidget::MessageType mType = ZuvoMessageWidget::Information;
    ZuvoMessageWidget::Position mPosition = ZuvoMessageWidget::Inline;
    // Set from animatedShow() until its timer fires; animatedHide() clears it early, and the
    // reverse holds for mHideRunning.
    bool mShowRunning = false;
    bool mHideRunning = false;
};

static QString colourFor(ZuvoMessageWidget::MessageType type)
{
    switch (type) {
    case ZuvoMessageWidget::Positive:
        return QStringLiteral("#27ae60");
    case ZuvoMessageWidget::Warning:
        return QStringLiteral("#f67400");
    case ZuvoMessageWidget::Error:
        return QStringLiteral("#da4453");
    case ZuvoMessageWidget::Information:
        // Information shares the final return, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("#3daee9");
}

ZuvoMessageWidget::ZuvoMessageWidget(QWidget *parent)
    : ZuvoMessageWidget(QString(), parent)
{ }

ZuvoMessageWidget::ZuvoMessageWidget(const QString &text, QWidget *parent)
    : QFrame(parent)
    , d(std::make_unique<ZuvoMessageWidgetPrivate>())
{
    auto layout = new QHBoxLayout(this);
    d->mLabel = new QLabel(text, this);
    d->mLabel->setObjectName(QStringLiteral("textLabel"));
    d->mLabel->setTextFormat(Qt::RichText);
    d->mLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(d->mLabel, &QLabel::linkActivated, this, &ZuvoMessageWidget::linkActivated);
    connect(d->mLabel, &QLabel::linkHovered, this, &ZuvoMessageWidget::linkHovered);
    // Stretch 1 gives the label the spare width and keeps the buttons at the far end.
    layout->addWidget(d->mLabel, 1);
    // A layout of its own lets actions added later land between the text and the close button.
    d->mButtonLayout = new QHBoxLayout;
    layout->addLayout(d->mButtonLayout);
    d->mCloseButton = new QToolButton(this);
    d->mCloseButton->setObjectName(QStringLiteral("closeButton"));
    d->mCloseButton->setAutoRaise(true);
    d->mCloseButton->setIcon(QIcon::fromTheme(QStringLiteral("dialog-close")));
    d->mCloseButton->setToolTip(zuvoi18nc("@info:tooltip", "Close message"));
    connect(d->mCloseButton, &QToolButton::clicked, this, &ZuvoMessageWidget::animatedHide);
    layout->addWidget(d->mCloseButton);
    setMessageType(Information);
    // An explicit hide keeps the bar from appearing along with its parent; it needs a show call of
    // its own.
    hide();
}

ZuvoMessageWidget::~ZuvoMessageWidget() = default;

QString ZuvoMessageWidget::text() const
{
    return d->mLabel->text();
}

void ZuvoMessageWidget::setText(const QString &text)
{
    d->mLabel->setText(text);
}

ZuvoMessageWidget::MessageType ZuvoMessageWidget::messageType() const
{
    return d->mType;
}

void ZuvoMessageWidget::setMessageType(MessageType type)
{
    d->mType = type;
    const QString c = colourFor(type);
    // The class selector keeps the border off the label and buttons inside.
    setStyleSheet(
        QStringLiteral("ZuvoMessageWidget { border: 1px solid %1; border-radius: 4px; }").arg(c));
}

bool ZuvoMessageWidget::wordWrap() const
{
    return d->mLabel->wordWrap();
}

void ZuvoMessageWidget::setWordWrap(bool wordWrap)
{
    d->mLabel->setWordWrap(wordWrap);
}

bool ZuvoMessageWidget::isCloseButtonVisible() const
{
    // isHidden() tells the button's own setting; isVisible() would also be false whenever the bar
    // itself is not on screen.
    return !d->mCloseButton->isHidden();
}

void ZuvoMessageWidget::setCloseButtonVisible(bool visible)
{
    d->mCloseButton->setVisible(visible);
}

ZuvoMessageWidget::Position ZuvoMessageWidget::position() const
{
    return d->mPosition;
}

void ZuvoMessageWidget::setPosition(Position position)
{
    d->mPosition = position;
}

void ZuvoMessageWidget::addAction(QAction *action)
{
    // Null and repeated actions are dropped, so an action has at most one button.
    if (!action || d->mActions.contains(action)) {
        return;
    }
    QFrame::addAction(action);
    auto button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->mButtonLayout->addWidget(button);
    // A hidden action is no answer the bar offers.
    button->setVisible(action->isVisible());
    // The button is the context object, so deleting it in removeAction() also ends this connection
    // and the lambda cannot run on a dead button.
    connect(action, &QAction::changed, button,
        [button, action]() { button->setVisible(action->isVisible()); });
    d->mActions.append(action);
    d->mButtons.append(button);
}

void ZuvoMessageWidget::removeAction(QAction *action)
{
    const int index = d->mActions.indexOf(action);
    if (index < 0) {
        return;
    }
    QFrame::removeAction(action);
    d->mActions.removeAt(index);
    // Deleting the button also takes it out of the layout.
    delete d->mButtons.takeAt(index);
}

void ZuvoMessageWidget::clearActions()
{
    // Walks a copy, because removeAction() shortens mActions at every step.
    const QList<QAction *> actions = d->mActions;
    for (QAction *a : actions) {
        removeAction(a);
    }
}

bool ZuvoMessageWidget::isShowAnimationRunning() const
{
    return d->mShowRunning;
}

bool ZuvoMessageWidget::isHideAnimationRunning() const
{
    return d->mHideRunning;
}

void ZuvoMessageWidget::animatedShow()
{
    d->mHideRunning = false;
    show();
    d->mShowRunning = true;
    // With this as context, a bar destroyed before the timer fires gets no callback.
    QTimer::singleShot(0, this, [this]() {
        d->mShowRunning = false;
        Q_EMIT showAnimationFinished();
    });
}

void ZuvoMessageWidget::animatedHide()
{
    d->mShowRunning = false;
    // Nothing changes for a bar already hidden, but the signal still comes later, so a caller
    // waiting for it is not left hanging.
    if (isHidden()) {
        QTimer::singleShot(0, this, &ZuvoMessageWidget::hideAnimationFinished);
        return;
    }
    hide();
    d->mHideRunning = true;
    QTimer::singleShot(0, this, [this]() {
        d->mHideRunning = false;
        Q_EMIT hideAnimationFinished();
    });
}
