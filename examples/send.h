#pragma once

#include <QString>

// --send DRAFT --smtp URL: sends the draft as the composer window would, through the outbox and
// the mail dispatcher to that server. 0 when the server took it, 1 when it could not be sent (the
// reason on stderr), 2 for a draft or URL that cannot be used.
int sendDraft(const QString &draftPath, const QString &smtpUrl);
