// The mark that tells the viewer's own command links from links a message brings along. The
// viewer draws a fresh secret for every page it writes; the renderers put it into each command
// link they write ("pelorin:", "key:") as the link's fragment, and the viewer acts on a command
// only when its link carries the secret of the page on screen. A message cannot know the secret,
// so the same URL written into its HTML does nothing.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>

class QUrl;

namespace Vistrel
{
namespace ViewerCommandLink
{
// A new random secret, long enough not to be guessed.
[[nodiscard]] VISTREL_EXPORT QString createToken();
// The secret of the page being written; empty while no viewer is writing one.
[[nodiscard]] VISTREL_EXPORT QString currentToken();
VISTREL_EXPORT void setCurrentToken(const QString &token);
// What renderers append to a command link: "#" and the current secret, or nothing.
[[nodiscard]] VISTREL_EXPORT QString suffix();
// True when the URL carries the (non-empty) secret.
[[nodiscard]] VISTREL_EXPORT bool carriesToken(const QUrl &url, const QString &token);

// Sets the current secret for the life of the guard and puts the earlier one back after.
class VISTREL_EXPORT TokenScope
{
public:
    explicit TokenScope(const QString &token);
    ~TokenScope();

private:
    Q_DISABLE_COPY(TokenScope)
    QString mPrevious;
};
}
}
