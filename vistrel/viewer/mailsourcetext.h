// The text of a stored message as the source window shows it: every part read in its own
// charset, so that 8-bit mail that is not UTF-8 reads right.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QByteArray>
#include <QString>

namespace Vistrel::MailSourceText
{
// Header lines, preambles and boundaries are UTF-8 where valid, else Latin-1 byte for byte;
// bodies in a 7bit/8bit/binary transfer encoding are read in their declared charset; encoded
// bodies (base64, quoted-printable) are shown as the ASCII they are.
VISTREL_EXPORT QString decode(const QByteArray &raw);
}
