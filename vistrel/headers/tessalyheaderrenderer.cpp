/*
 * Fills a theme's template with the data of one message and returns the resulting HTML. The
 * constructor sets up the engine, one formatter per special header and the look-ups that let a
 * template ask a date or address list for a named form. Each toHtml() call gets the template
 * through a cache, then render() collects the values into one hash and runs the template on it.
 * Address lists and dates enter that hash as objects and become HTML only when the template asks
 * for a property. The methods are const, yet loading changes the cache, the load counter and the
 * loader's directory.
 */
#include "tessalyheaderrenderer_p.h"

#include "headerstyle.h"

#include "vistrel/support/iconnamecache.h"
#include "vistrel/support/vistrel_debug.h"

#include "arborel/nodehelper.h"
#include "medulo/core/stringutil.h"
#include "zuvocolorscheme/zuvoiconloader.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"
#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/filesystemtemplateloader.h"
#include "zuvotexttemplate/metatype.h"
#include "zuvotexttemplate/safestring.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QUrl>

using namespace Vistrel;
using ZuvoTextTemplate::SafeString;

namespace
{
// Every value reaches the template as a string already safe for the page: sender text escaped
// here exactly once, our own HTML as it is. A theme that marks values safe, or one that relies
// on auto-escaping, so shows the same, and markup a sender wrote never becomes markup.
QVariant escaped(const QString &text)
{
    return QVariant::fromValue(SafeString(text.toHtmlEscaped(), SafeString::IsSafe));
}

// Marks the markup as safe without escaping it. Pass only HTML built by this program, with any
// sender text in it already escaped; raw header text belongs in escaped().
QVariant html(const QString &markup)
{
    return QVariant::fromValue(SafeString(markup, SafeString::IsSafe));
}

// Decides by the exact type held in the variant. Address lists and dates pass through untouched,
// because the template needs the object itself to reach the properties set up in
// registerLookUps().
QVariant safeValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QString>()) {
        return escaped(value.toString());
    }
    if (value.metaType() == QMetaType::fromType<QByteArray>()) {
        // The message identifier: sender text like any other.
        return escaped(QString::fromUtf8(value.toByteArray()));
    }
    return value;
}

// Resolves what a template writes after an address header, such as "header.to.nameOnly". A null
// list or an unknown property gives an invalid variant rather than an error.
template <typename List> QVariant addressProperty(const List *list, const QString &property)
{
    using namespace Medulo::StringUtil;
    if (!list) {
        return QVariant();
    }
    if (property == QLatin1String("str")) {
        return escaped(list->asUnicodeString());
    }
    if (property == QLatin1String("isSet")) {
        return !list->asUnicodeString().isEmpty();
    }
    if (property == QLatin1String("nameOnly")) {
        return html(
            emailAddrAsAnchor(list, NameOnly, QString(), MailtoLinks, CompleteList, QString(), 4));
    }
    if (property == QLatin1String("fullAddress")) {
        return html(emailAddrAsAnchor(
            list, FullAddress, QString(), MailtoLinks, CompleteList, QString(), 4));
    }
    // The rest of the property, after the 10 letters of "expandable", names the collapsible field:
    // "expandableTo" gives "FullToAddressList".
    if (property.startsWith(QLatin1String("expandable"))) {
        const QString field
            = QLatin1String("Full") + property.mid(10) + QLatin1String("AddressList");
        return html(emailAddrAsAnchor(
            list, FullAddress, QString(), MailtoLinks, CollapsibleList, field, 4));
    }
    return QVariant();
}

