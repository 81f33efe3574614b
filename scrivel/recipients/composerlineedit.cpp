/*
 * Applies the composer settings once, at construction, and afterwards only decides which key
 * presses leave the field as signals.
 */
#include "composerlineedit.h"

#include "scrivel/assembly/scrivelsettings.h"

#include <QKeyEvent>
#include <QListWidget>

using namespace Scrivel;

ComposerLineEdit::ComposerLineEdit(bool useCompletion, QWidget *parent)
    : Commora::AddresseeLineEdit(parent, useCompletion)
{
    ScrivelSettings *settings = ScrivelSettings::self();
    setShowRecentAddresses(ScrivelSettings::showRecentAddressesInComposer());
    setRecentAddressConfig(settings->config());
    loadContacts();
    setEnableFendrelSearch(ScrivelSettings::showFendrelSearchInComposer());
}

ComposerLineEdit::~ComposerLineEdit() = default;

void ComposerLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the completion box open, Return belongs to the completion, so no move is requested.
        // The base class handles the key in both cases.
        if (!completionBox(true)->isVisible()) {
            Q_EMIT focusDown();
        }
        Commora::AddresseeLineEdit::keyPressEvent(event);
        return;
    // Up and Down return without reaching the base class.
    case Qt::Key_Down:
        Q_EMIT focusDown();
        return;
    case Qt::Key_Up:
        Q_EMIT focusUp();
        return;
    default:
        Commora::AddresseeLineEdit::keyPressEvent(event);
    }
}
