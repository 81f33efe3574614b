// Private to Vistrel: not installed, not part of its API (tests may include it).
// Renders a theme's header template for one message: loads and caches the template by path,
// size and modification time, and fills the "header" variable with everything a theme may show.
// Internal to the theme styles (tests include it).
#pragma once

#include "vistrel/vistrel_export.h"

#include "headerformatter_p.h"
#include "headerstyleutil.h"

#include "tessaly/theme.h"
#include "zuvomime/headers.h"
#include "zuvotexttemplate/templateimpl.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSharedPointer>

#include <memory>

namespace ZuvoTextTemplate
{
class Engine;
class FileSystemTemplateLoader;
}

namespace Vistrel
{
class HeaderStyle;

class VISTREL_EXPORT TessalyHeaderRenderer
{
public:
    struct RenderSettings
    {
        TessalyTheme::Theme theme;
        bool isPrinting = false;
        const HeaderStyle *style = nullptr;
        ZuvoMime::Message *message = nullptr;
        bool showEmoticons = true;
    };

    TessalyHeaderRenderer();
    ~TessalyHeaderRenderer();

    [[nodiscard]] QString toHtml(const RenderSettings &settings) const;
    [[nodiscard]] QString toHtml(const QStringList &displayExtraHeaders,
        const QString &absolutePath, const QString &filename, const HeaderStyle *style,
        ZuvoMime::Message *message, bool isPrinting) const;

    // How often a template was parsed from its file; the cache saves the rest.
    [[nodiscard]] int templateLoadCount() const;

private:
    ZuvoTextTemplate::Template loadTemplate(const QString &dir, const QString &filename) const;
    QString render(const QString &dir, const ZuvoTextTemplate::Template &headerTemplate,
        const QStringList &displayExtraHeaders, bool isPrinting, const HeaderStyle *style,
        ZuvoMime::Message *message, bool showEmoticons) const;

    struct TemplateCacheEntry
    {
        ZuvoTextTemplate::Template headerTemplate;
        QDateTime lastModified;
        qint64 size = 0;
    };

    mutable QHash<QString, TemplateCacheEntry> mTemplateCache;
    QSharedPointer<ZuvoTextTemplate::FileSystemTemplateLoader> mLoader;
    std::unique_ptr<ZuvoTextTemplate::Engine> mEngine;
    QMap<QByteArray, QSharedPointer<HeaderFormatter>> mHeaderFormatter;
    HeaderStyleUtil mHeaderStyleUtil;
    int mIconSize = 16;
    mutable int mLoadCount = 0;
};
}

Q_DECLARE_METATYPE(const ZuvoMime::Headers::Generics::AddressList *)
Q_DECLARE_METATYPE(const ZuvoMime::Headers::Generics::MailboxList *)
Q_DECLARE_METATYPE(QSharedPointer<ZuvoMime::Headers::Generics::MailboxList>)
Q_DECLARE_METATYPE(QSharedPointer<ZuvoMime::Headers::Generics::AddressList>)
