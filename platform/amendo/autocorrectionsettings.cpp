/*
 * Holds the values that steer auto-correction in a private object that each settings object owns
 * alone. Copies are deep, so a changed copy leaves its source as it was. The setters only store;
 * nothing is checked and nobody is notified.
 */
#include "autocorrectionsettings.h"

using namespace Amendo;

class Amendo::AutoCorrectionSettingsPrivate
{
public:
    QHash<QString, QString> entries;
    QString language;
    // Off until switched on, so a fresh engine replaces nothing.
    bool enabled = false;
    bool singleSpaces = false;
};

AutoCorrectionSettings::AutoCorrectionSettings()
    : d(new AutoCorrectionSettingsPrivate)
{ }

// The unique_ptr cannot be copied, so the private object itself is duplicated.
AutoCorrectionSettings::AutoCorrectionSettings(const AutoCorrectionSettings &other)
    : d(new AutoCorrectionSettingsPrivate(*other.d))
{ }

AutoCorrectionSettings &AutoCorrectionSettings::operator=(const AutoCorrectionSettings &other)
{
    // Assignment copies the values into the existing private object and keeps the pointer.
    if (this != &other) {
        *d = *other.d;
    }
    return *this;
}

AutoCorrectionSettings::~AutoCorrectionSettings() = default;

bool AutoCorrectionSettings::isEnabledAutoCorrection() const
{
    return d->enabled;
}

void AutoCorrectionSettings::setEnabledAutoCorrection(bool enabled)
{
    d->enabled = enabled;
}

QString AutoCorrectionSettings::language() const
{
    return d->language;
}

void AutoCorrectionSettings::setLanguage(const QString &language, bool forceGlobal)
{
    Q_UNUSED(forceGlobal)
    d->language = language;
}

bool AutoCorrectionSettings::isSingleSpaces() const
{
    return d->singleSpaces;
}

void AutoCorrectionSettings::setSingleSpaces(bool singleSpaces)
{
    d->singleSpaces = singleSpaces;
}

// Returns the table by value: editing the result changes nothing until it is passed to
// setAutocorrectEntries().
QHash<QString, QString> AutoCorrectionSettings::autocorrectEntries() const
{
    return d->entries;
}

void AutoCorrectionSettings::setAutocorrectEntries(const QHash<QString, QString> &entries)
{
    d->entries = entries;
}
