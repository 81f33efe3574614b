/*
 * Entries are value handles: copies share one private record until a write detaches them, and
 * MBoxPrivate::makeEntry() sets both sizes after construction.
 */
#include "mboxentry.h"
#include "mboxentry_p.h"

namespace ZuvoMBox
{
MBoxEntry::MBoxEntry()
    : d(new MBoxEntryPrivate)
{ }

MBoxEntry::MBoxEntry(quint64 offset)
    : d(new MBoxEntryPrivate)
{
    d->offset = offset;
    // Offset 0 is valid too: the first separator may start the file.
    d->valid = true;
}

MBoxEntry::MBoxEntry(const MBoxEntry &other) = default;
MBoxEntry &MBoxEntry::operator=(const MBoxEntry &other) = default;
MBoxEntry::~MBoxEntry() = default;

bool MBoxEntry::isValid() const
{
    return d->valid;
}

quint64 MBoxEntry::messageOffset() const
{
    return d->offset;
}

quint64 MBoxEntry::messageSize() const
{
    return d->messageSize;
}

quint64 MBoxEntry::separatorSize() const
{
    return d->separatorSize;
}

bool MBoxEntry::operator==(const MBoxEntry &other) const
{
    // MBox::readRawMessage() looks entries up by this test, so a differing message size makes an
    // entry unknown.
    return d->valid == other.d->valid && d->offset == other.d->offset
        && d->messageSize == other.d->messageSize;
}
}
