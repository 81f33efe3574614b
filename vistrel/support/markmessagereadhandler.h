// Marks the message the viewer has just shown as read, at once or after the configured delay.
#pragma once

#include "vistrel/support/abstractmessageloadedhandler.h"
#include "vistrel/vistrel_export.h"

#include <QObject>

#include <memory>

namespace Vistrel
{
class MarkMessageReadHandlerPrivate;

class VISTREL_EXPORT MarkMessageReadHandler : public QObject, public AbstractMessageLoadedHandler
{
    Q_OBJECT
public:
    explicit MarkMessageReadHandler(QObject *parent = nullptr);
    ~MarkMessageReadHandler() override;

    void setItem(const Olvenda::Item &item) override;

private:
    friend class MarkMessageReadHandlerPrivate;
    void handleMessages();
    void cancelPendingMessage();

    std::unique_ptr<MarkMessageReadHandlerPrivate> const d;
};
}
