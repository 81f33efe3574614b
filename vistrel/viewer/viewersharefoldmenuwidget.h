// Feeds the share menu with the text selected on the message page.
#pragma once

#include "vistrel/vistrel_export.h"

#include "commora/sharefoldmenuwidget.h"

#include <QPointer>

class QWebEngineView;

namespace Vistrel
{
class VISTREL_EXPORT ViewerSharefoldMenuWidget : public Commora::SharefoldMenuWidget
{
    Q_OBJECT
public:
    ViewerSharefoldMenuWidget(QWidget *parentWidget, QObject *parent = nullptr);
    ~ViewerSharefoldMenuWidget() override;

    // Not owned.
    void setViewer(QWebEngineView *view);

    // The selection as UTF-8; empty without a view.
    [[nodiscard]] QByteArray text() override;

private:
    QPointer<QWebEngineView> mView;
};
}
