#pragma once

#include "objecttreeparser.h"

#include <QSharedPointer>
#include <QString>

namespace Arborel
{
class ObjectTreeParserPrivate
{
public:
    Interface::ObjectTreeSource *mSource = nullptr;
    NodeHelper *mNodeHelper = nullptr;
    bool mDeleteNodeHelper = false;
    QString mPlainTextContent;
    QString mHtmlContent;
    ZuvoMime::Content *mTopLevelContent = nullptr;
    QSharedPointer<MessagePart> mParsedPart;
    bool mHasPendingAsyncJobs = false;
    bool mAllowAsync = false;
    // Hostile mail can nest parts without end; the walk gives up below this depth instead of
    // running out of stack.
    int mDepth = 0;
};
}
