// A theme: a directory with a description file and templates.
#pragma once

#include "tessaly/tessaly_export.h"

#include <QByteArray>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace TessalyTheme
{
class ThemePrivate;

// Description file (INI, group [Desktop Entry]): Name (with Name[xx] translations), Description,
// FileName (the main template), DisplayExtraVariables (comma-separated), Version. A theme is
// valid when its directory and its main template exist.
class TESSALY_EXPORT Theme
{
public:
    Theme();
    Theme(const Theme &other);
    Theme &operator=(const Theme &other);
    ~Theme();

    // Reads the description file `descriptionFile` in `themeDir`; `id` is the directory name.
    static Theme fromDirectory(const QString &themeDir, const QString &descriptionFile);

    bool isValid() const;
    QString id() const;
    QString name() const;
    QString description() const;
    QString version() const;
    QString absolutePath() const;
    QString themeFilename() const;
    QStringList displayExtraVariables() const;

    // Renders absolutePath()/templateName with `data` as its variables, translating in `domain`.
    // A template that cannot be loaded gives its error text, escaped for the page.
    QString render(
        const QString &templateName, const QVariantHash &data, const QByteArray &domain = {}) const;

    bool operator==(const Theme &other) const;

private:
    QSharedDataPointer<ThemePrivate> d;
};
}
