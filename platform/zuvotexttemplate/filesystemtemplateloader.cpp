/*
 * Maps a template name to a file below one of the configured directories and hands its text to the
 * engine for parsing. canLoadTemplate() and loadByName() both rely on findFile(), which checks the
 * name and picks the first directory holding such a file. The path is not kept between the two
 * calls, so loadByName() searches again and returns a null template if the file has gone.
 */
#include "filesystemtemplateloader.h"

#include "abstractlocalizer.h"
#include "engine.h"
#include "logging_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ZuvoTextTemplate
{
class FileSystemTemplateLoaderPrivate
{
public:
    QStringList dirs;
    QSharedPointer<AbstractLocalizer> localizer;

    // The file `name` resolves to, or an empty string. Names come from templates too
    // (`{% include %}`), so none may reach outside the template directory.
    QString findFile(const QString &name) const
    {
        // A leading colon marks a Qt resource path, which is absolute too. The directories
        // themselves may be resource paths.
        if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char(':'))) {
            return {};
        }
        // Cleaning comes before the checks so that inner ".." steps are folded: "a/../b.html"
        // becomes "b.html" and is accepted, while "a/../../b.html" becomes "../b.html" and is
        // refused.
        const QString clean = QDir::cleanPath(name);
        if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))
            || clean == QLatin1String(".")) {
            return {};
        }
        for (const QString &dir : dirs) {
            const QString path
                = dir.endsWith(QLatin1Char('/')) ? dir + clean : dir + QLatin1Char('/') + clean;
            const QFileInfo info(path);
            // A directory with the requested name does not match, and the search goes on in the
            // next template directory.
            if (info.isFile()) {
                return path;
            }
        }
        return {};
    }
};

FileSystemTemplateLoader::FileSystemTemplateLoader(
    const QSharedPointer<AbstractLocalizer> &localizer)
    : d(new FileSystemTemplateLoaderPrivate)
{
    d->localizer = localizer;
}

FileSystemTemplateLoader::~FileSystemTemplateLoader() = default;

void FileSystemTemplateLoader::setTemplateDirs(const QStringList &dirs)
{
    d->dirs = dirs;
}

QStringList FileSystemTemplateLoader::templateDirs() const
{
    return d->dirs;
}

QSharedPointer<AbstractLocalizer> FileSystemTemplateLoader::localizer() const
{
    return d->localizer;
}

bool FileSystemTemplateLoader::canLoadTemplate(const QString &name) const
{
    return !d->findFile(name).isEmpty();
}

Template FileSystemTemplateLoader::loadByName(const QString &name, const Engine *engine) const
{
    const QString path = d->findFile(name);
    if (path.isEmpty() || !engine) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(ZUVOTEXTTEMPLATE_LOG) << "Cannot read template" << path << file.errorString();
        return {};
    }
    // The template is named as it was requested, not by its path; parse errors come back inside
    // it.
    return engine->newTemplate(QString::fromUtf8(file.readAll()), name);
}
}
