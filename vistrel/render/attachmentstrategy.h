// How attachments are shown in the message body: per MIME node hidden, as an icon or inline, plus
// whether nested messages are inlined and whether the header lists the attachments.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>

namespace ZuvoMime
{
class Content;
}

namespace Vistrel
{
class VISTREL_EXPORT AttachmentStrategy
{
public:
    enum Type
    {
        Iconic = 0,
        Smart = 1,
        Inlined = 2,
        Hidden = 3,
        HeaderOnly = 4,
    };

    enum Display
    {
        None = 0,
        AsIcon = 1,
        Inline = 2,
    };

    virtual ~AttachmentStrategy();

    // The shared instances, made on first request and kept for the life of the process.
    static const AttachmentStrategy *create(Type type);
    // Case-insensitive; an unknown or empty name gives the smart strategy.
    static const AttachmentStrategy *create(const QString &type);
    static const AttachmentStrategy *iconic();
    static const AttachmentStrategy *smart();
    static const AttachmentStrategy *inlined();
    static const AttachmentStrategy *hidden();
    static const AttachmentStrategy *headerOnly();

    virtual const char *name() const = 0;
    virtual bool inlineNestedMessages() const = 0;
    virtual Display defaultDisplay(ZuvoMime::Content *node) const = 0;
    virtual bool requiresAttachmentListInHeader() const;

protected:
    AttachmentStrategy();

private:
    Q_DISABLE_COPY(AttachmentStrategy)
};
}
