// Private to ZuvoMBox: not installed, not part of its API (tests may include it).
// State of an mbox entry; the mbox fills it in when it reads or appends entries.
#pragma once

#include "mboxentry.h"

#include <QSharedData>

namespace ZuvoMBox
{
class MBoxEntryPrivate : public QSharedData
{
public:
    quint64 offset = 0;
    quint64 messageSize = 0;
    quint64 separatorSize = 0;
    bool valid = false;
};
}
