// Private to Vistrel: not installed, not part of its API (tests may include it).
// The viewer's actions and view controls: the entries the host's menus and shortcuts reach, made
// in the host's action collection under the names hosts look them up by. What they trigger is
// connected by the controller that owns them. Internal to the viewer.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QPointer>
#include <QStringList>

class QAction;
class QObject;
class ZuvoActionCollection;
class ZuvoSelectAction;
class ZuvoToggleAction;

namespace Prismar
{
class ZoomActionMenu;
}

namespace Vistrel
{
class VISTREL_EXPORT ViewerActions
{
public:
    // The actions go into `collection` and are parented to `parent`; `shareServiceMenu`, when
    // given, is listed among them.
    ViewerActions(ZuvoActionCollection *collection, QObject *parent, QAction *shareServiceMenu);

    // "Auto" first, then every encoding a message can be shown in.
    [[nodiscard]] static QStringList encodingItems();
    // The entry of `items` (as encodingItems() makes them) that stands for `encoding`: 0 for
    // none, -1 when no entry does.
    [[nodiscard]] static int encodingItem(const QStringList &items, const QString &encoding);
    // Zoom factors in percent that the zoom menu takes.
    [[nodiscard]] static bool isZoomInRange(double zoomFactor);

    Prismar::ZoomActionMenu *zoomMenu = nullptr;
    QAction *iconicAttachments = nullptr;
    QAction *smartAttachments = nullptr;
    QAction *inlineAttachments = nullptr;
    QAction *hideAttachments = nullptr;
    QAction *headerOnlyAttachments = nullptr;
    ZuvoSelectAction *selectEncoding = nullptr;
    // Parented to the host's collection, which may go first.
    QPointer<QAction> copy;
    QAction *selectAll = nullptr;
    QAction *copyUrl = nullptr;
    QAction *urlOpen = nullptr;
    ZuvoToggleAction *toggleFixedFont = nullptr;
    ZuvoToggleAction *toggleMimePartTree = nullptr;
    QAction *viewSource = nullptr;
    QAction *saveMessage = nullptr;
    QAction *saveMessageDisplayFormat = nullptr;
    QAction *resetMessageDisplayFormat = nullptr;
    QAction *scrollUp = nullptr;
    QAction *scrollDown = nullptr;
    QAction *scrollUpMore = nullptr;
    QAction *scrollDownMore = nullptr;
    ZuvoToggleAction *toggleDisplayMode = nullptr;
    QAction *loadExternalReference = nullptr;
    QAction *speakText = nullptr;
    QAction *shareText = nullptr;
    QAction *copyImageLocation = nullptr;
    QAction *findInMessage = nullptr;
    QAction *shareServiceUrlMenu = nullptr;
    ZuvoToggleAction *disableEmoticon = nullptr;
    QAction *showDevelopmentTools = nullptr;
};
}
