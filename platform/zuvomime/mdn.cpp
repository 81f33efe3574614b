/*
 * Produces the two texts of a disposition notification: a translated explanation for people and
 * the field list for programs. Both are built from their arguments alone and share no state. The
 * enum values index the keyword tables directly, so they are checked against the enum's range
 * before a look-up. Values taken from the original message pass through a helper that keeps them
 * on one line before they join the report.
 */
#include "mdn.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QStringList>

namespace ZuvoMime
{
namespace MDN
{
namespace
{
// Indexed by DispositionType, so the order must follow the enum: Denied is 4 and gives "denied".
// The modifier table below follows DispositionModifier in the same way.
const char *const dispositionKeywords[]
    = { "displayed", "deleted", "dispatched", "processed", "denied", "failed" };
const char *const modifierKeywords[]
    = { "error", "warning", "superseded", "expired", "mailbox-terminated" };

bool validType(DispositionType d)
{
    // A negative value turns into a large unsigned one, -1 into 4294967295, so one comparison
    // covers both ends. The bound is the last enumerator and has to move if one is added after it.
    return static_cast<unsigned>(d) <= static_cast<unsigned>(Failed);
}

bool validModifier(DispositionModifier m)
{
    return static_cast<unsigned>(m) <= static_cast<unsigned>(MailboxTerminated);
}
}

// The modifiers do not change the text. The place holders are part of the translated string, so a
// translation must keep them for the caller to expand.
QString descriptionFor(DispositionType d, const QList<DispositionModifier> &m)
{
    Q_UNUSED(m)
    switch (d) {
    case Displayed:
        return zuvoi18nd("zuvomime6",
            "The message sent on ${date} to ${to} with subject \"${subject}\" has been displayed. "
            "This is no guarantee that the message has been read or understood.");
    case Deleted:
        return zuvoi18nd("zuvomime6",
            "The message sent on ${date} to ${to} with subject \"${subject}\" has been deleted "
            "unseen. This is no guarantee that the message will not be \"undeleted\" and "
            "nonetheless read later on.");
    case Dispatched:
        return zuvoi18nd("zuvomime6",
            "The message sent on ${date} to ${to} with subject \"${subject}\" has been dispatched. "
            "This is no guarantee that the message will not be read later on.");
    case Processed:
        return zuvoi18nd("zuvomime6",
            "The message sent on ${date} to ${to} with subject \"${subject}\" has been processed "
            "by some automatic means.");
    case Denied:
        return zuvoi18nd("zuvomime6",
            "The recipient of the message sent on ${date} to ${to} with subject \"${subject}\" "
            "does not wish to inform you of the message's disposition.");
    case Failed:
        return zuvoi18nd("zuvomime6",
            "Generating a disposition notification for the message sent on ${date} to ${to} with "
            "subject \"${subject}\" failed.");
    }
    // Reached for a value outside the enum, which yields a null string.
    return QString();
}

QByteArray dispositionNotificationBodyContent(const QString &finalRecipient,
    const QByteArray &originalRecipient, const QByteArray &originalMsgId,
    DispositionType disposition, ActionMode actionMode, SendingMode sendingMode,
    const QList<DispositionModifier> &modifiers, const QString &special)
{
    // Field values come from received headers: line breaks in them would start new fields.
    auto oneLine = [](QByteArray v) {
        // Each break character becomes a space, so "a\r\nb" turns into "a", two spaces and "b".
        v.replace('\r', ' ');
        v.replace('\n', ' ');
        return v.trimmed();
    };
    // A recipient field is "address-type; address". The Original-Recipient value of a received
    // message already carries its type ("rfc822;a@b"): it is not given a second one.
    auto recipient = [&oneLine](const QByteArray &v) {
        const QByteArray value = oneLine(v);
        const qsizetype semicolon = value.indexOf(';');
        // A semicolon in first place has no type before it, so such a value gets the default type.
        if (semicolon > 0) {
            const QByteArray type = value.left(semicolon).trimmed();
            bool isAtom = !type.isEmpty();
            for (char c : type) {
                // Characters that cannot be part of a type show that the semicolon belongs to the
                // address. For "a;b"@x with a quoted local part, the text before the semicolon
                // holds a quote, so the value is kept whole behind "rfc822; ".
                isAtom &= QByteArrayView("@<>\"() ,").indexOf(c) < 0;
            }
            if (isAtom) {
                return type + "; " + value.mid(semicolon + 1).trimmed();
            }
        }
        return "rfc822; " + value;
    };
    QByteArray out = "Reporting-UA: Zuvo Mail; ZuvoMime\n";
    if (!originalRecipient.trimmed().isEmpty()) {
        out += "Original-Recipient: " + recipient(originalRecipient) + '\n';
    }
    out += "Final-Recipient: " + recipient(finalRecipient.toUtf8()) + '\n';
    if (!originalMsgId.trimmed().isEmpty()) {
        out += "Original-Message-ID: " + oneLine(originalMsgId) + '\n';
    }
    out += "Disposition: ";
    out += actionMode == AutomaticAction ? "automatic-action" : "manual-action";
    out += '/';
    out += sendingMode == SentAutomatically ? "MDN-sent-automatically" : "MDN-sent-manually";
    out += "; ";
    // The range check must precede the table access; a value outside the enum is reported as
    // "failed".
    out += validType(disposition) ? dispositionKeywords[disposition] : "failed";
    QByteArrayList mods;
    for (DispositionModifier m : modifiers) {
        // Modifiers outside the enum are dropped; the rest keep the caller's order, giving for
        // example "displayed/error,expired".
        if (validModifier(m)) {
            mods.append(modifierKeywords[m]);
        }
    }
    if (!mods.isEmpty()) {
        out += '/' + mods.join(',');
    }
    out += '\n';
    if (!special.trimmed().isEmpty()) {
        // A Failed disposition makes the text an error even without the Error modifier.
        const bool isError = disposition == Failed || modifiers.contains(Error);
        out += (isError ? "Error: " : "Warning: ") + oneLine(special.toUtf8()) + '\n';
    }
    return out;
}
}
}
