// Opens the themes dialog on the current choice of a bound combo box, and refills that
// combo box after OK.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QPushButton>

#include <memory>

namespace Rostrel
{
namespace Utils
{
class ThemeComboBox;
class ThemeConfigButtonPrivate;

class ROSTREL_EXPORT ThemeConfigButton : public QPushButton
{
    Q_OBJECT
public:
    ThemeConfigButton(QWidget *parent, const ThemeComboBox *themeComboBox = nullptr);
    ~ThemeConfigButton() override;

Q_SIGNALS:
    void configureDialogCompleted();

private:
    friend class ThemeConfigButtonPrivate;
    std::unique_ptr<ThemeConfigButtonPrivate> const d;
};
}
}
