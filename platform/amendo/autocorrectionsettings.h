// What auto-correction does: whether it runs, for which language, and its rules.
#pragma once

#include "amendo/amendo_export.h"

#include <QHash>
#include <QString>

#include <memory>

namespace Amendo
{
class AutoCorrectionSettingsPrivate;

class AMENDO_EXPORT AutoCorrectionSettings
{
public:
    AutoCorrectionSettings();
    AutoCorrectionSettings(const AutoCorrectionSettings &other);
    AutoCorrectionSettings &operator=(const AutoCorrectionSettings &other);
    ~AutoCorrectionSettings();

    [[nodiscard]] bool isEnabledAutoCorrection() const;
    void setEnabledAutoCorrection(bool enabled);

    [[nodiscard]] QString language() const;
    // forceGlobal: the language counts for every editor, not only the one it is set for; kept
    // for callers, the rules here do not depend on it.
    void setLanguage(const QString &language, bool forceGlobal = false);

    // A blank typed after a blank is not inserted.
    [[nodiscard]] bool isSingleSpaces() const;
    void setSingleSpaces(bool singleSpaces);

    // Whole words replaced when a blank or line break is typed after them ("(c)" → "©").
    [[nodiscard]] QHash<QString, QString> autocorrectEntries() const;
    void setAutocorrectEntries(const QHash<QString, QString> &entries);

private:
    std::unique_ptr<AutoCorrectionSettingsPrivate> d;
};
}
