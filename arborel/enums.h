// The one-letter crypto states recorded per MIME node, and how urgently a finished crypto job wants
// the message rendered again.
#pragma once

namespace Arborel
{
// A state is stored and shown as one letter, so the values are characters.
enum PelorinMsgEncryptionState
{
    PelorinMsgEncryptionStateUnknown = ' ',
    PelorinMsgNotEncrypted = 'N',
    PelorinMsgPartiallyEncrypted = 'P',
    PelorinMsgFullyEncrypted = 'F',
};

enum PelorinMsgSignatureState
{
    PelorinMsgSignatureStateUnknown = ' ',
    PelorinMsgNotSigned = 'N',
    PelorinMsgPartiallySigned = 'P',
    PelorinMsgFullySigned = 'F',
};

// Argument of NodeHelper::update and of the crypto mementos' update signal.
enum class UpdateMode
{
    Force = 0, // render at once
    Delayed = 1, // render through the viewer's update timer
};
}
