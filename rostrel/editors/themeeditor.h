// The editor pane of one theme: the general page, the appearance page with the content item
// sources and the live preview, and the advanced page with the header policy and icon size.
#pragma once

#include "optionseteditor.h"
#include "rostrel/rostrel_export.h"

class QComboBox;
class QSpinBox;

namespace Rostrel
{
namespace Core
{
class Theme;
}
namespace Utils
{
class ThemePreviewWidget;

class ROSTREL_EXPORT ThemeEditor : public OptionSetEditor
{
    Q_OBJECT
public:
    explicit ThemeEditor(QWidget *parent);
    ~ThemeEditor() override;

    // Shows the theme (not owned) and edits it in place, or disables the editor for null.
    void showTheme(Core::Theme *theme);
    [[nodiscard]] Core::Theme *shownTheme() const;
    // Writes name, description, header policy and icon size; a read-only theme keeps its own.
    void storeFields();
    void setReadOnly(bool readOnly);

Q_SIGNALS:
    void themeNameChanged();

protected Q_SLOTS:
    void slotNameEditTextEdited(const QString &newName) override;

private Q_SLOTS:
    void slotIconSizeSpinBoxValueChanged(int val);

private:
    void updateIconSizeAffixes(int value);

    Core::Theme *mEditedTheme = nullptr;
    ThemePreviewWidget *mPreviewPane = nullptr;
    QComboBox *mHeaderPolicyBox = nullptr;
    QSpinBox *mIconSizeBox = nullptr;
};
}
}
