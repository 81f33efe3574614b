// Stores, or removes, a message's own display format (HTML or text) and its remote-content choice
// on its stored item. Deletes itself when done; failures are logged only.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

#include <memory>

class ZuvoJob;

namespace Olvenda
{
class Item;
}

namespace Vistrel
{
class ModifyMessageDisplayFormatJobPrivate;

class VISTREL_EXPORT ModifyMessageDisplayFormatJob : public QObject
{
    Q_OBJECT
public:
    // The storage job runs in `session` (its parent).
    explicit ModifyMessageDisplayFormatJob(QObject *session, QObject *parent = nullptr);
    ~ModifyMessageDisplayFormatJob() override;

    void setMessageItem(const Olvenda::Item &messageItem);
    // A Viewer::DisplayFormatMessage value.
    void setMessageFormat(int format);
    void setRemoteContent(bool remote);
    // Removes the stored override instead of writing one.
    void setResetFormat(bool resetFormat);

    void start();

private:
    void slotModifyItemDone(ZuvoJob *job);
    std::unique_ptr<ModifyMessageDisplayFormatJobPrivate> const d;
};
}
