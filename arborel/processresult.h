// What the parser records about one node while its formatters run.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/enums.h"

#include <QtGlobal>

#include <memory>

namespace ZuvoMime
{
class Content;
}

namespace Arborel
{
class NodeHelper;
class ProcessResultPrivate;

class ARBOREL_EXPORT ProcessResult
{
public:
    explicit ProcessResult(NodeHelper *nodeHelper,
        PelorinMsgSignatureState inlineSignatureState = PelorinMsgNotSigned,
        PelorinMsgEncryptionState inlineEncryptionState = PelorinMsgNotEncrypted,
        bool neverDisplayInline = false);

    PelorinMsgSignatureState inlineSignatureState() const;
    void setInlineSignatureState(PelorinMsgSignatureState state);

    PelorinMsgEncryptionState inlineEncryptionState() const;
    void setInlineEncryptionState(PelorinMsgEncryptionState state);

    bool neverDisplayInline() const;
    void setNeverDisplayInline(bool display);

    // Stores both states for the node unless both are 'N', so a state recorded earlier stays.
    void adjustCryptoStatesOfNode(const ZuvoMime::Content *node) const;

    ~ProcessResult();

private:
    std::unique_ptr<ProcessResultPrivate> const d;
    Q_DISABLE_COPY(ProcessResult)
};
}
