// The controller's side of link handling: the host through which ViewerLinks sees it.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/viewer/mailwebengineview.h"

#include "arborel/nodehelper.h"

#include <QAction>

using namespace Vistrel;

namespace
{
// The viewer as its link handling sees it.
class ViewerLinksHostImpl final : public ViewerLinksHost
{
public:
    explicit ViewerLinksHostImpl(ViewerPrivate *viewer)
        : d(viewer)
    { }

    Viewer *viewer() const override { return d->q; }
    QWidget *mainWindow() const override { return d->mMainWindow; }
    MailWebEngineView *view() const override { return d->mViewer; }
    URLHandlerHost *urlHandlerHost() const override { return d->urlHandlerHost(); }
    Olvenda::Item messageItem() const override { return d->mMessageItem; }
    bool showsMessage() const override { return d->mMsgDisplay; }
    QAction *copyUrlAction() const override
    {
        return d->mActionCollection ? d->action(&ViewerActions::copyUrl) : nullptr;
    }
    void commandTokenRenewed(const QString &token) override
    {
        // Body-part links of plug-ins are made through the node helper; they carry the same secret.
        if (d->mNodeHelper) {
            d->mNodeHelper->setLinkSecret(token);
        }
    }
    void renderAgain() override { d->update(Arborel::UpdateMode::Force); }

private:
    ViewerPrivate *const d;
};
}

std::unique_ptr<ViewerLinksHost> Vistrel::makeLinksHost(ViewerPrivate *viewer)
{
    return std::make_unique<ViewerLinksHostImpl>(viewer);
}
