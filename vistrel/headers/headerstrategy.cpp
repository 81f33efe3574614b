/*
 * Answers whether a header may be shown by asking the virtual lists first and the policy last, so
 * a subclass changes the outcome by overriding those and can leave showHeader() alone. Both base
 * lists are empty, which leaves the decision to the policy.
 */
#include "headerstrategy.h"

using namespace Vistrel;

HeaderStrategy::HeaderStrategy() = default;
HeaderStrategy::~HeaderStrategy() = default;

QStringList HeaderStrategy::headersToDisplay() const
{
    return {};
}

QStringList HeaderStrategy::headersToHide() const
{
    return {};
}

// With the rich strategy "X-Mailer" becomes "x-mailer", is in the display list and is shown;
// "Received" is in neither list, so the policy Hide gives false.
bool HeaderStrategy::showHeader(const QString &header) const
{
    const QString name = header.toLower();
    if (headersToDisplay().contains(name)) {
        return true;
    }
    if (headersToHide().contains(name)) {
        return false;
    }
    return defaultPolicy() == Display;
}

QStringList HeaderStrategy::stringList(const char *headers[], int numHeaders)
{
    QStringList out;
    out.reserve(numHeaders);
    for (int i = 0; i < numHeaders; ++i) {
        // A null entry becomes an empty string, so the list keeps numHeaders elements.
        out.append(headers[i] ? QString::fromLatin1(headers[i]) : QString());
    }
    return out;
}

static const char *richHeaders[] = {
    "subject",
    "date",
    "from",
    "cc",
    "bcc",
    "to",
    "organization",
    "organisation",
    "reply-to",
    "user-agent",
    "x-mailer",
    "x-bugzilla-url",
    "disposition-notification-to",
};

// The count comes from the array itself, 13 entries now, so a new header needs no other change.
RichHeaderStrategy::RichHeaderStrategy()
    : mHeadersToDisplay(stringList(richHeaders, int(sizeof(richHeaders) / sizeof(*richHeaders))))
{ }

RichHeaderStrategy::~RichHeaderStrategy() = default;

const char *RichHeaderStrategy::name() const
{
    return "rich";
}

QStringList RichHeaderStrategy::headersToDisplay() const
{
    return mHeadersToDisplay;
}

HeaderStrategy::DefaultPolicy RichHeaderStrategy::defaultPolicy() const
{
    return Hide;
}
