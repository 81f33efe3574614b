/*
 * Builds a message bar that starts hidden and appears when setUrls() gives it files: that call
 * keeps the list, picks the text for the file type and shows the bar. Triggering the action leads
 * to slotOpenSavedFileFolder(), which derives the folder from the kept list, opens it and hides
 * the bar again.
 */
#include "adlet/opensavedfilefolderwidget.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>

using namespace Adlet;

class Adlet::OpenSavedFileFolderWidgetPrivate
{
public:
    QList<QUrl> urls;
    OpenSavedFileFolderWidget::FileType fileType = OpenSavedFileFolderWidget::File;
    QAction *openFolder = nullptr;
};

OpenSavedFileFolderWidget::OpenSavedFileFolderWidget(QWidget *parent)
    : ZuvoMessageWidget(parent)
    , d(std::make_unique<OpenSavedFileFolderWidgetPrivate>())
{
    setVisible(false);
    setCloseButtonVisible(true);
    setMessageType(Positive);
    setWordWrap(true);
    d->openFolder
        = new QAction(zuvoi18nc("@action", "Open folder where attachment was saved"), this);
    connect(d->openFolder, &QAction::triggered, this,
        &OpenSavedFileFolderWidget::slotOpenSavedFileFolder);
    addAction(d->openFolder);
}

OpenSavedFileFolderWidget::~OpenSavedFileFolderWidget() = default;

void OpenSavedFileFolderWidget::setUrls(const QList<QUrl> &urls, FileType fileType)
{
    d->urls = urls;
    d->fileType = fileType;
    QString text;
    switch (fileType) {
    case Attachment:
        text = zuvoi18np(
            "Attachment saved successfully.", "Attachments saved successfully.", urls.size());
        break;
    case Mbox:
        text = zuvoi18n("Message saved successfully.");
        break;
    case Pdf:
        text = zuvoi18n("PDF file generated successfully.");
        break;
    // Shares its branch with default, so a value outside the enum gets the general text.
    case File:
    default:
        text = zuvoi18np("File saved successfully.", "Files saved successfully.", urls.size());
        break;
    }
    setText(text);
    animatedShow();
}

QList<QUrl> OpenSavedFileFolderWidget::urls() const
{
    return d->urls;
}

OpenSavedFileFolderWidget::FileType OpenSavedFileFolderWidget::fileType() const
{
    return d->fileType;
}

void OpenSavedFileFolderWidget::slotOpenSavedFileFolder()
{
    // The slot is public and may run before setUrls(), while constFirst() needs a list that is not
    // empty.
    if (d->urls.isEmpty()) {
        return;
    }
    const QUrl first = d->urls.constFirst();
    // A local /tmp/a/b.pdf gives /tmp/a, and QFileInfo makes a relative path absolute. A remote
    // URL loses the file name first and then the slash left behind, so the path /a/b.pdf becomes
    // /a.
    const QUrl folder = first.isLocalFile()
        ? QUrl::fromLocalFile(QFileInfo(first.toLocalFile()).absolutePath())
        : first.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
    QDesktopServices::openUrl(folder);
    animatedHide();
}
