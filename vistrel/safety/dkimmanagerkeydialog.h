// The DKIM key list with OK (save) and Cancel (drop the changes).
#pragma once

#include "vistrel/vistrel_export.h"

#include <QDialog>

namespace Vistrel
{
class DKIMManagerKeyWidget;

class VISTREL_EXPORT DKIMManagerKeyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DKIMManagerKeyDialog(QWidget *parent = nullptr);
    ~DKIMManagerKeyDialog() override;

private:
    void slotAccept();
    void readConfig();
    void writeConfig();
    DKIMManagerKeyWidget *const mManagerWidget;
};
}
