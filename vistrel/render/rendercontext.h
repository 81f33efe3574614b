// What every part renderer is told about the rendering in progress, and how it renders sub-parts
// or a part as if it were of another class.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QSharedPointer>

struct QMetaObject;

namespace Arborel
{
class MessagePart;
}

namespace Vistrel
{
class CSSHelperBase;
class HtmlWriter;

enum PartIconHint
{
    ShowContent = 0, // the part's own content, no icon
    ShowIcon = 1, // an icon with a link
    ShowImage = 2, // the part inline as an image
};

class VISTREL_EXPORT RenderContext
{
public:
    virtual ~RenderContext();

    // May be null.
    virtual CSSHelperBase *cssHelper() const = 0;
    virtual void renderSubParts(
        const QSharedPointer<Arborel::MessagePart> &part, HtmlWriter *htmlWriter)
        = 0;
    // Records the decision in the part's node helper.
    virtual bool isHiddenHint(const QSharedPointer<Arborel::MessagePart> &part) = 0;
    virtual PartIconHint displayHint(const QSharedPointer<Arborel::MessagePart> &part) = 0;
    virtual bool showEmoticons() const = 0;
    virtual bool isPrinting() const = 0;
    virtual bool htmlLoadExternal() const = 0;
    virtual bool showExpandQuotesMark() const = 0;
    virtual bool showOnlyOneMimePart() const = 0;
    virtual bool showSignatureDetails() const = 0;
    virtual bool showEncryptionDetails() const = 0;
    virtual int levelQuote() const = 0;
    // Offers the part to the registry's renderers for `partClass`; false when none took it.
    virtual bool renderWithFactory(const QMetaObject *partClass,
        const QSharedPointer<Arborel::MessagePart> &part, HtmlWriter *writer)
        = 0;

    template <typename T>
    bool renderWithFactory(const QSharedPointer<Arborel::MessagePart> &part, HtmlWriter *writer)
    {
        return renderWithFactory(&T::staticMetaObject, part, writer);
    }
};
}
