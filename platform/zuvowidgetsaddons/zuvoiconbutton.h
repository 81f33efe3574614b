// A push button that shows a chosen theme icon; clicking it lets the user choose another.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QPushButton>

#include <memory>

class ZuvoIconButtonPrivate;

class ZUVOWIDGETSADDONS_EXPORT ZuvoIconButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZuvoIconButton(QWidget *parent = nullptr);
    ~ZuvoIconButton() override;

    void setIconSize(int size);
    [[nodiscard]] int iconSize() const;
    // The theme icon name; empty when none is chosen.
    [[nodiscard]] QString icon() const;

public Q_SLOTS:
    void setIcon(const QString &iconName);
    void resetIcon();

Q_SIGNALS:
    void iconChanged(const QString &iconName);

private:
    std::unique_ptr<ZuvoIconButtonPrivate> const d;
};
