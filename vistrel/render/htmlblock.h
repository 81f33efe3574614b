// The small wrappers renderers put around a part's HTML: the anchor and frame of an attachment
// and the frame of the root part.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>

namespace ZuvoMime
{
class Content;
}

namespace Vistrel
{
class HtmlWriter;

class VISTREL_EXPORT HTMLBlock
{
public:
    HTMLBlock();
    virtual ~HTMLBlock();

    // Each returns its markup once per enter/exit pair, and an empty string otherwise.
    QString enter();
    QString exit();

protected:
    static QString dir();
    virtual QString enterString() const = 0;
    virtual QString exitString() const = 0;

private:
    Q_DISABLE_COPY(HTMLBlock)
    bool mEntered = false;
};

// With a writer the block writes itself on construction and destruction; with none the caller
// writes enter() and exit().
class VISTREL_EXPORT AttachmentMarkBlock : public HTMLBlock
{
public:
    AttachmentMarkBlock(HtmlWriter *writer, ZuvoMime::Content *node);
    ~AttachmentMarkBlock() override;

protected:
    QString enterString() const override;
    QString exitString() const override;

private:
    ZuvoMime::Content *const mNode;
    HtmlWriter *const mWriter;
};

class VISTREL_EXPORT RootBlock : public HTMLBlock
{
public:
    explicit RootBlock(HtmlWriter *writer);
    ~RootBlock() override;

protected:
    QString enterString() const override;
    QString exitString() const override;

private:
    HtmlWriter *const mWriter;
};
}
