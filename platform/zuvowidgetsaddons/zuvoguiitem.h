// The text, icon and help of a button, so that the same choice looks the same in every dialog.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QIcon>
#include <QString>

#include <memory>

class QPushButton;
class ZuvoGuiItemPrivate;

class ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem
{
public:
    ZuvoGuiItem();
    explicit ZuvoGuiItem(const QString &text, const QString &iconName = {},
        const QString &toolTip = {}, const QString &whatsThis = {});
    ZuvoGuiItem(const ZuvoGuiItem &other);
    ZuvoGuiItem &operator=(const ZuvoGuiItem &other);
    ~ZuvoGuiItem();

    [[nodiscard]] QString text() const;
    // The text without the accelerator marker.
    [[nodiscard]] QString plainText() const;
    void setText(const QString &text);
    [[nodiscard]] QString iconName() const;
    void setIconName(const QString &iconName);
    [[nodiscard]] QIcon icon() const;
    [[nodiscard]] bool hasIcon() const;
    [[nodiscard]] QString toolTip() const;
    void setToolTip(const QString &toolTip);
    [[nodiscard]] QString whatsThis() const;
    void setWhatsThis(const QString &whatsThis);
    [[nodiscard]] bool isEnabled() const;
    void setEnabled(bool enabled);

    // Gives the button the item's text, icon and help.
    static void assign(QPushButton *button, const ZuvoGuiItem &item);

private:
    std::unique_ptr<ZuvoGuiItemPrivate> const d;
};
