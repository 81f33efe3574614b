/*
 * Answers a parse's questions about presentation by reading the viewer's controller at the moment
 * of each call, so a change there shows in the next answer without any update here. Key import and
 * the expand-quotes mark come from the global settings instead. In the other direction,
 * setHtmlMode keeps what was reported and passes it on to the colour bar. The controller pointer
 * is used unchecked, so it must be non-null.
 */
#include "vistrel/viewer/mailviewersource.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/render/webengineparthtmlwriter.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"
#include "vistrel/viewer/viewer_p.h"

using namespace Vistrel;

MailViewerSource::MailViewerSource(ViewerPrivate *viewer)
    : mViewer(viewer)
{ }

MailViewerSource::~MailViewerSource() = default;

void MailViewerSource::setHtmlMode(
    Arborel::Util::HtmlMode mode, const QList<Arborel::Util::HtmlMode> &availableModes)
{
    mShownMode = mode;
    mAvailableModes = availableModes;
    mViewer->mColorBar->setAvailableModes(availableModes);
    mViewer->mColorBar->setMode(mode, HtmlStatusBar::Update);
}

Arborel::Util::HtmlMode MailViewerSource::preferredMode() const
{
    // A format chosen for the message beats the global setting: Viewer::Text gives MultipartPlain
    // even when mHtmlMailGlobalSetting is true. UseGlobalSetting and Unknown leave the switch for
    // the fallback below.
    switch (mViewer->mDisplayFormatMessageOverwrite) {
    case Viewer::Text:
        return Arborel::Util::MultipartPlain;
    case Viewer::Html:
        return Arborel::Util::MultipartHtml;
    case Viewer::ICal:
        return Arborel::Util::MultipartIcal;
    case Viewer::UseGlobalSetting:
    case Viewer::Unknown:
        break;
    }
    // The fallback yields Html or Normal, never a Multipart value: UseGlobalSetting with the
    // global setting on gives Html, not MultipartHtml.
    return mViewer->mHtmlMailGlobalSetting ? Arborel::Util::Html : Arborel::Util::Normal;
}

bool MailViewerSource::decryptMessage() const
{
    return mViewer->decryptMessage();
}

QByteArray MailViewerSource::overrideCodecName() const
{
    return mViewer->effectiveCodecName();
}

bool MailViewerSource::autoImportKeys() const
{
    return VistrelSettings::self()->autoImportKeys();
}

QString MailViewerSource::createMessageHeader(ZuvoMime::Message *message)
{
    return mViewer->mPageWriter->writeMessageHeader(message, nullptr, false);
}

const AttachmentStrategy *MailViewerSource::attachmentStrategy() const
{
    return mViewer->mAttachmentStrategy;
}

HtmlWriter *MailViewerSource::htmlWriter() const
{
    return mViewer->mHtmlWriter;
}

CSSHelperBase *MailViewerSource::cssHelper() const
{
    return mViewer->cssHelper();
}

bool MailViewerSource::htmlLoadExternal() const
{
    return mViewer->effectiveLoadExternal();
}

bool MailViewerSource::showSignatureDetails() const
{
    return mViewer->mShowSignatureDetails;
}

bool MailViewerSource::showEncryptionDetails() const
{
    return mViewer->mShowEncryptionDetails;
}

bool MailViewerSource::showEmoticons() const
{
    return mViewer->mShowEmoticons;
}

bool MailViewerSource::showExpandQuotesMark() const
{
    return VistrelSettings::self()->showExpandQuotesMark();
}

bool MailViewerSource::isPrinting() const
{
    return mViewer->mPrinting;
}

int MailViewerSource::levelQuote() const
{
    return mViewer->mLevelQuote;
}

// Normal, with an empty list from availableModes, until setHtmlMode is first called; afterwards
// both keep the last report until the next one.
Arborel::Util::HtmlMode MailViewerSource::shownMode() const
{
    return mShownMode;
}

QList<Arborel::Util::HtmlMode> MailViewerSource::availableModes() const
{
    return mAvailableModes;
}
