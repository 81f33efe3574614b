// Lets the user approve or change the encryption keys of each recipient and of the sender before
// a message is encrypted.
#pragma once

#include "sigvard/enum.h"
#include "sigvard/sigvard_export.h"

#include <QDialog>
#include <QString>

#include <gpgme++/key.h>

#include <functional>
#include <memory>
#include <vector>

namespace Sigvard
{
class KeyApprovalDialogPrivate;

class SIGVARD_EXPORT KeyApprovalDialog : public QDialog
{
    Q_OBJECT
public:
    struct SIGVARD_EXPORT Item
    {
        Item() = default;
        Item(const QString &address, const std::vector<GpgME::Key> &keys,
            EncryptionPreference pref = EncryptionPrefUnset)
            : address(address)
            , keys(keys)
            , pref(pref)
        { }
        QString address;
        std::vector<GpgME::Key> keys;
        EncryptionPreference pref = EncryptionPrefUnset;
    };

    KeyApprovalDialog(const std::vector<Item> &items, const std::vector<GpgME::Key> &senderKeys,
        QWidget *parent = nullptr);
    ~KeyApprovalDialog() override;

    // 0 when rejected. With a test hook set the hook answers instead of the user.
    int exec() override;

    [[nodiscard]] std::vector<Item> items() const;
    [[nodiscard]] std::vector<GpgME::Key> senderKeys() const;
    [[nodiscard]] bool preferencesChanged() const;

    // What the user changed; used by the dialog itself and by scripted answers.
    void setItems(const std::vector<Item> &items);
    void setSenderKeys(const std::vector<GpgME::Key> &keys);
    void setPreferencesChanged(bool changed);

    // Called instead of running the dialog; it may change the dialog through the setters and
    // returns the exec() code. An empty function restores the real dialog.
    using TestHook = std::function<int(KeyApprovalDialog *dialog)>;
    static void setTestHook(const TestHook &hook);

private:
    std::unique_ptr<KeyApprovalDialogPrivate> const d;
};
}
