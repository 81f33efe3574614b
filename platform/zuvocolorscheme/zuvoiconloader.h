// Resolves themed icon names to file or resource paths, for pages that need a path rather than a
// QIcon.
#pragma once

#include "zuvocolorscheme/zuvocolorscheme_export.h"

#include <QString>

#include <memory>

class ZuvoIconLoaderPrivate;

class ZUVOCOLORSCHEME_EXPORT ZuvoIconLoader
{
public:
    enum Group
    {
        NoGroup = -1,
        Desktop = 0,
        Toolbar = 1,
        MainToolbar = 2,
        Small = 3,
        Panel = 4,
        Dialog = 5,
        LastGroup = Dialog,
    };

    enum StdSizes
    {
        SizeSmall = 16,
        SizeSmallMedium = 22,
        SizeMedium = 32,
        SizeLarge = 48,
        SizeHuge = 64,
        SizeEnormous = 128,
    };

    ZuvoIconLoader();
    ~ZuvoIconLoader();

    static ZuvoIconLoader *global();

    // groupOrSize: Desktop (0) to Dialog (5) name a group and use its current size; a negative
    // value -N and any value above Dialog are pixel sizes. A name the themes lack is looked up
    // as the standard names that stand for it: the generic icon of a MIME type's family
    // ("application-x-generic" for "application-pdf"), a few other spellings of the pictures the
    // pages use, and the name without its last "-part"; then the built-in picture of that name.
    // Nothing of that gives the built-in "unknown" picture (a ":/" resource path), or an empty
    // string with canReturnNull.
    [[nodiscard]] QString iconPath(
        const QString &name, int groupOrSize, bool canReturnNull = false) const;

    // Pixel size of a group: Desktop 32, Toolbar 22, MainToolbar 22, Small 16, Panel 48, Dialog 32.
    [[nodiscard]] int currentSize(Group group) const;

    // Forgets the paths found so far, after the icon theme or its search paths changed.
    void reconfigure();

    // Without a desktop (no platform theme, or none chosen) Qt looks no icon up at all, and
    // every picture of the libraries would be a placeholder. This makes the installed themes
    // reachable: the data directories' "icons" folders join the search paths, "hicolor" becomes
    // the theme when there is none, and an installed theme (Adwaita first) the fallback when
    // there is none. A theme or fallback the application chose stays. The libraries call it
    // when a GUI application object is made, except in QStandardPaths' test mode, where tests
    // set up the themes they check themselves.
    static void useInstalledThemes();

private:
    std::unique_ptr<ZuvoIconLoaderPrivate> const d;
};