// The look-ups belong to the template library's shared registry, not to one renderer. The check
// before each registration lets further renderers be constructed without registering a type twice,
// and holding the lock throughout keeps check and registration together.
void registerLookUps()
{
    using namespace ZuvoTextTemplate;
    using ZuvoMime::Headers::Generics::AddressList;
    using ZuvoMime::Headers::Generics::MailboxList;
    QMutexLocker lock(&MetaType::internalLock());
    if (!MetaType::lookUpRegistered(qMetaTypeId<const AddressList *>())) {
        MetaType::registerLookUp<const AddressList *>(
            [](const AddressList *const &list, const QString &p) {
                return addressProperty(list, p);
            });
    }
    if (!MetaType::lookUpRegistered(qMetaTypeId<const MailboxList *>())) {
        MetaType::registerLookUp<const MailboxList *>(
            [](const MailboxList *const &list, const QString &p) {
                return addressProperty(list, p);
            });
    }
    // The pointer and shared pointer forms are separate meta types, so each needs its own look-up
    // although all four end in addressProperty().
    if (!MetaType::lookUpRegistered(qMetaTypeId<QSharedPointer<MailboxList>>())) {
        MetaType::registerLookUp<QSharedPointer<MailboxList>>(
            [](const QSharedPointer<MailboxList> &list, const QString &p) {
                return addressProperty(list.data(), p);
            });
    }
    if (!MetaType::lookUpRegistered(qMetaTypeId<QSharedPointer<AddressList>>())) {
        MetaType::registerLookUp<QSharedPointer<AddressList>>(
            [](const QSharedPointer<AddressList> &list, const QString &p) {
                return addressProperty(list.data(), p);
            });
    }
    if (!MetaType::lookUpRegistered(qMetaTypeId<QDateTime>())) {
        MetaType::registerLookUp<QDateTime>(
            [](const QDateTime &date, const QString &p) -> QVariant {
                const HeaderStyleUtil util;
                if (p == QLatin1String("str")) {
                    return html(util.dateHtml(date, HeaderStyleUtil::CustomDate));
                }
                // Set in every branch that goes on; the last branch returns, so an unknown
                // property never reaches the code below with this unset.
                HeaderStyleUtil::HeaderStyleUtilDateFormat form;
                if (p == QLatin1String("short")) {
                    form = HeaderStyleUtil::ShortDate;
                } else if (p == QLatin1String("long") || p == QLatin1String("localelong")) {
                    form = HeaderStyleUtil::LongDate;
                } else if (p == QLatin1String("fancyshort")) {
                    form = HeaderStyleUtil::FancyShortDate;
                } else if (p == QLatin1String("fancylong")) {
                    form = HeaderStyleUtil::FancyLongDate;
                } else {
                    return QVariant();
                }
                // A relative date ("Yesterday") means nothing on paper: printouts show the full
                // one.
                const bool relative = form == HeaderStyleUtil::FancyShortDate
                    || form == HeaderStyleUtil::FancyLongDate;
                return html(relative ? util.dateHtml(date, form,
                                form == HeaderStyleUtil::FancyShortDate ? HeaderStyleUtil::ShortDate
                                                                        : HeaderStyleUtil::LongDate)
                                     : HeaderStyleUtil::strToHtml(util.dateString(date, form)));
            });
    }
    // Hands back the bytes themselves, whatever property is asked for.
    if (!MetaType::lookUpRegistered(qMetaTypeId<QByteArray>())) {
        MetaType::registerLookUp<QByteArray>(
            [](const QByteArray &bytes, const QString &) -> QVariant { return bytes; });
    }
}

// These spellings must match the formatter keys in the constructor letter for letter, as that map
// compares case. A name without an entry there, such as "organization" or "list-id", gets the
// default formatter. The template's variable names derive from them too, so a changed spelling
// breaks existing themes.
const QByteArray headerNames[] = { "to", "reply-To", "cc", "bcc", "from", "sender", "resent-From",
    "resent-To", "subject", "organization", "list-id", "date", "Message-Id" };
}

