/*
 * Builds the key picker, fills its tree from the key ring and turns the user's choice into keys
 * and fingerprints. exec() calls refill(), which gets the keys from listKeys() and keeps them in
 * the order of the tree rows; OK maps the marked rows back to those keys, and the result getters
 * read the stored selection. A process-wide test hook, when set, takes the place of the
 * interactive run and answers through the setters.
 */
#include "sigvard/keyselectiondialog.h"

#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Sigvard
{
namespace
{
// The static is built on first use, so a hook can be set regardless of static initialisation
// order. One hook serves all dialogs of the process.
KeySelectionDialog::TestHook &testHook()
{
    static KeySelectionDialog::TestHook hook;
    return hook;
}

// The usage bits add up as demands: 0x14 wants a key that can encrypt and is also still valid. The
// protocol bits are dealt with in listKeys().
bool keyFits(const GpgME::Key &key, unsigned usage)
{
    if (key.isNull()) {
        return false;
    }
    if ((usage & KeySelectionDialog::EncryptionKeys) && !key.canEncrypt()) {
        return false;
    }
    if ((usage & KeySelectionDialog::SigningKeys) && !key.canSign()) {
        return false;
    }
    if ((usage & KeySelectionDialog::SecretKeys) && !key.hasSecret()) {
        return false;
    }
    // ValidKeys and TrustedKeys have the same effect here: either bit drops keys that are revoked,
    // expired, disabled or invalid.
    if ((usage & (KeySelectionDialog::ValidKeys | KeySelectionDialog::TrustedKeys))
        && (key.isRevoked() || key.isExpired() || key.isDisabled() || key.isInvalid())) {
        return false;
    }
    return true;
}
}

class KeySelectionDialogPrivate
{
public:
    QString text;
    QString initialPattern;
    std::vector<GpgME::Key> preselected;
    unsigned keyUsage = 0;
    bool extendedSelection = false;
    bool rememberChoice = false;
    std::vector<GpgME::Key> selected;
    bool remember = false;
    // Top-level row n of the tree shows listed[n]; refill() renews both together.
    std::vector<GpgME::Key> listed;
    QTreeWidget *tree = nullptr;
    // Stays null unless the remember choice is offered, so it is tested before use.
    QCheckBox *rememberBox = nullptr;
};

KeySelectionDialog::KeySelectionDialog(const QString &title, const QString &text,
    const QString &initialPattern, const std::vector<GpgME::Key> &preselected, unsigned keyUsage,
    bool extendedSelection, bool rememberChoice, QWidget *parent, bool modal)
    : QDialog(parent)
    , d(std::make_unique<KeySelectionDialogPrivate>())
{
    d->text = text;
    d->initialPattern = initialPattern;
    d->preselected = preselected;
    d->keyUsage = keyUsage;
    d->extendedSelection = extendedSelection;
    d->rememberChoice = rememberChoice;
    // Until OK or setSelectedKeys() replaces them, the preselected keys are the result, so Cancel
    // leaves them in place.
    d->selected = preselected;
    setWindowTitle(title);
    setModal(modal);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *search = new QLineEdit(initialPattern, this);
    search->setPlaceholderText(zuvoi18n("Search"));
    layout->addWidget(search);
    d->tree = new QTreeWidget(this);
    d->tree->setHeaderLabels({ zuvoi18n("Key ID"), zuvoi18n("User ID") });
    d->tree->setSelectionMode(extendedSelection ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    layout->addWidget(d->tree);
    if (rememberChoice) {
        d->rememberBox = new QCheckBox(zuvoi18n("&Remember choice"), this);
        layout->addWidget(d->rememberBox);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The marked rows must be read before accept() ends the dialog. Each is found in listed by
        // its position, so the tree has to stay flat and unsorted.
        d->selected.clear();
        for (QTreeWidgetItem *item : d->tree->selectedItems()) {
            d->selected.push_back(d->listed.at(size_t(d->tree->indexOfTopLevelItem(item))));
        }
        d->remember = d->rememberBox && d->rememberBox->isChecked();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // A search runs the key-list jobs synchronously and blocks the window, so it starts on Return
    // and not at each keystroke.
    connect(search, &QLineEdit::returnPressed, this, [this, search] { refill(search->text()); });
}

KeySelectionDialog::~KeySelectionDialog() = default;

std::vector<GpgME::Key> KeySelectionDialog::listKeys(const QString &pattern) const
{
    std::vector<GpgME::Key> result;
    // With neither protocol bit set both are searched: usage 0x5 lists OpenPGP and S/MIME keys,
    // 0x105 OpenPGP keys only.
    const bool both = !(d->keyUsage & (OpenPGPKeys | SMIMEKeys));
    // An empty list asks for every key, whereas a list holding an empty string would still count
    // as one pattern.
    const QStringList patterns = pattern.isEmpty() ? QStringList() : QStringList { pattern };
    for (const QGpgME::Protocol *backend : { QGpgME::openpgp(), QGpgME::smime() }) {
        // A protocol without a backend, or below without a job, is skipped so that the other one
        // can still contribute.
        if (!backend) {
            continue;
        }
        const bool wanted = both
            || (backend->protocol() == GpgME::OpenPGP ? (d->keyUsage & OpenPGPKeys)
                                                      : (d->keyUsage & SMIMEKeys));
        if (!wanted) {
            continue;
        }
        std::unique_ptr<QGpgME::KeyListJob> job(backend->keyListJob(false, false, true));
        if (!job) {
            continue;
        }
        std::vector<GpgME::Key> keys;
        // The SecretKeys bit makes this a secret-key listing; keyFits() then checks hasSecret() on
        // each result as well.
        job->exec(patterns, d->keyUsage & SecretKeys, keys);
        for (const GpgME::Key &key : keys) {
            if (keyFits(key, d->keyUsage)) {
                result.push_back(key);
            }
        }
    }
    return result;
}

void KeySelectionDialog::refill(const QString &pattern)
{
    // Clearing deletes the items and with them the user's marks. After a new search only the
    // preselected keys are marked again.
    d->tree->clear();
    d->listed = listKeys(pattern);
    for (const GpgME::Key &key : d->listed) {
        // The count is checked before userID(0) is read; a key without user IDs gets a row with an
        // empty text.
        const char *uid = key.numUserIDs() ? key.userID(0).id() : nullptr;
        auto *item = new QTreeWidgetItem(
            d->tree, { QString::fromLatin1(key.shortKeyID()), QString::fromUtf8(uid ? uid : "") });
        for (const GpgME::Key &pre : d->preselected) {
            // Preselected keys come from another listing, so they are recognised by fingerprint
            // and not as objects.
            if (qstrcmp(pre.primaryFingerprint(), key.primaryFingerprint()) == 0) {
                item->setSelected(true);
            }
        }
    }
}

int KeySelectionDialog::exec()
{
    // The hook path skips refill(), so no keys are listed. setResult() stores the code for
    // result() without emitting accepted() or finished().
    if (testHook()) {
        const int code = testHook()(this);
        setResult(code);
        return code;
    }
    refill(d->initialPattern);
    return QDialog::exec();
}

QString KeySelectionDialog::text() const
{
    return d->text;
}

QString KeySelectionDialog::initialPattern() const
{
    return d->initialPattern;
}

std::vector<GpgME::Key> KeySelectionDialog::preselectedKeys() const
{
    return d->preselected;
}

unsigned KeySelectionDialog::keyUsage() const
{
    return d->keyUsage;
}

bool KeySelectionDialog::extendedSelection() const
{
    return d->extendedSelection;
}

bool KeySelectionDialog::offersRememberChoice() const
{
    return d->rememberChoice;
}

std::vector<GpgME::Key> KeySelectionDialog::selectedKeys() const
{
    return d->selected;
}

QString KeySelectionDialog::fingerprint() const
{
    if (d->selected.empty()) {
        return {};
    }
    return QString::fromLatin1(d->selected.front().primaryFingerprint());
}

QStringList KeySelectionDialog::pgpKeyFingerprints() const
{
    QStringList out;
    for (const GpgME::Key &key : d->selected) {
        // A mixed selection is split by protocol between this method and smimeFingerprints(); a
        // key without a fingerprint appears in neither list.
        if (key.protocol() == GpgME::OpenPGP && key.primaryFingerprint()) {
            out << QString::fromLatin1(key.primaryFingerprint());
        }
    }
    return out;
}

QStringList KeySelectionDialog::smimeFingerprints() const
{
    QStringList out;
    for (const GpgME::Key &key : d->selected) {
        if (key.protocol() == GpgME::CMS && key.primaryFingerprint()) {
            out << QString::fromLatin1(key.primaryFingerprint());
        }
    }
    return out;
}

bool KeySelectionDialog::rememberSelection() const
{
    return d->remember;
}

void KeySelectionDialog::setSelectedKeys(const std::vector<GpgME::Key> &keys)
{
    // Leaves the marks in the tree alone, so a later OK overwrites these keys with the marked
    // rows.
    d->selected = keys;
}

void KeySelectionDialog::setRememberSelection(bool remember)
{
    d->remember = remember;
}

void KeySelectionDialog::setTestHook(const TestHook &hook)
{
    testHook() = hook;
}
}
