/*
 * Completes addresses while the user types in a line that may hold several, separated by commas.
 * Each edit goes to updateCompletion(), which cuts off the address being typed, remembers the text
 * before it and offers the matches from completionsFor(). A choice from the list, by way of
 * completionBoxActivated(), reaches completionChosen(), which joins the remembered text and the
 * chosen address. Contacts take part only after loadContacts() has been called and its job has
 * finished.
 */
#include "addresseelineedit.h"
#include "recentaddresses.h"

#include "olvenda/contactsearchjob.h"
#include "zuvoemailaddress/zuvoemailaddress.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>

namespace
{
constexpr int maxCompletions = 20;

// Where the address being typed starts: after the last comma that separates addresses (not one
// inside quotes, a comment or angle brackets).
int fragmentStart(const QString &text)
{
    // Stays 0 when no separating comma is found, so the whole text is then the fragment.
    int start = 0;
    bool quoted = false;
    // A depth rather than a flag, because comments can be nested. A closing bracket without an
    // opening one is ignored, so the depth never falls below 0.
    int comment = 0;
    bool angle = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Skips the character after a backslash, so an escaped quote does not end the quoted
            // part.
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('(')) {
            ++comment;
        } else if (c == QLatin1Char(')') && comment > 0) {
            --comment;
        } else if (c == QLatin1Char('<')) {
            angle = true;
        } else if (c == QLatin1Char('>')) {
            angle = false;
        } else if (c == QLatin1Char(',') && comment == 0 && !angle) {
            // In the text "a, b", c with its quotes, the comma at index 2 is quoted and passed
            // over, while the one at index 6 separates, giving 7.
            start = i + 1;
        }
    }
    return start;
}

// Tries the start of the entry, then the start of the bare address, then the start of each word,
// always ignoring case. A fragment inside a word does not match.
bool matches(const QString &candidate, const QString &fragment)
{
    if (candidate.startsWith(fragment, Qt::CaseInsensitive)) {
        return true;
    }
    // Any word of the name, or the bare address.
    const QString bare = ZuvoEmailAddress::extractEmailAddress(candidate);
    if (bare.startsWith(fragment, Qt::CaseInsensitive)) {
        return true;
    }
    // Quotes and opening brackets split words too, so a quoted name is found by its first letters
    // without typing the quote. The expression is compiled once.
    static const QRegularExpression separators(QStringLiteral("[\\s\"<(]+"));
    const QStringList words = candidate.split(separators, Qt::SkipEmptyParts);
    return std::any_of(words.cbegin(), words.cend(), [&fragment](const QString &word) {
        return word.startsWith(fragment, Qt::CaseInsensitive);
    });
}
}

class Commora::AddresseeLineEditPrivate
{
public:
    explicit AddresseeLineEditPrivate(AddresseeLineEdit *qq)
        : q(qq)
    { }

    void updateCompletion(const QString &text);
    void completionChosen(const QString &item);

    AddresseeLineEdit *const q;
    ZuvoConfig *recentConfig = nullptr;
    QStringList contactAddresses;
    QStringList extraItems;
    // The text up to and including the last separating comma, as it was at the latest lookup;
    // completionChosen() builds on it.
    QString prefix;
    QAction *iconAction = nullptr;
    // Clears itself when the job is destroyed, after which loadContacts() may start another.
    QPointer<Olvenda::ContactSearchJob> contactJob;
    bool completionEnabled = true;
    bool showRecent = true;
    bool olvendaSearch = true;
    bool fendrelSearch = true;
    bool expandIntern = true;
    bool clearHooked = false;
};

void Commora::AddresseeLineEditPrivate::updateCompletion(const QString &text)
{
    if (!completionEnabled || q->completionMode() == ZuvoCompletion::CompletionNone) {
        return;
    }
    const int start = fragmentStart(text);
    const QString fragment = text.mid(start).trimmed();
    // Stored before the check for an empty fragment, so it also matches the text when nothing
    // follows the comma yet.
    prefix = text.left(start);
    if (fragment.isEmpty()) {
        // Replaces the suggestions of the previous fragment, for instance right after a comma was
        // typed.
        q->setCompletedItems({}, false);
        return;
    }
    q->setCompletedItems(q->completionsFor(fragment), true);
}

void Commora::AddresseeLineEditPrivate::completionChosen(const QString &item)
{
    // With "x, y, fr" typed, the prefix is "x, y,". It loses its blanks and one trailing comma and
    // becomes "x, y"; the fragment "fr" is dropped in favour of the chosen item.
    QString before = prefix.trimmed();
    if (before.endsWith(QLatin1Char(','))) {
        before.chop(1);
    }
    before = before.trimmed();
    // The first address in the line needs no joining and simply becomes the text.
    if (before.isEmpty()) {
        q->setText(item);
        return;
    }
    q->setText(before);
    Q_EMIT q->addAddress(item);
}

