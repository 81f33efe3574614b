// What an editor plug-in may read of the message being composed, and the snippet variables.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/composerattachmentinterface.h"
#include "scrivel/editor/convertsnippetvariablesutil.h"

#include <QString>

#include <memory>

namespace Scrivel
{
class ComposerViewBase;
class ComposerViewInterface;

class SCRIVEL_EXPORT PluginComposerInterface
{
public:
    PluginComposerInterface();
    ~PluginComposerInterface();
    PluginComposerInterface(const PluginComposerInterface &) = delete;
    PluginComposerInterface &operator=(const PluginComposerInterface &) = delete;

    // The controller is not owned and must outlive this object.
    void setComposerViewBase(ComposerViewBase *composerViewBase);

    // The read operations give empty texts and no attachments until a controller is set;
    // the date and time are always given.
    [[nodiscard]] QString subject() const;
    [[nodiscard]] QString replyTo() const;
    [[nodiscard]] QString to() const;
    [[nodiscard]] QString cc() const;
    [[nodiscard]] QString from() const;
    [[nodiscard]] ComposerAttachmentInterface attachments() const;
    [[nodiscard]] QString shortDate() const;
    [[nodiscard]] QString longDate() const;
    [[nodiscard]] QString shortTime() const;
    [[nodiscard]] QString longTime() const;
    [[nodiscard]] QString insertDayOfWeek() const;

    [[nodiscard]] QString variableFromEnum(ConvertSnippetVariablesUtil::VariableType type) const;
    // The variable's value for the message being composed.
    [[nodiscard]] QString convertVariable(ConvertSnippetVariablesUtil::VariableType type) const;
    [[nodiscard]] QString convertText(const QString &text) const;

private:
    std::unique_ptr<ComposerViewInterface> mComposerViewInterface;
};
}