TessalyHeaderRenderer::TessalyHeaderRenderer()
    : mLoader(new ZuvoTextTemplate::FileSystemTemplateLoader())
    , mEngine(std::make_unique<ZuvoTextTemplate::Engine>())
{
    // The engine and this class share the loader, which is how loadTemplate() can point the engine
    // at another theme directory later.
    mEngine->addTemplateLoader(mLoader);
    for (const char *name :
        { "to", "reply-To", "cc", "bcc", "from", "sender", "resent-From", "resent-To" }) {
        mHeaderFormatter.insert(
            name, QSharedPointer<HeaderFormatter>(new AddressHeaderFormatter(name)));
    }
    mHeaderFormatter.insert("subject", QSharedPointer<HeaderFormatter>(new SubjectFormatter));
    mHeaderFormatter.insert(
        "date", QSharedPointer<HeaderFormatter>(new TessalyHeaderDateFormatter));
    mHeaderFormatter.insert("Message-Id", QSharedPointer<HeaderFormatter>(new MessageIdFormatter));
    // Read once here, so icons keep this size for the renderer's lifetime.
    mIconSize = ZuvoIconLoader::global()->currentSize(ZuvoIconLoader::Toolbar);
    registerLookUps();
}

TessalyHeaderRenderer::~TessalyHeaderRenderer() = default;

int TessalyHeaderRenderer::templateLoadCount() const
{
    return mLoadCount;
}

QString TessalyHeaderRenderer::toHtml(const RenderSettings &settings) const
{
    // Problems with the theme are returned as escaped text in place of the header, so the reader
    // sees the reason instead of an empty area.
    if (!settings.theme.isValid()) {
        qCWarning(VISTREL_LOG) << "Theme" << settings.theme.name()
                               << "is not valid: no main template in"
                               << settings.theme.absolutePath();
        return zuvoi18n("Tessaly theme \"%1\" is not valid.", settings.theme.name())
            .toHtmlEscaped();
    }
    const ZuvoTextTemplate::Template headerTemplate
        = loadTemplate(settings.theme.absolutePath(), settings.theme.themeFilename());
    if (headerTemplate->error()) {
        qCWarning(VISTREL_LOG) << "Theme template error:" << headerTemplate->errorString();
        return headerTemplate->errorString().toHtmlEscaped();
    }
    return render(settings.theme.absolutePath(), headerTemplate,
        settings.theme.displayExtraVariables(), settings.isPrinting, settings.style,
        settings.message, settings.showEmoticons);
}

// Takes a directory and file name directly, without a theme object to validate; a template that
// cannot be loaded shows up through its error text. Emoticons are always on here.
QString TessalyHeaderRenderer::toHtml(const QStringList &displayExtraHeaders,
    const QString &absolutePath, const QString &filename, const HeaderStyle *style,
    ZuvoMime::Message *message, bool isPrinting) const
{
    const ZuvoTextTemplate::Template headerTemplate = loadTemplate(absolutePath, filename);
    if (headerTemplate->error()) {
        return headerTemplate->errorString().toHtmlEscaped();
    }
    return render(
        absolutePath, headerTemplate, displayExtraHeaders, isPrinting, style, message, true);
}

ZuvoTextTemplate::Template TessalyHeaderRenderer::loadTemplate(
    const QString &dir, const QString &filename) const
{
    const QString path = dir + QLatin1Char('/') + filename;
    const QFileInfo info(path);
    if (info.exists()) {
        const auto it = mTemplateCache.constFind(path);
        // Both size and modification time must agree, so an edited theme shows up on the next
        // render without a restart. A template that failed to parse is cached as well, and is
        // tried again once its file changes.
        if (it != mTemplateCache.constEnd() && it->size == info.size()
            && it->lastModified == info.lastModified()) {
            return it->headerTemplate;
        }
        // The loader still points at the directory of the last load, which may be another theme's,
        // so it has to be set before each loadByName().
        mLoader->setTemplateDirs({ dir });
        ++mLoadCount;
        const ZuvoTextTemplate::Template loaded = mEngine->loadByName(filename);
        mTemplateCache.insert(
            path, TemplateCacheEntry { loaded, info.lastModified(), info.size() });
        return loaded;
    }
    // With no file there is nothing to compare later, so this result is not cached and each call
    // tries again. Loading anyway yields a template object whose error the caller can show.
    mLoader->setTemplateDirs({ dir });
    ++mLoadCount;
    return mEngine->loadByName(filename);
}

