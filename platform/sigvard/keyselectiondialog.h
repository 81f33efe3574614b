// Lets the user pick keys or certificates from the key ring, filtered by what they are used for.
#pragma once

#include "sigvard/sigvard_export.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <gpgme++/key.h>

#include <functional>
#include <memory>
#include <vector>

namespace Sigvard
{
class KeySelectionDialogPrivate;

class SIGVARD_EXPORT KeySelectionDialog : public QDialog
{
    Q_OBJECT
public:
    // Bits of the key usage: which keys are offered.
    enum KeyUsage : unsigned
    {
        PublicKeys = 0x1,
        SecretKeys = 0x2,
        EncryptionKeys = 0x4,
        SigningKeys = 0x8,
        ValidKeys = 0x10,
        TrustedKeys = 0x20,
        OpenPGPKeys = 0x100,
        SMIMEKeys = 0x200,
    };

    KeySelectionDialog(const QString &title, const QString &text, const QString &initialPattern,
        const std::vector<GpgME::Key> &preselected, unsigned keyUsage, bool extendedSelection,
        bool rememberChoice, QWidget *parent = nullptr, bool modal = true);
    ~KeySelectionDialog() override;

    // 1 when accepted. With a test hook set the hook answers instead of the user.
    int exec() override;

    [[nodiscard]] QString text() const;
    [[nodiscard]] QString initialPattern() const;
    [[nodiscard]] std::vector<GpgME::Key> preselectedKeys() const;
    [[nodiscard]] unsigned keyUsage() const;
    [[nodiscard]] bool extendedSelection() const;
    [[nodiscard]] bool offersRememberChoice() const;

    [[nodiscard]] std::vector<GpgME::Key> selectedKeys() const;
    // The first selected key's fingerprint; empty when nothing is selected.
    [[nodiscard]] QString fingerprint() const;
    [[nodiscard]] QStringList pgpKeyFingerprints() const;
    [[nodiscard]] QStringList smimeFingerprints() const;
    [[nodiscard]] bool rememberSelection() const;

    void setSelectedKeys(const std::vector<GpgME::Key> &keys);
    void setRememberSelection(bool remember);

    // The keys of the key ring that match a pattern and the key usage, as the dialog lists them.
    [[nodiscard]] std::vector<GpgME::Key> listKeys(const QString &pattern) const;

    // Called instead of running the dialog; it may choose keys through the setters and returns
    // the exec() code. An empty function restores the real dialog.
    using TestHook = std::function<int(KeySelectionDialog *dialog)>;
    static void setTestHook(const TestHook &hook);

private:
    void refill(const QString &pattern);
    std::unique_ptr<KeySelectionDialogPrivate> const d;
};
}
