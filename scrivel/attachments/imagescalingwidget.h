// The settings page of the automatic image resizing: edits the "AutoResizeImage" group of the
// composer settings in memory; writing the file is the business of whoever saves the settings.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QWidget>

#include <memory>

namespace Scrivel
{
class ImageScalingWidgetPrivate;

class SCRIVEL_EXPORT ImageScalingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImageScalingWidget(QWidget *parent = nullptr);
    ~ImageScalingWidget() override;

    void loadConfig();
    // Validates the chosen bounds first; false (with an error box) stores nothing. A control the
    // user left as it was loaded stores the value it was loaded from.
    bool writeConfig();
    void resetToDefault();

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void slotComboboxChanged(int index);
    void slotSourceFilterClicked(int id);
    void slotRecipientFilterClicked(int id);
    void slotHelpLinkClicked();

private:
    std::unique_ptr<ImageScalingWidgetPrivate> const d;
};
}
