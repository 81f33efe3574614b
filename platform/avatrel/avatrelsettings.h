// The avatar settings: whether avatars are looked up, from which sources, and how many pictures
// the cache keeps. A stand-in: the values live in memory and tests set them.
#pragma once

#include "avatrel/avatrel_export.h"

namespace Avatrel
{
class AVATREL_EXPORT AvatrelSettings
{
public:
    static AvatrelSettings *self();

    [[nodiscard]] bool avatrelSupportEnabled() const;
    void setAvatrelSupportEnabled(bool enabled);
    [[nodiscard]] bool useDefaultPixmap() const;
    void setUseDefaultPixmap(bool use);
    [[nodiscard]] bool fallbackToAvatrel() const;
    void setFallbackToAvatrel(bool fallback);
    [[nodiscard]] bool useLibravatar() const;
    void setUseLibravatar(bool use);
    // Number of pictures the cache keeps.
    [[nodiscard]] int cacheSize() const;
    void setCacheSize(int size);

private:
    AvatrelSettings() = default;
    bool mSupportEnabled = false;
    bool mUseDefaultPixmap = false;
    bool mFallbackToAvatrel = false;
    bool mUseLibravatar = false;
    int mCacheSize = 100;
};
}
