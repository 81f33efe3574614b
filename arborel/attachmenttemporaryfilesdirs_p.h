// Private to Arborel: not installed, not part of its API (tests may include it).
#pragma once

#include "attachmenttemporaryfilesdirs.h"

#include <QSet>
#include <QStringList>

namespace Arborel
{
class AttachmentTemporaryFilesDirsPrivate
{
public:
    // The sets keep registration cheap for messages with many parts; the lists keep the order.
    QStringList mTempFiles;
    QSet<QString> mTempFileSet;
    QStringList mTempDirs;
    QSet<QString> mTempDirSet;
    int mDelayRemoveAll = 10000;
};
}
