/*
 * Shows one row per recipient with its keys and a box for the encryption preference, and hands the
 * outcome back through getters once exec() returns. Each box writes its choice straight into the
 * private state, so there is no collecting step on OK, and the choices remain there after Cancel:
 * callers must look at the exec() code first. A process-wide test hook can take the place of the
 * user and answer through the setters.
 */
#include "sigvard/keyapprovaldialog.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Sigvard
{
namespace
{
// A function-local static is created on first use, which avoids depending on the initialisation
// order of globals.
KeyApprovalDialog::TestHook &testHook()
{
    static KeyApprovalDialog::TestHook hook;
    return hook;
}

QString describeKeys(const std::vector<GpgME::Key> &keys)
{
    QStringList out;
    for (const GpgME::Key &key : keys) {
        // A key without user IDs, or with a null ID, is still listed, by its short key ID after an
        // empty name.
        const char *uid = key.numUserIDs() ? key.userID(0).id() : nullptr;
        out << QStringLiteral("%1 (0x%2)")
                   .arg(QString::fromUtf8(uid ? uid : ""), QString::fromLatin1(key.shortKeyID()));
    }
    return out.isEmpty() ? zuvoi18n("no key") : out.join(QStringLiteral(", "));
}
}

class KeyApprovalDialogPrivate
{
public:
    std::vector<KeyApprovalDialog::Item> items;
    std::vector<GpgME::Key> senderKeys;
    bool preferencesChanged = false;
    // Not owned: Qt deletes the boxes along with the tree.
    std::vector<QComboBox *> prefBoxes;
};

KeyApprovalDialog::KeyApprovalDialog(
    const std::vector<Item> &items, const std::vector<GpgME::Key> &senderKeys, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<KeyApprovalDialogPrivate>())
{
    d->items = items;
    d->senderKeys = senderKeys;
    setWindowTitle(zuvoi18n("Encryption Key Approval"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(zuvoi18n("Your keys: %1").arg(describeKeys(senderKeys)), this));
    auto *tree = new QTreeWidget(this);
    tree->setHeaderLabels({ zuvoi18n("Recipient"), zuvoi18n("Keys"), zuvoi18n("Encryption") });
    const QList<QPair<QString, EncryptionPreference>> prefs = {
        { zuvoi18n("<none>"), EncryptionPrefUnset },
        { zuvoi18n("Never Encrypt with This Key"), EncryptionPrefNever },
        { zuvoi18n("Always Encrypt with This Key"), EncryptionPrefAlways },
        { zuvoi18n("Encrypt Whenever Encryption is Possible"), EncryptionPrefIfPossible },
        { zuvoi18n("Always Ask"), EncryptionPrefAsk },
        { zuvoi18n("Ask Whenever Encryption is Possible"), EncryptionPrefAskIfPossible },
    };
    for (size_t i = 0; i < d->items.size(); ++i) {
        // Only two of the three columns get text; the third is covered by the box set below.
        auto *row
            = new QTreeWidgetItem(tree, { d->items[i].address, describeKeys(d->items[i].keys) });
        auto *box = new QComboBox(tree);
        for (const auto &p : prefs) {
            // The enum value travels as item data, so entries can be reordered or translated
            // without changing what is stored.
            box->addItem(p.first, int(p.second));
        }
        // Done before connecting, so that showing the initial preference does not count as a
        // change. A preference missing from the list gives index -1, which leaves the box without
        // a selection.
        box->setCurrentIndex(box->findData(int(d->items[i].pref)));
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, i] {
            d->items[i].pref = EncryptionPreference(box->currentData().toInt());
            // Never reset here, so going back to the original choice still counts as a change.
            d->preferencesChanged = true;
        });
        tree->setItemWidget(row, 2, box);
        d->prefBoxes.push_back(box);
    }
    layout->addWidget(tree);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

KeyApprovalDialog::~KeyApprovalDialog() = default;

int KeyApprovalDialog::exec()
{
    if (testHook()) {
        const int code = testHook()(this);
        // Keeps result() in line with the returned code. The dialog is neither shown nor finished,
        // so accepted() and rejected() are not emitted on this path.
        setResult(code);
        return code;
    }
    return QDialog::exec();
}

std::vector<KeyApprovalDialog::Item> KeyApprovalDialog::items() const
{
    return d->items;
}

std::vector<GpgME::Key> KeyApprovalDialog::senderKeys() const
{
    return d->senderKeys;
}

bool KeyApprovalDialog::preferencesChanged() const
{
    return d->preferencesChanged;
}

void KeyApprovalDialog::setItems(const std::vector<Item> &items)
{
    // Replaces the stored data only; the rows built by the constructor keep showing the old items.
    d->items = items;
}

void KeyApprovalDialog::setSenderKeys(const std::vector<GpgME::Key> &keys)
{
    d->senderKeys = keys;
}

void KeyApprovalDialog::setPreferencesChanged(bool changed)
{
    d->preferencesChanged = changed;
}

void KeyApprovalDialog::setTestHook(const TestHook &hook)
{
    testHook() = hook;
}
}
