/*
 * Fetches the page's selection afresh at each text() call, from whichever view setViewer() was
 * given last.
 */
#include "vistrel/viewer/viewersharefoldmenuwidget.h"

#include <QWebEngineView>

using namespace Vistrel;

ViewerSharefoldMenuWidget::ViewerSharefoldMenuWidget(QWidget *parentWidget, QObject *parent)
    : Commora::SharefoldMenuWidget(parentWidget, parent)
{ }

ViewerSharefoldMenuWidget::~ViewerSharefoldMenuWidget() = default;

void ViewerSharefoldMenuWidget::setViewer(QWebEngineView *view)
{
    mView = view;
}

QByteArray ViewerSharefoldMenuWidget::text()
{
    // Also null once the view has been destroyed, as QPointer clears itself.
    if (!mView) {
        return {};
    }
    return mView->selectedText().toUtf8();
}
