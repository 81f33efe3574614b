#include "thememanager.h"

#include "logging_p.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace TessalyTheme
{
class ThemeManagerPrivate
{
public:
    QString applicationType;
    QString descriptionFile;
    QString path;
    QMap<QString, Theme> themes;

    void scan()
    {
        themes.clear();
        const QStringList locations
            = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        for (const QString &location : locations) {
            const QDir base(QDir::cleanPath(location + QLatin1Char('/') + path));
            if (!base.exists()) {
                continue;
            }
            const QStringList dirs = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &dir : dirs) {
                if (themes.contains(dir)
                    || !QFileInfo(base.filePath(dir + QLatin1Char('/') + descriptionFile))
                            .isFile()) {
                    continue;
                }
                themes.insert(dir, Theme::fromDirectory(base.filePath(dir), descriptionFile));
            }
        }
        qCDebug(TESSALY_LOG) << "Themes of" << applicationType << "in" << path << ":"
                             << themes.keys();
    }
};

ThemeManager::ThemeManager(const QString &applicationType, const QString &defaultDesktopFileName,
    ZuvoActionCollection *actionCollection, const QString &path)
    : d(new ThemeManagerPrivate)
{
    // No theme menu is offered, so the action collection is not used.
    Q_UNUSED(actionCollection)
    d->applicationType = applicationType;
    d->descriptionFile = defaultDesktopFileName;
    d->path = path;
    d->scan();
}

ThemeManager::~ThemeManager() = default;

QString ThemeManager::applicationType() const
{
    return d->applicationType;
}

Theme ThemeManager::theme(const QString &id) const
{
    return d->themes.value(id);
}

QMap<QString, Theme> ThemeManager::themes() const
{
    return d->themes;
}

void ThemeManager::reload()
{
    d->scan();
}
}
