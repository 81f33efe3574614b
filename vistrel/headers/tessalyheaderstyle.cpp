/*
 * Two header styles turn a message into HTML, each through a renderer it owns. The first fills a
 * settings record from the state kept by its HeaderStyle base; the second passes on a directory, a
 * main file and extra headers, which its setters have to store before format() is called. Both
 * answer a null message with an empty string and leave the renderer alone.
 */
#include "tessalyheaderstyle.h"

#include "tessalyheaderrenderer_p.h"

using namespace Vistrel;

class Vistrel::TessalyHeaderStylePrivate
{
public:
    // Kept with the style, not made per call, so one renderer serves successive format() calls.
    TessalyHeaderRenderer mRenderer;
};

class Vistrel::TessalyHeaderTestStylePrivate
{
public:
    QStringList mExtraDisplay;
    QString mAbsolutePath;
    QString mMainFilename;
    TessalyHeaderRenderer mRenderer;
};

TessalyHeaderStyle::TessalyHeaderStyle()
    : d(std::make_unique<TessalyHeaderStylePrivate>())
{ }

// Defaulted here because unique_ptr can only delete the private class where its definition is
// visible; the header just declares it.
TessalyHeaderStyle::~TessalyHeaderStyle() = default;

const char *TessalyHeaderStyle::name() const
{
    return "tessaly";
}

QString TessalyHeaderStyle::format(ZuvoMime::Message *message) const
{
    if (!message) {
        return QString();
    }
    TessalyHeaderRenderer::RenderSettings settings;
    settings.theme = theme();
    settings.isPrinting = isPrinting();
    settings.style = this;
    settings.message = message;
    settings.showEmoticons = showEmoticons();
    // The const of this method stops at the pointer d, so the renderer may still change its own
    // state.
    return d->mRenderer.toHtml(settings);
}

TessalyHeaderTestStyle::TessalyHeaderTestStyle()
    : d(std::make_unique<TessalyHeaderTestStylePrivate>())
{ }

TessalyHeaderTestStyle::~TessalyHeaderTestStyle() = default;

const char *TessalyHeaderTestStyle::name() const
{
    return "tessalytest";
}

QString TessalyHeaderTestStyle::format(ZuvoMime::Message *message) const
{
    if (!message) {
        return QString();
    }
    return d->mRenderer.toHtml(
        d->mExtraDisplay, d->mAbsolutePath, d->mMainFilename, this, message, isPrinting());
}

void TessalyHeaderTestStyle::setAbsolutePath(const QString &path)
{
    d->mAbsolutePath = path;
}

void TessalyHeaderTestStyle::setMainFilename(const QString &filename)
{
    d->mMainFilename = filename;
}

void TessalyHeaderTestStyle::setExtraDisplayHeaders(const QStringList &headers)
{
    d->mExtraDisplay = headers;
}
