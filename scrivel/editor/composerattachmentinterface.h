// The attachments of the message being composed, as snippet variables and plug-ins read them.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QStringList>

namespace Scrivel
{
class SCRIVEL_EXPORT ComposerAttachmentInterface
{
public:
    [[nodiscard]] QStringList fileNames() const;
    void setFileNames(const QStringList &fileNames);
    // "name (size)" per attachment.
    [[nodiscard]] QStringList namesAndSize() const;
    void setNamesAndSize(const QStringList &namesAndSize);
    [[nodiscard]] QStringList names() const;
    void setNames(const QStringList &names);
    [[nodiscard]] int count() const;
    void setCount(int count);

private:
    QStringList mFileNames;
    QStringList mNamesAndSize;
    QStringList mNames;
    int mCount = 0;
};
}
