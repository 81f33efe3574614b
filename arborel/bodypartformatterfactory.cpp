/*
 * Maps MIME types to ordered lists of formatters and answers look-ups from that map. The first
 * look-up registers the built-in formatters and then loads the plug-ins; both go through
 * addFormatter(), which settles the key and the order. A look-up walks from the requested type
 * through its parent types, collects the formatters of each, appends a fallback and may cache the
 * result. The lists hold plain pointers into entries the registry owns, so they must not outlive
 * it.
 */
#include "bodypartformatterfactory.h"
#include "bodypartformatterfactory_p.h"

#include "arborel_debug.h"
#include "bodypartformatterplugin.h"
#include "bodypartformatters_p.h"

#if __has_include("zuvocoreaddons/zuvopluginmetadata.h")
#include "zuvocoreaddons/zuvopluginmetadata.h"
// Set only when the header is found; it makes findFormatterPlugins() use the platform's discovery
// instead of its own search.
#define ARBOREL_HAVE_PLUGINMETADATA 1
#endif

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QMimeDatabase>
#include <QPluginLoader>

#include <algorithm>

using namespace Arborel;

BodyPartFormatterFactoryPrivate::BodyPartFormatterFactoryPrivate(BodyPartFormatterFactory *qq)
    : q(qq)
{ }

void BodyPartFormatterFactoryPrivate::addFormatter(const QString &type,
    std::unique_ptr<const Interface::BodyPartFormatter> &&formatter, int priority)
{
    // Returning here leaves the formatter with the caller, since the rvalue reference has not been
    // moved from yet.
    if (type.isEmpty() || !formatter) {
        return;
    }
    // The key is the database's canonical name, and formattersForType() resolves names the same
    // way. An alias and its main type therefore share one list; a type the database does not know
    // keeps its own spelling.
    QString key = type;
    const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
    if (mime.isValid()) {
        key = mime.name();
    }
    // A cached list may belong to a type that inherits from this key, so the whole cache goes, not
    // just one entry.
    mLookupCache.clear();
    auto &list = mTypeMap[key];
    list.push_back(FormatterEntry { std::move(formatter), priority });
    // The sort must be stable to keep insertion order among equals. With priorities 100, 0 in the
    // list, a new 100 lands second and a new 0 last.
    std::stable_sort(list.begin(), list.end(),
        [](const FormatterEntry &a, const FormatterEntry &b) { return a.priority > b.priority; });
}

void BodyPartFormatterFactoryPrivate::ensureLoaded()
{
    // The map itself serves as the loaded flag. The built-in rows fill it before loadPlugins()
    // runs, so a look-up made during loading does not start a second load.
    if (!mTypeMap.empty()) {
        return;
    }
    registerBuiltinFormatters();
    q->loadPlugins();
}

void BodyPartFormatterFactoryPrivate::registerBuiltinFormatters()
{
    // The order of rows that share a type is the order in which their formatters are tried.
    auto add = [this](const char *type,
                   std::unique_ptr<const Interface::BodyPartFormatter> &&formatter) {
        addFormatter(QString::fromLatin1(type), std::move(formatter), 0);
    };
    add("application/pkcs7-mime", std::make_unique<ApplicationPkcs7MimeBodyPartFormatter>());
    add("application/x-pkcs7-mime", std::make_unique<ApplicationPkcs7MimeBodyPartFormatter>());
    add("application/pgp-encrypted", std::make_unique<ApplicationPGPEncryptedBodyPartFormatter>());
    // These three octet-stream rows also end the list of other non-multipart types. The any-type
    // formatter never returns null, so it has to come last or the two before it would get no turn.
    add("application/octet-stream", std::make_unique<ApplicationPkcs7MimeBodyPartFormatter>());
    add("application/octet-stream",
        std::make_unique<EncryptedBodyPartFormatter>(EncryptedBodyPartFormatter::Detect));
    add("application/octet-stream", std::make_unique<AnyTypeBodyPartFormatter>());
    add("text/pgp",
        std::make_unique<EncryptedBodyPartFormatter>(EncryptedBodyPartFormatter::Always));
    add("text/html", std::make_unique<TextHtmlBodyPartFormatter>());
    add("text/rtf", std::make_unique<AnyTypeBodyPartFormatter>());
    // The Mailman formatter goes first so that it can take a digest before the general text
    // formatter does.
    add("text/plain", std::make_unique<MailmanBodyPartFormatter>());
    add("text/plain", std::make_unique<TextPlainBodyPartFormatter>());
    add("image/png", std::make_unique<ImageTypeBodyPartFormatter>());
    add("image/jpeg", std::make_unique<ImageTypeBodyPartFormatter>());
    add("image/gif", std::make_unique<ImageTypeBodyPartFormatter>());
    add("image/svg+xml", std::make_unique<ImageTypeBodyPartFormatter>());
    add("image/bmp", std::make_unique<ImageTypeBodyPartFormatter>());
    add("image/vnd.microsoft.icon", std::make_unique<ImageTypeBodyPartFormatter>());
    add("message/rfc822", std::make_unique<MessageRfc822BodyPartFormatter>());
    add("multipart/alternative", std::make_unique<MultiPartAlternativeBodyPartFormatter>());
    add("multipart/encrypted", std::make_unique<MultiPartEncryptedBodyPartFormatter>());
    add("multipart/signed", std::make_unique<MultiPartSignedBodyPartFormatter>());
    add("multipart/mixed", std::make_unique<MultiPartMixedBodyPartFormatter>());
}

