// Plug-ins see the declaration beside them in the editor folder; what it reads is the controller's,
// so the definition lives here, and the editor's plug-in side never includes the controller.
#include "scrivel/editor/composerviewinterface.h"

#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/editor/convertsnippetvariablesutil.h"

#include "zuvoio/global.h"

using namespace Scrivel;

ComposerViewInterface::ComposerViewInterface(ComposerViewBase *composerView)
    : mComposerView(composerView)
{ }

ComposerViewInterface::~ComposerViewInterface() = default;

QString ComposerViewInterface::subject() const
{
    return mComposerView ? mComposerView->subject() : QString();
}

QString ComposerViewInterface::to() const
{
    return mComposerView ? mComposerView->to() : QString();
}

QString ComposerViewInterface::cc() const
{
    return mComposerView ? mComposerView->cc() : QString();
}

QString ComposerViewInterface::bcc() const
{
    return mComposerView ? mComposerView->bcc() : QString();
}

QString ComposerViewInterface::from() const
{
    return mComposerView ? mComposerView->from() : QString();
}

QString ComposerViewInterface::replyTo() const
{
    return mComposerView ? mComposerView->replyTo() : QString();
}

ComposerAttachmentInterface ComposerViewInterface::attachments() const
{
    ComposerAttachmentInterface result;
    // A window without attachment support has no model: its attachments are none.
    if (!mComposerView || !mComposerView->attachmentModel()) {
        return result;
    }
    const auto parts = mComposerView->attachmentModel()->attachments();
    QStringList fileNames;
    QStringList names;
    QStringList namesAndSize;
    for (const auto &part : parts) {
        fileNames.append(part->fileName());
        names.append(part->name());
        namesAndSize.append(
            QStringLiteral("%1 (%2)").arg(part->name(), ZuvoIO::convertSize(part->size())));
    }
    result.setCount(int(parts.size()));
    result.setFileNames(fileNames);
    result.setNames(names);
    result.setNamesAndSize(namesAndSize);
    return result;
}

QString ComposerViewInterface::shortDate() const
{
    return ConvertSnippetVariablesUtil::shortDate();
}

QString ComposerViewInterface::longDate() const
{
    return ConvertSnippetVariablesUtil::longDate();
}

QString ComposerViewInterface::shortTime() const
{
    return ConvertSnippetVariablesUtil::shortTime();
}

QString ComposerViewInterface::longTime() const
{
    return ConvertSnippetVariablesUtil::longTime();
}

QString ComposerViewInterface::insertDayOfWeek() const
{
    return ConvertSnippetVariablesUtil::insertDayOfWeek();
}