namespace Commora
{
AddresseeLineEdit::AddresseeLineEdit(QWidget *parent, bool enableCompletion)
    : ZuvoLineEdit(parent)
    , d(std::make_unique<AddresseeLineEditPrivate>(this))
{
    d->completionEnabled = enableCompletion;
    // textEdited() comes from the user's edits only, so text set by code, as in
    // completionChosen(), does not start a new lookup.
    connect(this, &QLineEdit::textEdited, this,
        [this](const QString &text) { d->updateCompletion(text); });
    connect(this, &ZuvoLineEdit::completionBoxActivated, this,
        [this](const QString &item) { d->completionChosen(item); });
}

AddresseeLineEdit::~AddresseeLineEdit() = default;

void AddresseeLineEdit::setRecentAddressConfig(ZuvoConfig *config)
{
    d->recentConfig = config;
}

void AddresseeLineEdit::setShowRecentAddresses(bool show)
{
    d->showRecent = show;
}

bool AddresseeLineEdit::showRecentAddresses() const
{
    return d->showRecent;
}

void AddresseeLineEdit::setEnableOlvendaSearch(bool enable)
{
    d->olvendaSearch = enable;
}

bool AddresseeLineEdit::enableOlvendaSearch() const
{
    return d->olvendaSearch;
}

void AddresseeLineEdit::setEnableFendrelSearch(bool enable)
{
    d->fendrelSearch = enable;
}

bool AddresseeLineEdit::enableFendrelSearch() const
{
    return d->fendrelSearch;
}

void AddresseeLineEdit::loadContacts()
{
    // Does nothing while an earlier job still exists, so repeated calls do not pile up searches.
    if (!d->completionEnabled || !d->olvendaSearch || d->contactJob) {
        return;
    }
    auto *job = new Olvenda::ContactSearchJob(this);
    d->contactJob = job;
    connect(job, &ZuvoJob::result, this, [this, job] {
        // Cleared before the error check: a failed search leaves no contacts instead of outdated
        // ones.
        d->contactAddresses.clear();
        if (job->error()) {
            return;
        }
        const auto contacts = job->contacts();
        for (const ZuvoContacts::Addressee &contact : contacts) {
            const QStringList emails = contact.emails();
            // A contact with several addresses yields one entry for each, all under the contact's
            // name.
            for (const QString &email : emails) {
                d->contactAddresses.append(contact.fullEmail(email));
            }
        }
    });
}

void AddresseeLineEdit::addCompletionItems(const QStringList &items)
{
    // Adds to the earlier items; a repeated address is filtered out later, in completionsFor().
    d->extraItems.append(items);
}

void AddresseeLineEdit::setExpandIntern(bool expand)
{
    d->expandIntern = expand;
}

bool AddresseeLineEdit::expandIntern() const
{
    return d->expandIntern;
}

void AddresseeLineEdit::setIcon(const QIcon &icon, const QString &tooltip)
{
    // The action is made once and then updated, so iconClicked() stays connected a single time. A
    // null icon hides the action instead of removing it.
    if (!d->iconAction) {
        d->iconAction = addAction(icon, QLineEdit::TrailingPosition);
        connect(d->iconAction, &QAction::triggered, this, &AddresseeLineEdit::iconClicked);
    } else {
        d->iconAction->setIcon(icon);
    }
    d->iconAction->setToolTip(tooltip);
    d->iconAction->setVisible(!icon.isNull());
}

bool AddresseeLineEdit::canDeleteLineEdit() const
{
    // completionBox() is not const, hence the cast. The box may be null, which counts as closed.
    QListWidget *box = const_cast<AddresseeLineEdit *>(this)->completionBox(false);
    return !box || !box->isVisible();
}

void AddresseeLineEdit::setClearButtonEnabled(bool enable)
{
    QLineEdit::setClearButtonEnabled(enable);
    if (!enable || d->clearHooked) {
        return;
    }
    // Qt's own clear action; its click clears the text first, then the owner hears of it.
    const auto actions = findChildren<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    for (QAction *action : actions) {
        connect(action, &QAction::triggered, this, &AddresseeLineEdit::clearButtonClicked,
            Qt::QueuedConnection);
        d->clearHooked = true;
    }
}

bool AddresseeLineEdit::isCompletionEnabled() const
{
    return d->completionEnabled;
}

// The order of the sources is their rank: recent addresses, then contacts, then added items. It
// decides both which entry survives among duplicates and which ones fit under the limit.
QStringList AddresseeLineEdit::completionsFor(const QString &fragment) const
{
    QStringList candidates;
    if (d->showRecent) {
        candidates += RecentAddresses::self(d->recentConfig)->addresses();
    }
    if (d->olvendaSearch) {
        candidates += d->contactAddresses;
    }
    candidates += d->extraItems;
    QStringList result;
    QStringList seen;
    for (const QString &candidate : std::as_const(candidates)) {
        if (!matches(candidate, fragment)) {
            continue;
        }
        // Duplicates are judged by the bare address without regard to case. Someone found among
        // the recent addresses and again in the contacts appears once, in the recent spelling.
        const QString key = ZuvoEmailAddress::extractEmailAddress(candidate).toLower();
        if (seen.contains(key)) {
            continue;
        }
        seen.append(key);
        result.append(candidate);
        // Stops the search as soon as the list is full, so later candidates are not even compared.
        if (result.size() >= maxCompletions) {
            break;
        }
    }
    return result;
}

void AddresseeLineEdit::keyPressEvent(QKeyEvent *event)
{
    QListWidget *box = completionBox(false);
    // The keys get a special meaning only while the list is open; otherwise they go straight to
    // the base class.
    if (box && box->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Escape:
            // Escape closes just the list. Returning here keeps the key from the base class.
            box->hide();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With an entry selected, Return means choosing it and is used up, so the base class
            // does not see it as a confirmed line.
            if (QListWidgetItem *item = box->currentItem()) {
                box->hide();
                Q_EMIT completionBoxActivated(item->text());
                event->accept();
                return;
            }
            // Without a selected entry the list closes and Return goes on to the base class as
            // usual.
            box->hide();
            break;
        case Qt::Key_Tab:
            box->hide();
            break;
        default:
            break;
        }
    }
    ZuvoLineEdit::keyPressEvent(event);
}
}