void BodyPartFormatterFactoryPrivate::appendFormattersOfKey(
    const QString &key, QList<const Interface::BodyPartFormatter *> &result) const
{
    const auto it = mTypeMap.find(key);
    if (it == mTypeMap.end()) {
        return;
    }
    for (const auto &entry : it->second) {
        result.append(entry.formatter.get());
    }
}

BodyPartFormatterFactory::BodyPartFormatterFactory()
    : d(std::make_unique<BodyPartFormatterFactoryPrivate>(this))
{ }

BodyPartFormatterFactory::~BodyPartFormatterFactory() = default;

BodyPartFormatterFactory *BodyPartFormatterFactory::instance()
{
    // Constructed on the first call; the formatters themselves are loaded later, by the first
    // look-up.
    static BodyPartFormatterFactory self;
    return &self;
}

void BodyPartFormatterFactory::insert(const QString &mimeType,
    std::unique_ptr<const Interface::BodyPartFormatter> &&formatter, int priority)
{
    if (mimeType.isEmpty() || !formatter) {
        return;
    }
    d->addFormatter(mimeType.toLower(), std::move(formatter), priority);
}

QList<const Interface::BodyPartFormatter *> BodyPartFormatterFactory::formattersForType(
    const QString &mimeType) const
{
    // Must come before the cache and map are read, as this is what fills an empty registry, even
    // from a const method.
    d->ensureLoaded();
    const auto cached = d->mLookupCache.constFind(mimeType);
    if (cached != d->mLookupCache.constEnd()) {
        return *cached;
    }

    QList<const Interface::BodyPartFormatter *> result;
    const QMimeDatabase db;
    const QString lower = mimeType.toLower();
    bool keep = lower == mimeType;
    QStringList names { lower };
    // The list grows while it is walked, breadth first, so the loop uses an index. If text/plain
    // is the parent of text/html, a look-up of text/html yields the HTML formatter, then Mailman
    // and plain text, then the octet-stream rows.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QMimeType mime = db.mimeTypeForName(names.at(i));
        if (mime.isValid()) {
            names[i] = mime.name();
        } else if (i == 0) {
            // Only the requested type decides about caching; an unknown parent further along does
            // not matter.
            keep = false;
        }
        const QString name = names.at(i);
        // Octet-stream is every type's ancestor; it comes once, at the end, as the fallback.
        if (name == QLatin1String("application/octet-stream")) {
            continue;
        }
        d->appendFormattersOfKey(name, result);
        if (mime.isValid()) {
            const QStringList parents = mime.parentMimeTypes();
            for (const QString &parent : parents) {
                // Keeps a parent reached by two routes from adding its formatters twice, and the
                // walk from running in circles.
                if (!names.contains(parent)) {
                    names.append(parent);
                }
            }
        }
    }

    // The fallback depends on the type: a leaf can still become an attachment, while a multipart
    // type without a formatter of its own is handled as mixed. For multipart/mixed itself the walk
    // has already added that list.
    if (!mimeType.startsWith(QLatin1String("multipart/"))) {
        d->appendFormattersOfKey(QStringLiteral("application/octet-stream"), result);
    } else if (mimeType != QLatin1String("multipart/mixed")) {
        d->appendFormattersOfKey(QStringLiteral("multipart/mixed"), result);
    }
    if (keep) {
        d->mLookupCache.insert(mimeType, result);
    }
    return result;
}

