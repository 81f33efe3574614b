// Message disposition notifications (RFC 8098): the human-readable texts and the
// machine-readable report fields.
#pragma once

#include "zuvomime/zuvomime_export.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ZuvoMime
{
namespace MDN
{
enum DispositionType
{
    Displayed = 0,
    Deleted = 1,
    Dispatched = 2,
    Processed = 3,
    Denied = 4,
    Failed = 5,
};

enum DispositionModifier
{
    Error = 0,
    Warning = 1,
    Superseded = 2,
    Expired = 3,
    MailboxTerminated = 4,
};

enum ActionMode
{
    ManualAction = 0,
    AutomaticAction = 1,
};

enum SendingMode
{
    SentManually = 0,
    SentAutomatically = 1,
};

// A translated text for the first part of a receipt. It holds "${date}" and "${name}" place
// holders of headers of the original ("${to}", "${subject}") that the caller expands.
ZUVOMIME_EXPORT QString descriptionFor(
    DispositionType d, const QList<DispositionModifier> &m = QList<DispositionModifier>());

// The "message/disposition-notification" body: Reporting-UA, Original-Recipient (when given),
// Final-Recipient, Original-Message-ID (when given) and Disposition, each field on its own line
// ending in "\n"; special (when not empty) as an "Error" (for the error modifier) or "Warning"
// field.
ZUVOMIME_EXPORT QByteArray dispositionNotificationBodyContent(const QString &finalRecipient,
    const QByteArray &originalRecipient, const QByteArray &originalMsgId,
    DispositionType disposition, ActionMode actionMode, SendingMode sendingMode,
    const QList<DispositionModifier> &modifiers = QList<DispositionModifier>(),
    const QString &special = QString());
}
}
