// The name field and icon button of a saved filter; tells whether the name may be accepted.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QWidget>

#include <memory>

namespace Rostrel::Core
{
class FilterNameWidgetPrivate;

class ROSTREL_EXPORT FilterNameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FilterNameWidget(QWidget *parent = nullptr);
    ~FilterNameWidget() override;

    void setFilterName(const QString &str);
    // As typed, blanks at the ends included.
    [[nodiscard]] QString filterName() const;
    void setIconName(const QString &icon);
    [[nodiscard]] QString iconName() const;
    // Names refused, compared case-sensitively after trimming; takes effect at the next edit.
    void setExistingFilterNames(const QStringList &lst);

Q_SIGNALS:
    void updateOkButton(bool enabled);

private:
    std::unique_ptr<FilterNameWidgetPrivate> const d;
};
}
