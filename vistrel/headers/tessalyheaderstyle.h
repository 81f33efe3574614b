// The header style drawn by a template theme: the style's theme, rendered for each message.
#pragma once

#include "vistrel/vistrel_export.h"

#include "vistrel/headers/headerstyle.h"

#include <QStringList>

#include <memory>

namespace Vistrel
{
class TessalyHeaderStylePrivate;
class TessalyHeaderTestStylePrivate;

class VISTREL_EXPORT TessalyHeaderStyle : public HeaderStyle
{
public:
    TessalyHeaderStyle();
    ~TessalyHeaderStyle() override;

    const char *name() const override;
    QString format(ZuvoMime::Message *message) const override;

private:
    std::unique_ptr<TessalyHeaderStylePrivate> const d;
};

// Renders one theme given by directory and main file, to preview a theme being edited.
class VISTREL_EXPORT TessalyHeaderTestStyle : public HeaderStyle
{
public:
    TessalyHeaderTestStyle();
    ~TessalyHeaderTestStyle() override;

    const char *name() const override;
    QString format(ZuvoMime::Message *message) const override;

    void setAbsolutePath(const QString &path);
    void setMainFilename(const QString &filename);
    void setExtraDisplayHeaders(const QStringList &headers);

private:
    std::unique_ptr<TessalyHeaderTestStylePrivate> const d;
};
}
