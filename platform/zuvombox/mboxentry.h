// One message of an mbox file: where it starts in the file and how long it is.
#pragma once

#include "zuvombox/zuvombox_export.h"

#include <QList>
#include <QSharedDataPointer>

namespace ZuvoMBox
{
class MBoxEntryPrivate;

class ZUVOMBOX_EXPORT MBoxEntry
{
public:
    using List = QList<MBoxEntry>;

    // The invalid entry.
    MBoxEntry();
    explicit MBoxEntry(quint64 offset);
    MBoxEntry(const MBoxEntry &other);
    MBoxEntry &operator=(const MBoxEntry &other);
    ~MBoxEntry();

    bool isValid() const;
    // Byte offset of the entry's "From " line in the file (as last saved or loaded; entries
    // appended since get the offset they will have after save()).
    quint64 messageOffset() const;
    // Bytes of the message without its separator line.
    quint64 messageSize() const;
    // Bytes of the separator line.
    quint64 separatorSize() const;

    bool operator==(const MBoxEntry &other) const;
    bool operator!=(const MBoxEntry &other) const { return !(*this == other); }

private:
    friend class MBox;
    friend class MBoxPrivate;
    QSharedDataPointer<MBoxEntryPrivate> d;
};
}
