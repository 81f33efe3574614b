// The "Zoom" menu: zoom in, zoom out and reset, in steps of 20 % between 10 % and 300 %.
#pragma once

#include "prismar/prismar_export.h"

#include "zuvoxmlgui/zuvoactionmenu.h"

#include <memory>

class ZuvoActionCollection;

namespace Prismar
{
class ZoomActionMenuPrivate;

class PRISMAR_EXPORT ZoomActionMenu : public ZuvoActionMenu
{
    Q_OBJECT
public:
    explicit ZoomActionMenu(QObject *parent = nullptr);
    ~ZoomActionMenu() override;

    void setActionCollection(ZuvoActionCollection *ac);
    void createZoomActions();

    [[nodiscard]] QAction *zoomInAction() const;
    [[nodiscard]] QAction *zoomOutAction() const;
    [[nodiscard]] QAction *zoomResetAction() const;

    // In percent; stores without a signal.
    void setZoomFactor(qreal zoomFactor);
    [[nodiscard]] qreal zoomFactor() const;
    // Asks the view to apply the factor (1.0 = 100 %).
    void setWebViewerZoomFactor(qreal zoomFactor);

public Q_SLOTS:
    void slotZoomIn();
    void slotZoomOut();
    void slotZoomReset();

Q_SIGNALS:
    void zoomChanged(qreal value);

private:
    std::unique_ptr<ZoomActionMenuPrivate> const d;
};
}
