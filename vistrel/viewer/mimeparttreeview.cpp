/*
 * Shows the MIME tree through a MimeTreeModel and owns the root that the model merely points to.
 * Whenever the root changes or goes, the model must let go of the old tree before that tree is
 * deleted. The header's layout is restored from the state config on construction and saved on
 * destruction.
 */
#include "mimeparttreeview.h"

#include "mimetreemodel.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvomime/content.h"

#include <QHeaderView>

namespace Vistrel
{
namespace
{
const char kGroupName[] = "MimePartTree";
const char kStateKey[] = "State";
}

MimePartTreeView::MimePartTreeView(QWidget *parent)
    : QTreeView(parent)
    , mMimePartModel(new MimeTreeModel(this))
{
    setObjectName(QStringLiteral("mMimePartTree"));
    setModel(mMimePartModel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Connected after setModel(), so the view has handled the reset itself before everything is
    // expanded.
    connect(mMimePartModel, &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
    const ZuvoConfigGroup group(ZuvoSharedConfig::openStateConfig(), QLatin1String(kGroupName));
    header()->restoreState(
        group.readEntry(QLatin1String(kStateKey), QVariant(QByteArray())).toByteArray());
    setDragEnabled(true);
}

MimePartTreeView::~MimePartTreeView()
{
    // The model goes first: it holds a plain pointer into the tree that the next line deletes.
    mMimePartModel->setRoot(nullptr);
    mRoot.reset();
    ZuvoConfigGroup group(ZuvoSharedConfig::openStateConfig(), QLatin1String(kGroupName));
    group.writeEntry(QLatin1String(kStateKey), header()->saveState());
}

void MimePartTreeView::setRoot(ZuvoMime::Content *root)
{
    // When another root comes in, the old tree lives on in this local until the function returns,
    // after the model has switched.
    std::unique_ptr<ZuvoMime::Content> previous(root == mRoot.get() ? nullptr : mRoot.release());
    mRoot.reset(root);
    mMimePartModel->setRoot(root);
}

void MimePartTreeView::clearModel()
{
    mMimePartModel->setRoot(nullptr);
    mRoot.reset();
}

MimeTreeModel *MimePartTreeView::mimePartModel() const
{
    return mMimePartModel;
}

QList<ZuvoMime::Content *> MimePartTreeView::selectedContents() const
{
    QList<ZuvoMime::Content *> contents;
    // selectedRows() gives one index per fully selected row, so a part is not listed once per
    // column.
    const QModelIndexList rows = selectionModel()->selectedRows();
    for (const QModelIndex &index : rows) {
        if (auto content = index.data(MimeTreeModel::ContentRole).value<ZuvoMime::Content *>()) {
            contents.append(content);
        }
    }
    return contents;
}
}
