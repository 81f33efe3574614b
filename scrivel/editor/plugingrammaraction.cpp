/*
 * A plain value that carries one proposed correction: where it applies, what may replace the text
 * and where to read more. The setters store what they get without checking it against the text or
 * each other, so start, length and block must be set together to describe a range.
 */
#include "plugingrammaraction.h"

using namespace Scrivel;

QStringList PluginGrammarAction::suggestions() const
{
    return mSuggestions;
}

void PluginGrammarAction::setSuggestions(const QStringList &suggestions)
{
    mSuggestions = suggestions;
}

QStringList PluginGrammarAction::infoUrls() const
{
    return mInfoUrls;
}

void PluginGrammarAction::setInfoUrls(const QStringList &urls)
{
    mInfoUrls = urls;
}

QString PluginGrammarAction::replacement() const
{
    return mReplacement;
}

void PluginGrammarAction::setReplacement(const QString &replacement)
{
    mReplacement = replacement;
}

int PluginGrammarAction::start() const
{
    return mStart;
}

void PluginGrammarAction::setStart(int start)
{
    mStart = start;
}

int PluginGrammarAction::length() const
{
    return mLength;
}

void PluginGrammarAction::setLength(int length)
{
    mLength = length;
}

int PluginGrammarAction::blockId() const
{
    return mBlockId;
}

void PluginGrammarAction::setBlockId(int id)
{
    mBlockId = id;
}

QDebug operator<<(QDebug d, const Scrivel::PluginGrammarAction &action)
{
    // QDebug copies share one stream, so taking and returning it by value still writes to the
    // caller's message. A start of -1 in the output means that no range was set.
    d << "start " << action.start();
    d << "length " << action.length();
    d << "blockId " << action.blockId();
    d << "suggestion " << action.suggestions();
    d << "replacement " << action.replacement();
    d << "urls " << action.infoUrls();
    return d;
}