namespace
{
// One plug-in file with its own metadata, gathered before any of its code is loaded.
struct PluginCandidate
{
    QString fileName;
    QJsonObject rawData;
};

// Plug-ins of the directory in discovery order: library paths in order, file names sorted.
QList<PluginCandidate> findFormatterPlugins(const QString &directory)
{
    QList<PluginCandidate> result;
#ifdef ARBOREL_HAVE_PLUGINMETADATA
    const QList<ZuvoPluginMetaData> plugins = ZuvoPluginMetaData::findPlugins(directory);
    for (const ZuvoPluginMetaData &md : plugins) {
        result.append(PluginCandidate { md.fileName(), md.rawData() });
    }
#else
    // The same search the platform's discovery makes, for builds that lack it.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    for (const QString &path : libraryPaths) {
        const QDir dir(path + QLatin1Char('/') + directory);
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const QString fileName = dir.absoluteFilePath(file);
            if (!QLibrary::isLibrary(fileName)) {
                continue;
            }
            // Reads the metadata without loading the library. Qt wraps the plug-in's own JSON in a
            // "MetaData" object, which is unwrapped here so that both search branches deliver the
            // same shape.
            const QJsonObject metaData = QPluginLoader(fileName).metaData();
            if (!metaData.isEmpty()) {
                result.append(PluginCandidate {
                    fileName, metaData.value(QLatin1String("MetaData")).toObject() });
            }
        }
    }
#endif
    return result;
}
}

void BodyPartFormatterFactory::loadPlugins()
{
    const QList<PluginCandidate> plugins
        = findFormatterPlugins(QStringLiteral("vexa6/vistrel/bodypartformatter"));
    for (const PluginCandidate &md : plugins) {
        const QJsonArray formatterData = md.rawData.value(QLatin1String("formatter")).toArray();
        // A plug-in that declares no formatters is skipped before instance() would load it.
        if (formatterData.isEmpty()) {
            continue;
        }
        // The loader's destructor does not unload the library, so the code behind the registered
        // formatters stays available after this loop.
        QPluginLoader loader(md.fileName);
        auto plugin = qobject_cast<Interface::BodyPartFormatterPlugin *>(loader.instance());
        if (!plugin) {
            continue;
        }
        // Index i pairs the plug-in's formatter with the metadata entry at the same position. The
        // shorter side ends the loop: with three formatters and two entries, the third is created
        // and then destroyed unregistered.
        for (int i = 0;; ++i) {
            std::unique_ptr<const Interface::BodyPartFormatter> formatter
                = plugin->bodyPartFormatter(i);
            if (!formatter) {
                break;
            }
            if (i >= formatterData.size()) {
                break;
            }
            const QJsonObject metaData = formatterData.at(i).toObject();
            const QString mimetype = metaData.value(QLatin1String("mimetype")).toString();
            if (mimetype.isEmpty()) {
                qCWarning(ARBOREL_LOG) << "BodyPartFormatterFactory: plugin" << md.fileName
                                       << "returned empty mimetype specification for index" << i;
                // Gives up on the rest of this plug-in; the formatters registered at earlier
                // indexes stay.
                break;
            }
            // Built-in formatters have priority 0, so a plug-in without a stated priority gets 100
            // and is tried before them within the same type. A stated -100 gives 0 and comes after
            // them, having been inserted later.
            const int priority = metaData.value(QLatin1String("priority")).toInt(0) + 100;
            qCDebug(ARBOREL_LOG) << "plugin for " << mimetype << priority;
            d->addFormatter(mimetype.toLower(), std::move(formatter), priority);
        }
    }
}
