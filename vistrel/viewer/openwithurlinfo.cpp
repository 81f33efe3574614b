/*
 * Plain value object for one rule: the setters store what they are given without checking it, and
 * the getters return copies. Validity is worked out on request from two of the fields, so a rule
 * may be filled in any order and tested afterwards.
 */
#include "vistrel/viewer/openwithurlinfo.h"

using namespace Vistrel;

OpenWithUrlInfo::OpenWithUrlInfo() = default;

QString OpenWithUrlInfo::commandLine() const
{
    return mCommandLine;
}

void OpenWithUrlInfo::setCommandLine(const QString &newCommandLine)
{
    mCommandLine = newCommandLine;
}

QString OpenWithUrlInfo::command() const
{
    return mCommand;
}

void OpenWithUrlInfo::setCommand(const QString &newCommand)
{
    mCommand = newCommand;
}

QString OpenWithUrlInfo::url() const
{
    return mUrl;
}

void OpenWithUrlInfo::setUrl(const QString &newUrl)
{
    mUrl = newUrl;
}

bool OpenWithUrlInfo::isLocalOpenWithInfo() const
{
    return mIsLocalOpenWithInfo;
}

void OpenWithUrlInfo::setIsLocalOpenWithInfo(bool newIsLocalOpenWithInfo)
{
    mIsLocalOpenWithInfo = newIsLocalOpenWithInfo;
}

bool OpenWithUrlInfo::enabled() const
{
    return mEnabled;
}

void OpenWithUrlInfo::setEnabled(bool newEnabled)
{
    mEnabled = newEnabled;
}

// The enabled flag plays no part here: a disabled rule with URL and command is still valid, so
// enabled() has to be checked separately.
bool OpenWithUrlInfo::isValid() const
{
    return !mUrl.isEmpty() && !mCommand.isEmpty();
}

// Two rules that differ just in the enabled flag are unequal. A new field must be added to this
// comparison too.
bool OpenWithUrlInfo::operator==(const OpenWithUrlInfo &other) const
{
    return mCommandLine == other.mCommandLine && mCommand == other.mCommand && mUrl == other.mUrl
        && mIsLocalOpenWithInfo == other.mIsLocalOpenWithInfo && mEnabled == other.mEnabled;
}

QDebug operator<<(QDebug d, const Vistrel::OpenWithUrlInfo &t)
{
    d << "command " << t.command();
    d << "command line " << t.commandLine();
    d << "url " << t.url();
    d << "isLocalOpenWith" << (t.isLocalOpenWithInfo() ? "true" : "false");
    d << "enabled" << (t.enabled() ? "true" : "false");
    return d;
}
