/*
 * Connects the identity chooser to the signature text in the editor. An identity change first
 * tries to swap the old signature for the new one, and falls back to the automatic insertion only
 * when the old identity had none. The user's commands go through one helper that inserts the
 * signature of the combo's current identity whatever the automatic setting says. Combo and editor
 * are held by guarded pointers, which turn null when the objects are destroyed, so they are tested
 * before use.
 */
#include "signaturecontroller.h"

#include "richtextcomposerng.h"
#include "richtextcomposersignatures.h"

#include "scrivel/assembly/scrivelsettings.h"

#include "zuvoidentitymanagement/identitycombo.h"
#include "zuvoidentitymanagement/identitymanager.h"

#include <QPointer>

using namespace Scrivel;
using ZuvoIdentityManagementCore::Signature;

class Scrivel::SignatureControllerPrivate
{
public:
    // The identity whose signature is taken to be in the text; it is needed to find the old
    // signature once the combo has already moved on.
    uint currentIdentityId = 0;
    QPointer<ZuvoIdentityManagementWidgets::IdentityCombo> identityCombo;
    QPointer<RichTextComposerNg> editor;

    // Shared by automatic insertion and the user's commands. A swap does not use these flags,
    // since the surroundings of the old signature stay.
    Signature::AddedText flags() const
    {
        Signature::AddedText flags = Signature::AddNewLines;
        if (ScrivelSettings::self()->dashDashSignature()) {
            flags |= Signature::AddSeparator;
        }
        return flags;
    }
};

SignatureController::SignatureController(QObject *parent)
    : QObject(parent)
    , d(new SignatureControllerPrivate)
{ }

SignatureController::~SignatureController() = default;

void SignatureController::setEditor(RichTextComposerNg *editor)
{
    d->editor = editor;
}

void SignatureController::setIdentityCombo(ZuvoIdentityManagementWidgets::IdentityCombo *combo)
{
    d->identityCombo = combo;
    if (!combo) {
        return;
    }
    d->currentIdentityId = combo->currentIdentity();
    resume();
}

void SignatureController::suspend()
{
    if (d->identityCombo) {
        disconnect(d->identityCombo, &ZuvoIdentityManagementWidgets::IdentityCombo::identityChanged,
            this, &SignatureController::slotIdentityChanged);
    }
}

void SignatureController::resume()
{
    if (d->identityCombo) {
        // Each call adds a connection, so a second resume() without suspend() would run the slot
        // twice per change.
        connect(d->identityCombo, &ZuvoIdentityManagementWidgets::IdentityCombo::identityChanged,
            this, &SignatureController::slotIdentityChanged);
    }
}

void SignatureController::slotIdentityChanged(uint uoid)
{
    if (!d->identityCombo) {
        return;
    }
    const auto *manager = d->identityCombo->identityManager();
    if (!manager) {
        return;
    }
    const auto &identity = manager->identityForUoid(uoid);
    // Leaving here keeps the remembered identity, so the next valid change still looks for the
    // signature that is in the text.
    if (identity.isNull() || !d->editor) {
        return;
    }
    const Signature oldSignature = ZuvoIdentityManagementCore::signatureOf(
        manager->identityForUoidOrDefault(d->currentIdentityId));
    const Signature newSignature = ZuvoIdentityManagementCore::signatureOf(identity);
    const bool replaced
        = d->editor->composerSignature()->replaceSignature(oldSignature, newSignature);
    // A failed swap with a non-empty old signature means that its block was not found, for example
    // because the user deleted it, or that both signatures are equal. Nothing is inserted then,
    // but the new identity is still remembered.
    if (!replaced && oldSignature.rawText().isEmpty()) {
        applySignature(newSignature);
    }
    d->currentIdentityId = uoid;
}

void SignatureController::applySignature(const Signature &signature)
{
    if (!d->editor) {
        return;
    }
    if (ScrivelSettings::self()->autoTextSignature() != QLatin1String("auto")) {
        return;
    }
    const auto placement
        = ScrivelSettings::self()->prependSignature() ? Signature::Start : Signature::End;
    d->editor->insertSignature(signature, placement, d->flags());
}

void SignatureController::insertSignatureHelper(Signature::Placement placement)
{
    if (!d->identityCombo || !d->editor || !d->identityCombo->identityManager()) {
        return;
    }
    const Signature signature = ZuvoIdentityManagementCore::signatureOf(
        d->identityCombo->identityManager()->identityForUoidOrDefault(
            d->identityCombo->currentIdentity()));
    // Emitted before the insertion, so that directly connected slots have switched the editor by
    // the time the signature goes in.
    if (signature.isInlinedHtml() && signature.type() == Signature::Inlined) {
        Q_EMIT enableHtml();
    }
    d->editor->insertSignature(signature, placement, d->flags());
    if (placement == Signature::Start || placement == Signature::End) {
        Q_EMIT signatureAdded();
    }
}

void SignatureController::appendSignature()
{
    insertSignatureHelper(Signature::End);
}

void SignatureController::prependSignature()
{
    insertSignatureHelper(Signature::Start);
}

void SignatureController::insertSignatureAtCursor()
{
    insertSignatureHelper(Signature::AtCursor);
}

void SignatureController::cleanSpace()
{
    if (!d->identityCombo || !d->editor || !d->identityCombo->identityManager()) {
        return;
    }
    const Signature signature = ZuvoIdentityManagementCore::signatureOf(
        d->identityCombo->identityManager()->identityForUoidOrDefault(
            d->identityCombo->currentIdentity()));
    // The signature is passed along so that its own spacing is spared.
    d->editor->composerSignature()->cleanWhitespace(signature);
}
