// Decides which headers a header style may show: a list to display, a list to hide, and what
// happens to every other header.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QStringList>

namespace Vistrel
{
class VISTREL_EXPORT HeaderStrategy
{
public:
    enum DefaultPolicy
    {
        Display = 0,
        Hide = 1
    };

    HeaderStrategy();
    virtual ~HeaderStrategy();

    virtual const char *name() const = 0;
    // Lower-case names: showHeader() lower-cases before it compares.
    virtual QStringList headersToDisplay() const;
    virtual QStringList headersToHide() const;
    virtual DefaultPolicy defaultPolicy() const = 0;
    // The display list wins over the hide list; a header in neither follows defaultPolicy().
    virtual bool showHeader(const QString &header) const;

protected:
    static QStringList stringList(const char *headers[], int numHeaders);
};

// Subject, date, the addresses, organisation and a few mailer headers; nothing else.
class VISTREL_EXPORT RichHeaderStrategy : public HeaderStrategy
{
public:
    RichHeaderStrategy();
    ~RichHeaderStrategy() override;

    const char *name() const override;
    QStringList headersToDisplay() const override;
    DefaultPolicy defaultPolicy() const override;

private:
    const QStringList mHeadersToDisplay;
};
}
