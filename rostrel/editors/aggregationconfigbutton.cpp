/*
 * Links a button press to a modal dialog and the dialog's outcome to a signal. The press handler
 * reads the combo box, preselects that set, waits in exec() and emits configureDialogCompleted()
 * only on acceptance; the constructor connects that signal to the refill of the box.
 */
#include "aggregationconfigbutton.h"

#include "aggregationcombobox.h"
#include "configureaggregationsdialog.h"
#include "rostrel/model/manager.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QPointer>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace Rostrel::Utils
{
class AggregationConfigButtonPrivate
{
public:
    AggregationConfigButtonPrivate(AggregationConfigButton *qq, const AggregationComboBox *comboBox)
        : q(qq)
        , mAggregationComboBox(comboBox)
    { }

    void slotConfigureAggregations();

    AggregationConfigButton *const q;
    // May be null and is not owned; a bound box has to stay alive while the button can be pressed.
    const AggregationComboBox *const mAggregationComboBox;
};
}

void AggregationConfigButtonPrivate::slotConfigureAggregations()
{
    const QString currentAggregationID
        = mAggregationComboBox ? mAggregationComboBox->currentAggregation() : QString();
    QPointer<ConfigureAggregationsDialog> dialog(new ConfigureAggregationsDialog(q->window()));
    dialog->selectAggregation(currentAggregationID);
    // exec() runs its own event loop, in which the button may be destroyed; without the guard the
    // emit would use a dangling `q`.
    QPointer<AggregationConfigButton> guard(q);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted && guard) {
        Q_EMIT q->configureDialogCompleted();
    }
}

AggregationConfigButton::AggregationConfigButton(
    QWidget *parent, const AggregationComboBox *aggregationComboBox)
    : QPushButton(zuvoi18nc("@action:button", "Configure..."), parent)
    , d(std::make_unique<AggregationConfigButtonPrivate>(this, aggregationComboBox))
{
    setEnabled(Manager::instance() != nullptr);
    connect(this, &QPushButton::pressed, this, [this]() { d->slotConfigureAggregations(); });
    if (aggregationComboBox) {
        // With the box as context object the connection ends when the box is destroyed. The
        // const_cast is needed because refilling changes the box.
        connect(this, &AggregationConfigButton::configureDialogCompleted, aggregationComboBox,
            [box = const_cast<AggregationComboBox *>(aggregationComboBox)]() {
                box->slotLoadAggregations();
            });
    }
}

AggregationConfigButton::~AggregationConfigButton() = default;