// Returns an empty string without a message. A null style is allowed and gives the top-level
// colours, no attachments and no vCard name.
QString TessalyHeaderRenderer::render(const QString &dir,
    const ZuvoTextTemplate::Template &headerTemplate, const QStringList &displayExtraHeaders,
    bool isPrinting, const HeaderStyle *style, ZuvoMime::Message *message, bool showEmoticons) const
{
    if (!message) {
        return QString();
    }
    // A style without a node helper (a preview) still needs one for the header look-ups.
    std::unique_ptr<Arborel::NodeHelper> ownHelper;
    Arborel::NodeHelper *nodeHelper = style ? style->nodeHelper() : nullptr;
    if (!nodeHelper) {
        ownHelper = std::make_unique<Arborel::NodeHelper>();
        nodeHelper = ownHelper.get();
    }
    QVariantHash headerObject;
    // The trailing slash lets a theme append a file name directly.
    headerObject.insert(QStringLiteral("absoluteThemePath"),
        escaped(QUrl::fromLocalFile(dir + QLatin1Char('/')).url()));
    headerObject.insert(QStringLiteral("applicationDir"),
        QGuiApplication::isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr"));
    headerObject.insert(
        QStringLiteral("subjectDir"), mHeaderStyleUtil.subjectDirectionString(message));

    for (const QByteArray &name : headerNames) {
        QSharedPointer<HeaderFormatter> formatter = mHeaderFormatter.value(name);
        if (!formatter) {
            formatter.reset(new DefaultHeaderFormatter(name));
        }
        // Hyphens are dropped to give usable variable names: "reply-To" becomes "replyTo" and
        // "list-id" becomes "listid".
        const QString key = QString::fromLatin1(name).remove(QLatin1Char('-'));
        if (nodeHelper->hasMailHeader(name.constData(), message)) {
            const QVariant value = formatter->format(message, nodeHelper, showEmoticons);
            // The subject formatter hands over HTML it escaped itself.
            headerObject.insert(key, name == "subject" ? html(value.toString()) : safeValue(value));
        }
        // The label is added even when the message lacks the header, so a theme must test the
        // value and not the label: "toi18n" can exist without "to".
        const QString label = formatter->i18nName();
        if (!label.isEmpty()) {
            headerObject.insert(key + QLatin1String("i18n"), escaped(label));
        }
    }
    if (!nodeHelper->hasMailHeader("subject", message)) {
        headerObject.insert(QStringLiteral("subject"), escaped(zuvoi18n("No Subject")));
    }

    const QString spamHtml = mHeaderStyleUtil.spamStatus(message);
    if (!spamHtml.isEmpty()) {
        headerObject.insert(QStringLiteral("spamstatusi18n"), escaped(zuvoi18n("Spam Status:")));
        headerObject.insert(QStringLiteral("spamHTML"), html(spamHtml));
    }
    if (style && !style->vCardName().isEmpty()) {
        headerObject.insert(QStringLiteral("vcardname"), escaped(style->vCardName()));
    }
    // Exactly one of "printmode" and "screenmode" is set, so a theme can test for either.
    if (isPrinting) {
        headerObject.insert(QStringLiteral("isprinting"), escaped(zuvoi18n("Printing mode")));
        headerObject.insert(QStringLiteral("printmode"), QStringLiteral("printmode"));
    } else {
        headerObject.insert(QStringLiteral("screenmode"), QStringLiteral("screenmode"));
    }

    const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
    QColor activeColorDark = highlight.darker(130);
    QColor fontColor = Qt::white;
    QString linkColor = QStringLiteral("white");
    if (style && !style->isTopLevel()) {
        // A factor below 100 makes darker() brighten: 50 doubles the colour's brightness value,
        // for example from 100 to 200, while 130 above lowers 130 to 100. Nested messages so get a
        // light background, with black text and links to match.
        activeColorDark = highlight.darker(50);
        fontColor = Qt::black;
        linkColor = QStringLiteral("black");
    }
    headerObject.insert(QStringLiteral("activecolordark"), activeColorDark.name());
    headerObject.insert(QStringLiteral("fontcolor"), fontColor.name());
    headerObject.insert(QStringLiteral("linkcolor"), linkColor);

    const HeaderStyleUtil::SenderPicture picture = mHeaderStyleUtil.xface(style, message);
    // Themes can rely on width and height being present whenever the URL is.
    if (!picture.photoUrl.isEmpty()) {
        headerObject.insert(QStringLiteral("photowidth"), picture.photoWidth);
        headerObject.insert(QStringLiteral("photoheight"), picture.photoHeight);
        headerObject.insert(QStringLiteral("photourl"), escaped(picture.photoUrl));
    }

    for (const QString &extra : displayExtraHeaders) {
        const QByteArray name = extra.toLocal8Bit();
        if (const ZuvoMime::Headers::Base *header = message->headerByType(name.constData())) {
            // Runs after the fixed headers, so an extra header with the same key replaces the
            // value set above, here as plain escaped text. Keys added further down win over an
            // extra of the same name.
            headerObject.insert(
                QString(extra).remove(QLatin1Char('-')), escaped(header->asUnicodeString()));
        }
    }

    headerObject.insert(QStringLiteral("vcardi18n"), escaped(zuvoi18n("[vcard]")));
    headerObject.insert(
        QStringLiteral("readOnlyMessage"), style ? style->readOnlyMessage() : false);

    const QString attachmentHtml = style ? style->attachmentHtml() : QString();
    const bool hasAttachment = !attachmentHtml.isEmpty();
    headerObject.insert(QStringLiteral("hasAttachment"), hasAttachment);
    // Inserted as markup, so the style has to supply finished HTML. The key is present even when
    // empty; themes test "hasAttachment".
    headerObject.insert(QStringLiteral("attachmentHtml"), html(attachmentHtml));
    headerObject.insert(QStringLiteral("attachmentI18n"), escaped(zuvoi18n("Attachments:")));
    // Both texts go into a single arg() call, which replaces the markers in one pass. Chained
    // calls would also replace a "%2" that happened to be part of the icon path.
    const auto icon = [this](const char *name) {
        return html(QStringLiteral("<img height=\"%2\" width=\"%2\" src=\"%1\">")
                        .arg(IconNameCache::instance()
                                 ->iconPath(QString::fromLatin1(name), 1)
                                 .toHtmlEscaped(),
                            QString::number(mIconSize)));
    };
    if (hasAttachment) {
        headerObject.insert(QStringLiteral("attachmentIcon"), icon("mail-attachment"));
    }
    const bool isSigned = ZuvoMime::isSigned(message);
    // The flags are always set, false included, while the icons exist only when they apply.
    headerObject.insert(QStringLiteral("messageIsSigned"), isSigned);
    if (isSigned) {
        headerObject.insert(QStringLiteral("signedIcon"), icon("mail-signed"));
    }
    const bool isEncrypted = ZuvoMime::isEncrypted(message);
    headerObject.insert(QStringLiteral("messageIsEncrypted"), isEncrypted);
    if (isEncrypted) {
        headerObject.insert(QStringLiteral("encryptedIcon"), icon("mail-encrypted"));
    }
    headerObject.insert(QStringLiteral("messageHasSecurityInfo"), isSigned || isEncrypted);
    headerObject.insert(
        QStringLiteral("messageHasSecurityInfoI18n"), escaped(zuvoi18n("Security:")));

    QVariantHash mapping;
    // The whole hash sits under one name, so a theme writes "header.subject" and never a bare
    // "subject".
    mapping.insert(QStringLiteral("header"), headerObject);
    ZuvoTextTemplate::Context context(mapping);
    return headerTemplate->render(&context);
}
