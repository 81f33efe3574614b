// The tree of a message's MIME parts above the message page.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QTreeView>

#include <memory>

namespace ZuvoMime
{
class Content;
}

namespace Vistrel
{
class MimeTreeModel;

class VISTREL_EXPORT MimePartTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit MimePartTreeView(QWidget *parent = nullptr);
    ~MimePartTreeView() override;

    // Takes the root over; the previous one is deleted.
    void setRoot(ZuvoMime::Content *root);
    void clearModel();
    [[nodiscard]] MimeTreeModel *mimePartModel() const;
    [[nodiscard]] QList<ZuvoMime::Content *> selectedContents() const;

private:
    MimeTreeModel *const mMimePartModel;
    std::unique_ptr<ZuvoMime::Content> mRoot;
};
}
