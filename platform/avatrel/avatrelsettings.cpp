/*
 * Keeps the process-wide avatar switches as plain values in one shared object. Each setter only
 * stores its value, so code that depends on a setting has to read it again.
 */
#include "avatrelsettings.h"

using namespace Avatrel;

// The one instance is made on first use, and the constructor is private.
AvatrelSettings *AvatrelSettings::self()
{
    static AvatrelSettings settings;
    return &settings;
}

bool AvatrelSettings::avatrelSupportEnabled() const
{
    return mSupportEnabled;
}

void AvatrelSettings::setAvatrelSupportEnabled(bool enabled)
{
    mSupportEnabled = enabled;
}

bool AvatrelSettings::useDefaultPixmap() const
{
    return mUseDefaultPixmap;
}

void AvatrelSettings::setUseDefaultPixmap(bool use)
{
    mUseDefaultPixmap = use;
}

bool AvatrelSettings::fallbackToAvatrel() const
{
    return mFallbackToAvatrel;
}

void AvatrelSettings::setFallbackToAvatrel(bool fallback)
{
    mFallbackToAvatrel = fallback;
}

bool AvatrelSettings::useLibravatar() const
{
    return mUseLibravatar;
}

void AvatrelSettings::setUseLibravatar(bool use)
{
    mUseLibravatar = use;
}

int AvatrelSettings::cacheSize() const
{
    return mCacheSize;
}

// Only the number is kept here; AvatrelCache has a limit of its own, changed through
// setMaximumSize().
void AvatrelSettings::setCacheSize(int size)
{
    mCacheSize = size;
}
