// The RFC 5322 tokenizer that every address in the system goes through (header objects and
// plain-text address fields alike).
#pragma once

#include "zuvomime/types.h"
#include "zuvomime/zuvomime_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace ZuvoMime
{
namespace HeaderParsing
{
// Parses an address list (groups, quoted names, comments, encoded words, obsolete routes) from
// scursor to send. On a syntax error returns false with the addresses parsed so far in result;
// scursor is left where parsing stopped. Folded input (LF or, with isCRLF, CRLF) is accepted.
ZUVOMIME_EXPORT bool parseAddressList(const char *&scursor, const char *const send,
    QList<Types::Address> &result, bool isCRLF = false);
// One mailbox ("Name <a@b>", "a@b (comment)"); false when none could be read.
ZUVOMIME_EXPORT bool parseMailbox(
    const char *&scursor, const char *const send, Types::Mailbox &result, bool isCRLF = false);
// A list of "<id>" message identifiers; the identifiers come back without angle brackets.
// Obsolete forms (phrases and comments between ids, ids without brackets) are tolerated.
ZUVOMIME_EXPORT bool parseMsgIdList(
    const char *&scursor, const char *const send, QList<QByteArray> &result);
// RFC 5322 date-time, obsolete forms and common broken forms (two-digit years, missing seconds,
// zone names such as "EST", "GMT", "UT" and military letters); invalid when unreadable.
ZUVOMIME_EXPORT QDateTime parseDateTime(const QByteArray &text);
}
}
