/*
 * Plain value holder: the three lists and the count are stored separately, and nothing here
 * derives one from another or checks that they agree. Code that changes one list has to update the
 * others and the count too.
 */
#include "composerattachmentinterface.h"

using namespace Scrivel;

QStringList ComposerAttachmentInterface::fileNames() const
{
    return mFileNames;
}

void ComposerAttachmentInterface::setFileNames(const QStringList &fileNames)
{
    mFileNames = fileNames;
}

QStringList ComposerAttachmentInterface::namesAndSize() const
{
    return mNamesAndSize;
}

void ComposerAttachmentInterface::setNamesAndSize(const QStringList &namesAndSize)
{
    mNamesAndSize = namesAndSize;
}

QStringList ComposerAttachmentInterface::names() const
{
    return mNames;
}

void ComposerAttachmentInterface::setNames(const QStringList &names)
{
    mNames = names;
}

int ComposerAttachmentInterface::count() const
{
    return mCount;
}

void ComposerAttachmentInterface::setCount(int count)
{
    mCount = count;
}
