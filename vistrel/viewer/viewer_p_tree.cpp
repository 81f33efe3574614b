// The message-structure tree beside the page: what it holds, when it is visible, what choosing
// one of its rows shows, and the splitter sizes it is remembered with.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"
#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/mimetreemodel.h"

#include "arborel/nodehelper.h"

#include "zuvomime/message.h"
#include "zuvoxmlgui/zuvotoggleaction.h"

#include <QSplitter>

using namespace Vistrel;

namespace
{
bool mimeTreeAlways()
{
    return VistrelSettings::mimeTreeMode2() == int(VistrelSettings::EnumMimeTreeMode2::Always);
}
}

void ViewerPrivate::createMimePartTree()
{
    mMimePartTree = new MimePartTreeView(mSplitter);
    mMimePartTree->setMinimumHeight(10);
    mMimePartTree->hide();
    connect(
        mMimePartTree, &QAbstractItemView::activated, this, &ViewerPrivate::slotMimePartSelected);
    connect(mMimePartTree, &QWidget::customContextMenuRequested, this,
        &ViewerPrivate::slotMimeTreeContextMenuRequested);
    connect(mSplitter, &QSplitter::splitterMoved, this, &ViewerPrivate::saveSplitterSizes);
}

void ViewerPrivate::setMimePartTreeRoot(ZuvoMime::Content *node)
{
    // A part shown alone may be a row of the tree that is about to go.
    if (mMessagePartNode && mMimePartTree->mimePartModel()->root()
        && mMessagePartNode->topLevel() == mMimePartTree->mimePartModel()->root()) {
        mMessagePartNode = nullptr;
    }
    if (!node) {
        mMimePartTree->clearModel();
        return;
    }
    mMimePartTree->setRoot(mNodeHelper->messageWithExtraContent(node));
}

bool ViewerPrivate::mimePartTreeIsEmpty() const
{
    return mMimePartTree->mimePartModel()->rowCount() == 0;
}

void ViewerPrivate::adjustLayout()
{
    VistrelSettings *settings = VistrelSettings::self();
    // Whatever the order of creation, the tree sits below the message.
    mSplitter->addWidget(mMimePartTree);
    mSplitter->setStretchFactor(mSplitter->indexOf(mMimePartTree), 0);
    mSplitter->setSizes({ settings->messagePaneHeight(), settings->mimePaneHeight() });
    // An empty tree is no use even when it is always wanted: it shows with the first message.
    mMimePartTree->setVisible(mimeTreeAlways() && mMsgDisplay && !mimePartTreeIsEmpty());
    // The status bar belongs to a message page; splash pages go without it.
    if (!mMsgDisplay) {
        mColorBar->hide();
    }
}

void ViewerPrivate::showHideMimeTree()
{
    if (mimePartTreeIsEmpty()) {
        mMimePartTree->hide();
        return;
    }
    const bool always = mimeTreeAlways();
    if (always) {
        mMimePartTree->show();
    } else {
        saveSplitterSizes();
        mMimePartTree->hide();
    }
    if (mActions && mActions->toggleMimePartTree->isChecked() != always) {
        mActions->toggleMimePartTree->setChecked(always);
    }
}

void ViewerPrivate::slotToggleMimePartTree()
{
    if (mActions) {
        const bool on = mActions->toggleMimePartTree->isChecked();
        VistrelSettings::setMimeTreeMode2(on ? int(VistrelSettings::EnumMimeTreeMode2::Always)
                                             : int(VistrelSettings::EnumMimeTreeMode2::Never));
    }
    showHideMimeTree();
}

void ViewerPrivate::slotMimePartSelected(const QModelIndex &index)
{
    auto *content = index.data(MimeTreeModel::ContentRole).value<ZuvoMime::Content *>();
    if (content && (index.parent().isValid() || index.row() != 0)) {
        showSinglePart(content);
    } else {
        renderNow();
    }
}

void ViewerPrivate::saveSplitterSizes()
{
    if (!mSplitter || !mMimePartTree || mMimePartTree->isHidden()) {
        return;
    }
    const QList<int> sizes = mSplitter->sizes();
    const int treeIndex = mSplitter->indexOf(mMimePartTree);
    const int messageIndex = mSplitter->indexOf(mBox);
    if (treeIndex < 0 || messageIndex < 0 || sizes.size() < 2) {
        return;
    }
    VistrelSettings::setMimePaneHeight(sizes.at(treeIndex));
    VistrelSettings::setMessagePaneHeight(sizes.at(messageIndex));
}
