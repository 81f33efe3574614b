// The bar that offers to open the folder of files just saved. The saved file itself is never
// handed to the desktop from here: an attachment may be a program or a desktop entry.
#pragma once

#include "adlet/adlet_export.h"

#include "zuvowidgetsaddons/zuvomessagewidget.h"

#include <QList>
#include <QUrl>

#include <memory>

namespace Adlet
{
class OpenSavedFileFolderWidgetPrivate;

class ADLET_EXPORT OpenSavedFileFolderWidget : public ZuvoMessageWidget
{
    Q_OBJECT
public:
    enum FileType
    {
        File = 0,
        Attachment = 1,
        Mbox = 2,
        Pdf = 3,
    };
    Q_ENUM(FileType)

    explicit OpenSavedFileFolderWidget(QWidget *parent = nullptr);
    ~OpenSavedFileFolderWidget() override;

    // Replaces the files the bar speaks of and shows it.
    void setUrls(const QList<QUrl> &urls, FileType fileType);
    [[nodiscard]] QList<QUrl> urls() const;
    [[nodiscard]] FileType fileType() const;

public Q_SLOTS:
    // Hands the folder of the first file to the desktop.
    void slotOpenSavedFileFolder();

private:
    std::unique_ptr<OpenSavedFileFolderWidgetPrivate> const d;
};
}
