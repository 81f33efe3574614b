#include "multiplyingline.h"
#include "multiplyinglinedata.h"
#include "multiplyinglinefactory.h"

using namespace Vexa;

MultiplyingLineData::~MultiplyingLineData() = default;

MultiplyingLine::MultiplyingLine(QWidget *parent)
    : QWidget(parent)
{ }

MultiplyingLine::~MultiplyingLine() = default;

void MultiplyingLine::setCompletionMode(ZuvoCompletion::CompletionMode mode)
{
    Q_UNUSED(mode)
}

void MultiplyingLine::aboutToBeDeleted() { }

void MultiplyingLine::slotReturnPressed()
{
    Q_EMIT returnPressed(this);
}

void MultiplyingLine::slotPropagateDeletion()
{
    Q_EMIT deleteLine(this);
}

void MultiplyingLine::slotFocusUp()
{
    Q_EMIT focusUp();
}

void MultiplyingLine::slotFocusDown()
{
    Q_EMIT focusDown();
}

MultiplyingLineFactory::MultiplyingLineFactory(QObject *parent)
    : QObject(parent)
{ }

MultiplyingLineFactory::~MultiplyingLineFactory() = default;

int MultiplyingLineFactory::maximumRecipients()
{
    return -1;
}
