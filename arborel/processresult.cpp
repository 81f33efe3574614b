#include "processresult.h"

#include "nodehelper.h"

using namespace Arborel;

ProcessResult::ProcessResult(NodeHelper *nodeHelper,
                             PelorinMsgSignatureState inlineSignatureState,
                             PelorinMsgEncryptionState inlineEncryptionState,
                             bool neverDisplayInline)
    : mNodeHelper(nodeHelper)
    , mInlineSignatureState(inlineSignatureState)
    , mInlineEncryptionState(inlineEncryptionState)
    , mNeverDisplayInline(neverDisplayInline)
{
}

PelorinMsgSignatureState ProcessResult::inlineSignatureState() const
{
    return mInlineSignatureState;
}

void ProcessResult::setInlineSignatureState(PelorinMsgSignatureState state)
{
    mInlineSignatureState = state;
}

PelorinMsgEncryptionState ProcessResult::inlineEncryptionState() const
{
    return mInlineEncryptionState;
}

void ProcessResult::setInlineEncryptionState(PelorinMsgEncryptionState state)
{
    mInlineEncryptionState = state;
}

bool ProcessResult::neverDisplayInline() const
{
    return mNeverDisplayInline;
}

void ProcessResult::setNeverDisplayInline(bool display)
{
    mNeverDisplayInline = display;
}

void ProcessResult::adjustCryptoStatesOfNode(const ZuvoMime::Content *node) const
{
    if (!mNodeHelper) {
        return;
    }
    if (mInlineSignatureState != PelorinMsgNotSigned || mInlineEncryptionState != PelorinMsgNotEncrypted) {
        mNodeHelper->setSignatureState(node, mInlineSignatureState);
        mNodeHelper->setEncryptionState(node, mInlineEncryptionState);
    }
}
