// One open-URL-with rule: links to the rule's host open in the rule's program.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QDebug>
#include <QMetaType>
#include <QString>

namespace Vistrel
{
class VISTREL_EXPORT OpenWithUrlInfo
{
    Q_GADGET
public:
    OpenWithUrlInfo();

    [[nodiscard]] QString commandLine() const;
    void setCommandLine(const QString &newCommandLine);
    // A program name looked up on the search path, or a path.
    [[nodiscard]] QString command() const;
    void setCommand(const QString &newCommand);
    // A URL whose host selects the rule.
    [[nodiscard]] QString url() const;
    void setUrl(const QString &newUrl);
    // True for the user's own rules, false for rules read from installed rule files.
    [[nodiscard]] bool isLocalOpenWithInfo() const;
    void setIsLocalOpenWithInfo(bool newIsLocalOpenWithInfo);
    [[nodiscard]] bool enabled() const;
    void setEnabled(bool newEnabled);

    [[nodiscard]] bool isValid() const;
    [[nodiscard]] bool operator==(const OpenWithUrlInfo &other) const;

private:
    QString mCommandLine;
    QString mCommand;
    QString mUrl;
    bool mIsLocalOpenWithInfo = true;
    bool mEnabled = true;
};
}
Q_DECLARE_METATYPE(Vistrel::OpenWithUrlInfo)
Q_DECLARE_TYPEINFO(Vistrel::OpenWithUrlInfo, Q_RELOCATABLE_TYPE);
VISTREL_EXPORT QDebug operator<<(QDebug d, const Vistrel::OpenWithUrlInfo &t);
