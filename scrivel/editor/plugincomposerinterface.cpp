/*
 * Offers the fields, dates and variable conversion of one composer through a view that this class
 * owns. The getters forward to that view, or to a shared empty one until setComposerViewBase() is
 * called. convertVariable() and convertText() instead hand the possibly null view to
 * ConvertSnippetVariablesJob, so before that call they replace only variables that need no view.
 */
#include "plugincomposerinterface.h"

#include "composerviewinterface.h"
#include "convertsnippetvariablesjob.h"

using namespace Scrivel;

PluginComposerInterface::PluginComposerInterface() = default;

// Defined where ComposerViewInterface is a complete type, which the unique_ptr needs to delete it.
PluginComposerInterface::~PluginComposerInterface() = default;

// Deletes any earlier view. Even with a null controller a view exists afterwards, so "%TOADDR"
// then converts to an empty text instead of staying as written.
void PluginComposerInterface::setComposerViewBase(ComposerViewBase *composerViewBase)
{
    mComposerViewInterface = std::make_unique<ComposerViewInterface>(composerViewBase);
}

namespace
{
// The answers of a view without controller stand in until one is set.
const ComposerViewInterface &viewOrEmpty(const std::unique_ptr<ComposerViewInterface> &view)
{
    static const ComposerViewInterface empty(nullptr);
    return view ? *view : empty;
}
}

QString PluginComposerInterface::subject() const
{
    return viewOrEmpty(mComposerViewInterface).subject();
}

QString PluginComposerInterface::replyTo() const
{
    return viewOrEmpty(mComposerViewInterface).replyTo();
}

QString PluginComposerInterface::to() const
{
    return viewOrEmpty(mComposerViewInterface).to();
}

QString PluginComposerInterface::cc() const
{
    return viewOrEmpty(mComposerViewInterface).cc();
}

QString PluginComposerInterface::from() const
{
    return viewOrEmpty(mComposerViewInterface).from();
}

ComposerAttachmentInterface PluginComposerInterface::attachments() const
{
    return viewOrEmpty(mComposerViewInterface).attachments();
}

QString PluginComposerInterface::shortDate() const
{
    return viewOrEmpty(mComposerViewInterface).shortDate();
}

QString PluginComposerInterface::longDate() const
{
    return viewOrEmpty(mComposerViewInterface).longDate();
}

QString PluginComposerInterface::shortTime() const
{
    return viewOrEmpty(mComposerViewInterface).shortTime();
}

QString PluginComposerInterface::longTime() const
{
    return viewOrEmpty(mComposerViewInterface).longTime();
}

QString PluginComposerInterface::insertDayOfWeek() const
{
    return viewOrEmpty(mComposerViewInterface).insertDayOfWeek();
}

QString PluginComposerInterface::variableFromEnum(
    ConvertSnippetVariablesUtil::VariableType type) const
{
    return ConvertSnippetVariablesUtil::snippetVariableFromEnum(type);
}

// Converts the variable's own text form, so without a view ToAddr comes back as "%TOADDR", while
// Year still gives the current year.
QString PluginComposerInterface::convertVariable(
    ConvertSnippetVariablesUtil::VariableType type) const
{
    return ConvertSnippetVariablesJob::convertVariables(
        mComposerViewInterface.get(), ConvertSnippetVariablesUtil::snippetVariableFromEnum(type));
}

QString PluginComposerInterface::convertText(const QString &text) const
{
    return ConvertSnippetVariablesJob::convertVariables(mComposerViewInterface.get(), text);
}
