// Finds the themes of one kind in the data directories.
#pragma once

#include "tessaly/tessaly_export.h"
#include "tessaly/theme.h"

#include <QMap>
#include <QString>

#include <memory>

class ZuvoActionCollection;

namespace TessalyTheme
{
class ThemeManagerPrivate;

// Every sub-directory of each QStandardPaths::GenericDataLocation + "/" + path that holds the
// description file is a theme whose id is the directory's name. Where several data directories
// have a theme of the same id, the first (the user's own) wins.
class TESSALY_EXPORT ThemeManager
{
public:
    ThemeManager(const QString &applicationType, const QString &defaultDesktopFileName,
        ZuvoActionCollection *actionCollection = nullptr, const QString &path = {});
    ~ThemeManager();

    QString applicationType() const;
    // An invalid theme when there is none of that id.
    Theme theme(const QString &id) const;
    QMap<QString, Theme> themes() const;
    // Looks at the directories again.
    void reload();

private:
    Q_DISABLE_COPY(ThemeManager)
    std::unique_ptr<ThemeManagerPrivate> const d;
};
}
