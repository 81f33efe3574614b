/*
 * Holds one content widget at the container's full width and the content's hinted height. There is
 * no layout inside, so setContent() and resizeEvent() both size the content by hand. The hints
 * pass the content's own through, and the Fixed vertical policy makes a surrounding layout keep to
 * that height.
 */
#include "adlet/slidecontainer.h"

#include <QResizeEvent>

using namespace Adlet;

SlideContainer::SlideContainer(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

SlideContainer::~SlideContainer() = default;

QWidget *SlideContainer::content() const
{
    return mContent;
}

void SlideContainer::setContent(QWidget *content)
{
    if (mContent && mContent != content) {
        mContent->hide();
    }
    mContent = content;
    if (mContent) {
        // setParent() hides the widget, hence the show() below.
        mContent->setParent(this);
        mContent->move(0, 0);
        mContent->resize(width(), mContent->sizeHint().height());
        mContent->show();
    }
    updateGeometry();
}

QSize SlideContainer::sizeHint() const
{
    return mContent ? mContent->sizeHint() : QSize();
}

QSize SlideContainer::minimumSizeHint() const
{
    return mContent ? mContent->minimumSizeHint() : QSize();
}

void SlideContainer::slideIn()
{
    if (!mContent) {
        return;
    }
    show();
    mContent->show();
    mContent->setFocus();
    Q_EMIT slidedIn();
}

void SlideContainer::slideOut()
{
    // isHidden() is false for a container whose parent is not visible, so it can still be slid out
    // then.
    if (isHidden()) {
        return;
    }
    hide();
    Q_EMIT slidedOut();
}

void SlideContainer::resizeEvent(QResizeEvent *event)
{
    if (mContent) {
        mContent->resize(event->size().width(), mContent->sizeHint().height());
    }
    QWidget::resizeEvent(event);
}
