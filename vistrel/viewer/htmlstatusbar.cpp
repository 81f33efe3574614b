/*
 * Draws a narrow label whose text, tooltip and two colours all follow from one value, mMode. The
 * setters change mMode and, unless told not to, call refresh, which looks up the texts and colours
 * and writes them into the label and its palette. A click changes nothing here: it only emits
 * clicked, and the listener has to set the new mode. The list of available modes is kept for
 * callers and has no effect on the look.
 */
#include "vistrel/viewer/htmlstatusbar.h"

#include "vistrel/support/vistrelsettings.h"

#include "medulo/core/medulosettings.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QMouseEvent>

using namespace Vistrel;

namespace
{
// One colour of the bar: its key in the reader settings and the colour that stands when the user
// keeps the default colours or has set none.
struct BarColour
{
    // Plain Latin-1 text, turned into a QString only when readBarColour looks it up.
    const char *key;
    QColor fallback;
};

struct BarColours
{
    BarColour foreground;
    BarColour background;
};

// The bar's colours for what it shows: an HTML body, or plain text and calendars.
const BarColours *barColours(Arborel::Util::HtmlMode mode)
{
    // Static, so the pointers handed out stay valid after the return and the callers own nothing.
    static const BarColours html { { "ColorbarForegroundHTML", QColor(Qt::white) },
        { "ColorbarBackgroundHTML", QColor(Qt::black) } };
    static const BarColours plain { { "ColorbarForegroundPlain", QColor(Qt::black) },
        { "ColorbarBackgroundPlain", QColor(0xc0, 0xc0, 0xc0) } };
    switch (mode) {
    case Arborel::Util::Html:
    case Arborel::Util::MultipartHtml:
        return &html;
    case Arborel::Util::Normal:
    case Arborel::Util::MultipartPlain:
    case Arborel::Util::MultipartIcal:
        return &plain;
    }
    // Reached only by a value outside the cases above. foregroundColor and backgroundColor test
    // for this null and then use black on white.
    return nullptr;
}

QColor readBarColour(const BarColour &colour)
{
    // The default-colours switch wins over stored keys: with it on, a stored
    // ColorbarBackgroundPlain is ignored and the plain bar stays at grey 0xc0, 0xc0, 0xc0.
    if (Medulo::MeduloSettings::self()->useDefaultColors()) {
        return colour.fallback;
    }
    return VistrelSettings::self()
        ->config()
        ->group(QStringLiteral("Reader"))
        .readEntry(QString::fromLatin1(colour.key), colour.fallback);
}
}

HtmlStatusBar::HtmlStatusBar(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Makes the label fill itself with the background brush that refresh() puts into the palette.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // mMode starts as Normal, so a new bar reads "No HTML Message" in the plain colours until a
    // setter is called.
    refresh();
}

HtmlStatusBar::~HtmlStatusBar() = default;

Arborel::Util::HtmlMode HtmlStatusBar::mode() const
{
    return mMode;
}

bool HtmlStatusBar::isHtml() const
{
    // Compares with Html alone: for MultipartHtml this is false, although the bar then has the
    // same colours and text as for Html.
    return mMode == Arborel::Util::Html;
}

bool HtmlStatusBar::isNormal() const
{
    // Likewise exact: MultipartPlain is not Normal.
    return mMode == Arborel::Util::Normal;
}

void HtmlStatusBar::setAvailableModes(const QList<Arborel::Util::HtmlMode> &availableModes)
{
    mAvailableModes = availableModes;
}

QList<Arborel::Util::HtmlMode> HtmlStatusBar::availableModes() const
{
    return mAvailableModes;
}

void HtmlStatusBar::setHtmlMode()
{
    if (mMode != Arborel::Util::Html) {
        mMode = Arborel::Util::Html;
        refresh();
    }
}

void HtmlStatusBar::setNormalMode()
{
    if (mMode != Arborel::Util::Normal) {
        mMode = Arborel::Util::Normal;
        refresh();
    }
}

void HtmlStatusBar::setMode(Arborel::Util::HtmlMode m, UpdateMode mode)
{
    // An unchanged mode returns before the refresh, even with Update. After a call with NoUpdate
    // the caller therefore needs refresh() itself; repeating setMode with the same mode does not
    // redraw the bar.
    if (m == mMode) {
        return;
    }
    mMode = m;
    if (mode == Update) {
        refresh();
    }
}

void HtmlStatusBar::refresh()
{
    // Works on a copy of the current palette, so the roles that are not set below keep their
    // colours.
    QPalette pal = palette();
    pal.setBrush(QPalette::All, backgroundRole(), QBrush(backgroundColor()));
    pal.setBrush(QPalette::All, foregroundRole(), QBrush(foregroundColor()));
    setPalette(pal);
    setText(message());
    setToolTip(modeToolTip());
}

void HtmlStatusBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    // Other buttons keep the label's normal handling.
    QLabel::mousePressEvent(event);
}

QString HtmlStatusBar::message() const
{
    switch (mMode) {
    case Arborel::Util::Html:
    case Arborel::Util::MultipartHtml:
        // The line breaks stack the letters, which keeps the bar one letter wide. They are part of
        // the translatable text, so a translation needs them as well.
        return zuvoi18nc(
            "'HTML Message' with html linebreaks between each letter and in bold text.",
            "<qt><b><br />H<br />T<br />M<br />L<br /> <br />M<br />e<br />s<br />s<br />a<br />"
            "g<br />e</b></qt>");
    case Arborel::Util::Normal:
        return zuvoi18nc("'No HTML Message' with html linebreaks between each letter.",
            "<qt><br />N<br />o<br /> <br />H<br />T<br />M<br />L<br /> <br />M<br />e<br />"
            "s<br />s<br />a<br />g<br />e</qt>");
    case Arborel::Util::MultipartPlain:
        return zuvoi18nc("'Plain Message' with html linebreaks between each letter.",
            "<qt><br />P<br />l<br />a<br />i<br />n<br /> <br />M<br />e<br />s<br />s<br />"
            "a<br />g<br />e<br /></qt>");
    case Arborel::Util::MultipartIcal:
        return zuvoi18nc("'Calendar Message' with html linebreaks between each letter.",
            "<qt><br />C<br />a<br />l<br />e<br />n<br />d<br />a<br />r<br /> <br />M<br />"
            "e<br />s<br />s<br />a<br />g<br />e<br /></qt>");
    }
    return {};
}

QString HtmlStatusBar::modeToolTip() const
{
    switch (mMode) {
    case Arborel::Util::Html:
    case Arborel::Util::MultipartHtml:
    case Arborel::Util::MultipartPlain:
    case Arborel::Util::MultipartIcal:
        return zuvoi18n("Click to toggle between HTML, plain text and calendar.");
    // Normal yields an empty string, which makes refresh() remove the tooltip left by an earlier
    // mode.
    case Arborel::Util::Normal:
        break;
    }
    return {};
}

QColor HtmlStatusBar::foregroundColor() const
{
    const BarColours *colours = barColours(mMode);
    return colours ? readBarColour(colours->foreground) : QColor(Qt::black);
}

QColor HtmlStatusBar::backgroundColor() const
{
    const BarColours *colours = barColours(mMode);
    return colours ? readBarColour(colours->background) : QColor(Qt::white);
}
