/*
 * Carries the crypto states of one node from the formatters, which may set them, to the node
 * helper. The parser's walk makes one per node, passes it through formatNode() and calls
 * adjustCryptoStatesOfNode() once the part is built; until then the states stay in this object.
 */
#include "processresult.h"
#include "processresult_p.h"

#include "nodehelper.h"

using namespace Arborel;

ProcessResult::ProcessResult(NodeHelper *nodeHelper, PelorinMsgSignatureState inlineSignatureState,
    PelorinMsgEncryptionState inlineEncryptionState, bool neverDisplayInline)
    : d(std::make_unique<ProcessResultPrivate>())
{
    d->mNodeHelper = nodeHelper;
    d->mInlineSignatureState = inlineSignatureState;
    d->mInlineEncryptionState = inlineEncryptionState;
    d->mNeverDisplayInline = neverDisplayInline;
}

ProcessResult::~ProcessResult() = default;

PelorinMsgSignatureState ProcessResult::inlineSignatureState() const
{
    return d->mInlineSignatureState;
}

void ProcessResult::setInlineSignatureState(PelorinMsgSignatureState state)
{
    d->mInlineSignatureState = state;
}

PelorinMsgEncryptionState ProcessResult::inlineEncryptionState() const
{
    return d->mInlineEncryptionState;
}

void ProcessResult::setInlineEncryptionState(PelorinMsgEncryptionState state)
{
    d->mInlineEncryptionState = state;
}

bool ProcessResult::neverDisplayInline() const
{
    return d->mNeverDisplayInline;
}

// True means not inline, the reverse of what the parameter's name suggests.
void ProcessResult::setNeverDisplayInline(bool display)
{
    d->mNeverDisplayInline = display;
}

void ProcessResult::adjustCryptoStatesOfNode(const ZuvoMime::Content *node) const
{
    if (!d->mNodeHelper) {
        return;
    }
    // One differing state is enough to write both: a signed but unencrypted node also gets
    // PelorinMsgNotEncrypted stored, so the pair comes from the same result.
    if (d->mInlineSignatureState != PelorinMsgNotSigned
        || d->mInlineEncryptionState != PelorinMsgNotEncrypted) {
        d->mNodeHelper->setSignatureState(node, d->mInlineSignatureState);
        d->mNodeHelper->setEncryptionState(node, d->mInlineEncryptionState);
    }
}
