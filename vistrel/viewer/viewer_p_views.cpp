// Windows and files the viewer makes from the page it shows: the message source, the page
// inspector; and the redraws that follow settings and fonts.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/render/csshelper.h"
#include "vistrel/safety/dkimwidgetinfo.h"
#include "vistrel/viewer/mailsourceprismar.h"
#include "vistrel/viewer/mailsourcetext.h"
#include "vistrel/viewer/mailwebengineview.h"

#include "prismar/developertooldialog.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"

#include <QWebEnginePage>

using namespace Vistrel;

void ViewerPrivate::showMessageSource()
{
    if (!mMessage) {
        return;
    }
    // A window of its own without a parent, so that it can sit beside the main window; it goes
    // when the reader closes it, or with the viewer.
    auto source = new MailSourcePrismar;
    mSourceViewers.removeAll(nullptr);
    mSourceViewers.append(source);
    source->setWindowTitle(zuvoi18n("Message as Plain Text"));
    source->setRawSource(MailSourceText::decode(mMessage->encodedContent()));
    source->setDisplayedSource(mViewer->page());
    if (mUseFixedFont) {
        source->setFixedFont();
    }
    source->show();
}

void ViewerPrivate::showDevelopmentTools()
{
    if (!mDeveloperToolDialog) {
        mDeveloperToolDialog = new Prismar::DeveloperToolDialog(nullptr);
        mViewer->page()->setDevToolsPage(mDeveloperToolDialog->enginePage());
        mViewer->page()->triggerAction(QWebEnginePage::InspectElement);
        connect(mDeveloperToolDialog.data(), &QDialog::rejected, mDeveloperToolDialog.data(),
            &QObject::deleteLater);
    }
    mDeveloperToolDialog->show();
    mDeveloperToolDialog->raise();
    mDeveloperToolDialog->activateWindow();
}

void ViewerPrivate::slotSettingsChanged()
{
    renderNow();
}

void ViewerPrivate::slotGeneralFontChanged()
{
    recreateCssHelper();
    if (mMessage) {
        update(Arborel::UpdateMode::Delayed);
    }
}

void ViewerPrivate::slotApplicationPaletteChanged()
{
    readAttachmentColors();
    // A new helper reads the palette's colours as it is made.
    recreateCssHelper();
    mDkimWidgetInfo->updatePalette();
}
