/*
 * Builds the zoom menu and keeps the current zoom as a percentage. The step slots change that
 * percentage, keep it within the limits and emit zoomChanged() with a factor, so 120 goes out as
 * 1.2. The next step starts from whatever setZoomFactor() stored last. setActionCollection() has
 * to come before createZoomActions(), which registers the actions only if it finds a collection.
 */
#include "zoomactionmenu.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvostandardaction.h"

#include <QPointer>

#include <algorithm>

namespace
{
constexpr qreal zoomBy = 20;
constexpr qreal minimumZoom = 10;
constexpr qreal maximumZoom = 300;
}

namespace Prismar
{
class ZoomActionMenuPrivate
{
public:
    qreal mZoomFactor = 100;
    QAction *mZoomInAction = nullptr;
    QAction *mZoomOutAction = nullptr;
    QAction *mZoomResetAction = nullptr;
    // Not owned; turns null by itself if the collection is destroyed first.
    QPointer<ZuvoActionCollection> mActionCollection;
};

ZoomActionMenu::ZoomActionMenu(QObject *parent)
    : ZuvoActionMenu(parent)
    , d(std::make_unique<ZoomActionMenuPrivate>())
{ }

ZoomActionMenu::~ZoomActionMenu() = default;

void ZoomActionMenu::setActionCollection(ZuvoActionCollection *ac)
{
    d->mActionCollection = ac;
}

// Until this has run, the three action getters return null. Call it once: a second call would add
// a new set of actions next to the old ones.
void ZoomActionMenu::createZoomActions()
{
    d->mZoomInAction
        = ZuvoStandardAction::create(ZuvoStandardAction::ZoomIn, nullptr, nullptr, this);
    connect(d->mZoomInAction, &QAction::triggered, this, &ZoomActionMenu::slotZoomIn);
    d->mZoomOutAction
        = ZuvoStandardAction::create(ZuvoStandardAction::ZoomOut, nullptr, nullptr, this);
    connect(d->mZoomOutAction, &QAction::triggered, this, &ZoomActionMenu::slotZoomOut);
    d->mZoomResetAction
        = ZuvoStandardAction::create(ZuvoStandardAction::ActualSize, nullptr, nullptr, this);
    connect(d->mZoomResetAction, &QAction::triggered, this, &ZoomActionMenu::slotZoomReset);
    if (d->mActionCollection) {
        d->mActionCollection->addAction(QStringLiteral("zoom_in"), d->mZoomInAction);
        d->mActionCollection->addAction(QStringLiteral("zoom_out"), d->mZoomOutAction);
        d->mActionCollection->addAction(QStringLiteral("zoom_reset"), d->mZoomResetAction);
    }
    setText(zuvoi18n("Zoom"));
    addAction(d->mZoomInAction);
    addAction(d->mZoomOutAction);
    addSeparator();
    addAction(d->mZoomResetAction);
    if (d->mActionCollection) {
        d->mActionCollection->addAction(QStringLiteral("zoom_menu"), this);
    }
}

QAction *ZoomActionMenu::zoomInAction() const
{
    return d->mZoomInAction;
}

QAction *ZoomActionMenu::zoomOutAction() const
{
    return d->mZoomOutAction;
}

QAction *ZoomActionMenu::zoomResetAction() const
{
    return d->mZoomResetAction;
}

void ZoomActionMenu::setZoomFactor(qreal zoomFactor)
{
    d->mZoomFactor = zoomFactor;
}

qreal ZoomActionMenu::zoomFactor() const
{
    return d->mZoomFactor;
}

void ZoomActionMenu::setWebViewerZoomFactor(qreal zoomFactor)
{
    // Passes the factor on as given, without dividing by 100 and without touching the stored
    // percentage.
    Q_EMIT zoomChanged(zoomFactor);
}

void ZoomActionMenu::slotZoomIn()
{
    // Nothing is emitted at the limit; `>=` also covers a larger value from setZoomFactor(), which
    // does not clamp.
    if (d->mZoomFactor >= maximumZoom) {
        return;
    }
    // From 290 the step ends at 300, not 310, and 3.0 is emitted.
    d->mZoomFactor = std::min(d->mZoomFactor + zoomBy, maximumZoom);
    Q_EMIT zoomChanged(d->mZoomFactor / 100.0);
}

void ZoomActionMenu::slotZoomOut()
{
    if (d->mZoomFactor <= minimumZoom) {
        return;
    }
    // From 20 the step ends at 10, not 0; the next step in then leads to 30, not back to 20.
    d->mZoomFactor = std::max(d->mZoomFactor - zoomBy, minimumZoom);
    Q_EMIT zoomChanged(d->mZoomFactor / 100.0);
}

void ZoomActionMenu::slotZoomReset()
{
    d->mZoomFactor = 100;
    Q_EMIT zoomChanged(1.0);
}
}
