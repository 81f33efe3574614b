/*
 * Stores the settings that a concrete style reads while it renders. The setters just record a
 * value: nothing is rendered, checked or signalled here, so everything a page needs must be set
 * before format() is called. The strategy, the node helper and the source object are plain
 * pointers that the caller must keep alive for as long as the style may use them.
 */
#include "headerstyle.h"

using namespace Vistrel;

// Holds the defaults that apply until a setter is called. It is defined in this file, so a new
// setting does not change the size of the exported HeaderStyle.
class Vistrel::HeaderStylePrivate
{
public:
    TessalyTheme::Theme theme;
    // Null until set, as are the other two pointers below; the getters pass the null on.
    const HeaderStrategy *headerStrategy = nullptr;
    QString vCardName;
    QString attachmentHtml;
    Arborel::NodeHelper *nodeHelper = nullptr;
    QObject *sourceObject = nullptr;
    Olvenda::MessageStatus messageStatus;
    bool printing = false;
    bool topLevel = true;
    // Off by default, so look-ups that finish after the page is built need an explicit request.
    bool allowAsync = false;
    bool readOnlyMessage = false;
    bool showEmoticons = true;
};

HeaderStyle::HeaderStyle()
    : d(std::make_unique<HeaderStylePrivate>())
{ }

// Must be defined here, where HeaderStylePrivate is complete, because the unique_ptr deletes it.
HeaderStyle::~HeaderStyle() = default;

void HeaderStyle::setTheme(const TessalyTheme::Theme &theme)
{
    d->theme = theme;
}

TessalyTheme::Theme HeaderStyle::theme() const
{
    return d->theme;
}

void HeaderStyle::setHeaderStrategy(const HeaderStrategy *strategy)
{
    d->headerStrategy = strategy;
}

const HeaderStrategy *HeaderStyle::headerStrategy() const
{
    return d->headerStrategy;
}

void HeaderStyle::setVCardName(const QString &vCardName)
{
    d->vCardName = vCardName;
}

QString HeaderStyle::vCardName() const
{
    return d->vCardName;
}

// The HTML is kept exactly as passed and is not escaped here.
void HeaderStyle::setAttachmentHtml(const QString &html)
{
    d->attachmentHtml = html;
}

QString HeaderStyle::attachmentHtml() const
{
    return d->attachmentHtml;
}

void HeaderStyle::setNodeHelper(Arborel::NodeHelper *nodeHelper)
{
    d->nodeHelper = nodeHelper;
}

Arborel::NodeHelper *HeaderStyle::nodeHelper() const
{
    return d->nodeHelper;
}

// Not a guarded pointer: it does not turn null when the object is deleted, so a new one or null
// must be set by then.
void HeaderStyle::setSourceObject(QObject *sourceObject)
{
    d->sourceObject = sourceObject;
}

QObject *HeaderStyle::sourceObject() const
{
    return d->sourceObject;
}

void HeaderStyle::setMessageStatus(Olvenda::MessageStatus status)
{
    d->messageStatus = status;
}

Olvenda::MessageStatus HeaderStyle::messageStatus() const
{
    return d->messageStatus;
}

void HeaderStyle::setPrinting(bool printing)
{
    d->printing = printing;
}

bool HeaderStyle::isPrinting() const
{
    return d->printing;
}

void HeaderStyle::setTopLevel(bool topLevel)
{
    d->topLevel = topLevel;
}

bool HeaderStyle::isTopLevel() const
{
    return d->topLevel;
}

void HeaderStyle::setAllowAsync(bool allowAsync)
{
    d->allowAsync = allowAsync;
}

bool HeaderStyle::allowAsync() const
{
    return d->allowAsync;
}

void HeaderStyle::setReadOnlyMessage(bool readOnly)
{
    d->readOnlyMessage = readOnly;
}

bool HeaderStyle::readOnlyMessage() const
{
    return d->readOnlyMessage;
}

void HeaderStyle::setShowEmoticons(bool showEmoticons)
{
    d->showEmoticons = showEmoticons;
}

bool HeaderStyle::showEmoticons() const
{
    return d->showEmoticons;
}
