// The "DKIM" submenu the viewer offers for the message on screen. Its entries only emit signals;
// the viewer does the work.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

class QAction;
class QMenu;

namespace Vistrel
{
class VISTREL_EXPORT DKIMViewerMenu : public QObject
{
    Q_OBJECT
public:
    explicit DKIMViewerMenu(QObject *parent = nullptr);
    ~DKIMViewerMenu() override;

    // Owned by this object: a caller may insert it into its menus but must not keep it longer.
    [[nodiscard]] QMenu *menu() const;
    void setEnableUpdateDkimKeyMenu(bool enabled);

Q_SIGNALS:
    void recheckSignature();
    void updateDkimKey();
    void showDkimRules();

private:
    void initialize();
    QMenu *const mMenu;
    QAction *mUpdateDKIMKey = nullptr;
};
}
