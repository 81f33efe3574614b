/*
 * List entries that each hold one theme in a unique_ptr until takeTheme gives it away.
 */
#include "themelistwidget.h"

#include "rostrel/model/theme.h"

using namespace Rostrel::Utils;

ThemeListWidget::ThemeListWidget(QWidget *parent)
    : QListWidget(parent)
{ }

QSize ThemeListWidget::sizeHint() const
{
    return { 450, 128 };
}

// The name is read from set at once, so it must not be null.
ThemeListWidgetItem::ThemeListWidgetItem(QListWidget *parent, Core::Theme *set)
    : QListWidgetItem(set->name(), parent)
    , mTheme(set)
{ }

ThemeListWidgetItem::~ThemeListWidgetItem() = default;

Rostrel::Core::Theme *ThemeListWidgetItem::theme() const
{
    return mTheme.get();
}

Rostrel::Core::Theme *ThemeListWidgetItem::takeTheme()
{
    return mTheme.release();
}
