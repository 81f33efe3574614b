// Where a send reports whose composer window closed before it could report there itself: a
// window closed while the recipients' addresses were still being resolved. The message is then
// stored in the drafts folder (a template in the templates folder) instead of going out, and the
// host shows the notice to the user.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QObject>
#include <QString>

namespace Scrivel
{
class SCRIVEL_EXPORT ClosedComposerNotifier : public QObject
{
    Q_OBJECT
public:
    static ClosedComposerNotifier *self();

Q_SIGNALS:
    // Once per such send, after its store job reported; failed is true when the message could
    // not be stored at all (the text then says why).
    void notice(const QString &text, bool failed);

private:
    ClosedComposerNotifier();
};
}
