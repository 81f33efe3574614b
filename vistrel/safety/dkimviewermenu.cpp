/*
 * Builds a menu whose actions are connected straight to this object's signals, so choosing an
 * entry emits the matching signal with no slot in between.
 */
#include "vistrel/safety/dkimviewermenu.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QMenu>

using namespace Vistrel;

DKIMViewerMenu::DKIMViewerMenu(QObject *parent)
    : QObject(parent)
    , mMenu(new QMenu)
{
    mMenu->setTitle(zuvoi18n("DKIM"));
    initialize();
}

DKIMViewerMenu::~DKIMViewerMenu()
{
    // The menu was created without a parent, so it is freed here.
    delete mMenu;
}

QMenu *DKIMViewerMenu::menu() const
{
    return mMenu;
}

void DKIMViewerMenu::setEnableUpdateDkimKeyMenu(bool enabled)
{
    // The action exists from construction on, because the constructor runs initialize().
    mUpdateDKIMKey->setEnabled(enabled);
}

void DKIMViewerMenu::initialize()
{
    mMenu->addAction(zuvoi18n("Recheck DKIM Signature"), this, &DKIMViewerMenu::recheckSignature);
    mUpdateDKIMKey
        = mMenu->addAction(zuvoi18n("Update DKIM key"), this, &DKIMViewerMenu::updateDkimKey);
    mMenu->addSeparator();
    mMenu->addAction(zuvoi18n("Rules..."), this, &DKIMViewerMenu::showDkimRules);
}
