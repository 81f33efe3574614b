// The process-wide short-URL checker, for hosts that expand links on the user's request.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

namespace Vistrel
{
class ScamCheckShortUrl;

class VISTREL_EXPORT ScamCheckShortUrlManager : public QObject
{
    Q_OBJECT
public:
    static ScamCheckShortUrlManager *self();
    ~ScamCheckShortUrlManager() override;

    [[nodiscard]] ScamCheckShortUrl *scamCheckShortUrl() const;

private:
    explicit ScamCheckShortUrlManager(QObject *parent = nullptr);
    ScamCheckShortUrl *const mScamCheckShortUrl;
};
}
