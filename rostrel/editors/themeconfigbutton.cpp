/*
 * Runs the theme configuration dialog when the button is pressed and signals when it was accepted.
 * The dialog starts on the id selected in the bound combo box, or on an empty id without one.
 * Acceptance emits configureDialogCompleted(), which the constructor connects to the combo box's
 * reload.
 */
#include "themeconfigbutton.h"

#include "configurethemesdialog.h"
#include "rostrel/model/manager.h"
#include "themecombobox.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QPointer>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace Rostrel::Utils
{
class ThemeConfigButtonPrivate
{
public:
    ThemeConfigButtonPrivate(ThemeConfigButton *qq, const ThemeComboBox *comboBox)
        : q(qq)
        , mThemeComboBox(comboBox)
    { }

    void slotConfigureThemes();

    ThemeConfigButton *const q;
    // Not owned and not cleared on deletion, so the box must exist whenever the button is pressed.
    const ThemeComboBox *const mThemeComboBox;
};
}

void ThemeConfigButtonPrivate::slotConfigureThemes()
{
    const QString currentThemeID = mThemeComboBox ? mThemeComboBox->currentTheme() : QString();
    QPointer<ConfigureThemesDialog> dialog(new ConfigureThemesDialog(q->window()));
    dialog->selectTheme(currentThemeID);
    // exec() runs a nested event loop in which the button, and this object with it, can be
    // deleted. The guard is a local that turns null then, so q is not touched.
    QPointer<ThemeConfigButton> guard(q);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted && guard) {
        Q_EMIT q->configureDialogCompleted();
    }
}

ThemeConfigButton::ThemeConfigButton(QWidget *parent, const ThemeComboBox *themeComboBox)
    : QPushButton(zuvoi18nc("@action:button", "Configure..."), parent)
    , d(std::make_unique<ThemeConfigButtonPrivate>(this, themeComboBox))
{
    setEnabled(Manager::instance() != nullptr);
    connect(this, &QPushButton::pressed, this, [this]() { d->slotConfigureThemes(); });
    if (themeComboBox) {
        // With the box as context, the connection ends when the box is deleted.
        connect(this, &ThemeConfigButton::configureDialogCompleted, themeComboBox,
            [box = const_cast<ThemeComboBox *>(themeComboBox)]() { box->slotLoadThemes(); });
    }
}

ThemeConfigButton::~ThemeConfigButton() = default;
