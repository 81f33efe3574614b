// A template engine that comes with its own translation localizer.
#pragma once

#include "tessaly/tessaly_export.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/qtlocalizer.h"

#include <QSharedPointer>

#include <memory>

namespace TessalyTheme
{
class EnginePrivate;

// Callers set the localizer's domain and hand it to the contexts they render with.
class TESSALY_EXPORT Engine : public ZuvoTextTemplate::Engine
{
    Q_OBJECT
public:
    explicit Engine(QObject *parent = nullptr);
    ~Engine() override;

    QSharedPointer<ZuvoTextTemplate::QtLocalizer> localizer() const;

private:
    std::unique_ptr<EnginePrivate> const d;
};
}
