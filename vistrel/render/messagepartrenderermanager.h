// The template engine of the part renderers: loads the embedded part templates once each and
// makes the contexts they are rendered with.
#pragma once

#include "vistrel/vistrel_export.h"

#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/templateimpl.h"

#include <QObject>

#include <memory>

namespace Vistrel
{
class MessagePartRendererManagerPrivate;

class VISTREL_EXPORT MessagePartRendererManager : public QObject
{
    Q_OBJECT
public:
    // Made on first use; deleted when the application is about to quit, and made anew after.
    static MessagePartRendererManager *self();

    explicit MessagePartRendererManager(QObject *parent = nullptr);
    ~MessagePartRendererManager() override;

    // Cached by name, also when the template reported an error.
    [[nodiscard]] ZuvoTextTemplate::Template loadByName(const QString &name);
    // With the "libvistrel6" localizer and `global` bound.
    [[nodiscard]] ZuvoTextTemplate::Context createContext();

private:
    void initializeRenderer();
    std::unique_ptr<MessagePartRendererManagerPrivate> const d;
};
}
