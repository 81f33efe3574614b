// The signature policy of one composer window: follows the identity chooser, swaps the
// signature when the identity changes, inserts it automatically by the composer settings and
// offers the user's commands to add it and to clean spaces.
#pragma once

#include "scrivel/scrivel_export.h"

#include "zuvoidentitymanagement/signature.h"

#include <QObject>

#include <memory>

namespace ZuvoIdentityManagementWidgets
{
class IdentityCombo;
}

namespace Scrivel
{
class RichTextComposerNg;
class SignatureControllerPrivate;

class SCRIVEL_EXPORT SignatureController : public QObject
{
    Q_OBJECT
public:
    explicit SignatureController(QObject *parent = nullptr);
    ~SignatureController() override;

    // Not owned; nothing happens while no editor is set.
    void setEditor(RichTextComposerNg *editor);
    // Not owned; takes the combo's current identity as the one whose signature is in the text.
    void setIdentityCombo(ZuvoIdentityManagementWidgets::IdentityCombo *combo);

    // Identity changes are not followed between suspend() and resume(); pair the calls.
    void suspend();
    void resume();

    // Inserts the signature by the automatic rules: only when the "signature" setting is
    // "auto", at the start or the end, with or without the separator.
    void applySignature(const ZuvoIdentityManagementCore::Signature &signature);

Q_SIGNALS:
    // An HTML signature is about to be inserted: the composer should switch to HTML.
    void enableHtml();
    // A signature was added at the start or the end of the text.
    void signatureAdded();

public Q_SLOTS:
    void appendSignature();
    void prependSignature();
    void insertSignatureAtCursor();
    void cleanSpace();

private:
    void slotIdentityChanged(uint uoid);
    void insertSignatureHelper(ZuvoIdentityManagementCore::Signature::Placement placement);

    std::unique_ptr<SignatureControllerPrivate> const d;
};
}
