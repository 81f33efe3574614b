#include "theme.h"

#include "logging_p.h"
#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/filesystemtemplateloader.h"
#include "zuvotexttemplate/qtlocalizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace TessalyTheme
{
class ThemePrivate : public QSharedData
{
public:
    QString id;
    QString name;
    QString description;
    QString version;
    QString absolutePath;
    QString fileName;
    QStringList extraVariables;
    bool valid = false;
};

namespace
{
// The keys of group [Desktop Entry]; values are taken as written, without list or escape rules.
QHash<QString, QString> readDesktopEntry(const QString &path)
{
    QHash<QString, QString> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return entries;
    }
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || eq <= 0) {
            continue;
        }
        entries.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return entries;
}

QString localized(const QHash<QString, QString> &entries, const QString &key)
{
    const QString locale = QLocale().name();
    for (const QString &candidate : { locale, locale.section(QLatin1Char('_'), 0, 0) }) {
        const auto it = entries.constFind(key + QLatin1Char('[') + candidate + QLatin1Char(']'));
        if (it != entries.constEnd() && !it->isEmpty()) {
            return *it;
        }
    }
    return entries.value(key);
}
}

Theme::Theme()
    : d(new ThemePrivate)
{ }

Theme::Theme(const Theme &other) = default;
Theme &Theme::operator=(const Theme &other) = default;
Theme::~Theme() = default;

Theme Theme::fromDirectory(const QString &themeDir, const QString &descriptionFile)
{
    Theme theme;
    const QFileInfo dirInfo(themeDir);
    theme.d->id = dirInfo.fileName();
    theme.d->absolutePath = dirInfo.absoluteFilePath();
    const QString descriptionPath = QDir(themeDir).filePath(descriptionFile);
    if (!dirInfo.isDir() || !QFileInfo(descriptionPath).isFile()) {
        return theme;
    }
    const QHash<QString, QString> entries = readDesktopEntry(descriptionPath);
    theme.d->name = localized(entries, QStringLiteral("Name"));
    theme.d->description = localized(entries, QStringLiteral("Description"));
    theme.d->version = entries.value(QStringLiteral("Version"));
    theme.d->fileName = entries.value(QStringLiteral("FileName"));
    const QStringList variables = entries.value(QStringLiteral("DisplayExtraVariables"))
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &variable : variables) {
        if (!variable.trimmed().isEmpty()) {
            theme.d->extraVariables.append(variable.trimmed());
        }
    }
    theme.d->valid = !theme.d->fileName.isEmpty()
        && QFileInfo(QDir(themeDir).filePath(theme.d->fileName)).isFile();
    if (!theme.d->valid) {
        qCDebug(TESSALY_LOG) << "Theme" << themeDir << "has no main template" << theme.d->fileName;
    }
    return theme;
}

bool Theme::isValid() const
{
    return d->valid;
}

QString Theme::id() const
{
    return d->id;
}

QString Theme::name() const
{
    return d->name;
}

QString Theme::description() const
{
    return d->description;
}

QString Theme::version() const
{
    return d->version;
}

QString Theme::absolutePath() const
{
    return d->absolutePath;
}

QString Theme::themeFilename() const
{
    return d->fileName;
}

QStringList Theme::displayExtraVariables() const
{
    return d->extraVariables;
}

QString Theme::render(
    const QString &templateName, const QVariantHash &data, const QByteArray &domain) const
{
    if (d->absolutePath.isEmpty()) {
        return {};
    }
    ZuvoTextTemplate::Engine engine;
    auto loader = QSharedPointer<ZuvoTextTemplate::FileSystemTemplateLoader>::create();
    loader->setTemplateDirs({ d->absolutePath });
    engine.addTemplateLoader(loader);
    const ZuvoTextTemplate::Template t = engine.loadByName(templateName);
    if (t->error() != ZuvoTextTemplate::NoError) {
        qCWarning(TESSALY_LOG) << "Theme" << d->id << "cannot render" << templateName << ":"
                               << t->errorString();
        // The text ends up in a page; the names in it come from files.
        return t->errorString().toHtmlEscaped();
    }
    auto localizer = QSharedPointer<ZuvoTextTemplate::QtLocalizer>::create();
    localizer->setApplicationDomain(domain);
    ZuvoTextTemplate::Context context(data);
    context.setLocalizer(localizer);
    return t->render(&context);
}

bool Theme::operator==(const Theme &other) const
{
    return d->absolutePath == other.d->absolutePath && d->fileName == other.d->fileName
        && d->valid == other.d->valid && d->name == other.d->name;
}
}
