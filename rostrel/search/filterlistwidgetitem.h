// One saved filter in the configure list: its name shown, its identifier and icon name kept.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QListWidgetItem>

namespace Rostrel::Core
{
class ROSTREL_EXPORT FilterListWidgetItem : public QListWidgetItem
{
public:
    explicit FilterListWidgetItem(QListWidget *parent = nullptr);
    ~FilterListWidgetItem() override;

    [[nodiscard]] QString identifier() const;
    void setIdentifier(const QString &newIdentifier);
    [[nodiscard]] QString iconName() const;
    void setIconName(const QString &newIconName);

private:
    QString mIdentifier;
    QString mIconName;
};
}
