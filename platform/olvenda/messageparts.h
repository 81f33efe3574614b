// Names of the payload parts of a message item.
#pragma once

namespace Olvenda::MessagePart
{
// The whole message; present in Item::loadedPayloadParts() once the body is loaded.
inline constexpr char Body[] = "RFC822";
inline constexpr char Header[] = "HEAD";
inline constexpr char Envelope[] = "ENVELOPE";
}
