/*
 * Hands out one shared checker, created together with its manager on the first call of self().
 */
#include "scamcheckshorturlmanager.h"

#include "scamcheckshorturl.h"

#include <memory>

using namespace Vistrel;

ScamCheckShortUrlManager::ScamCheckShortUrlManager(QObject *parent)
    : QObject(parent)
    , mScamCheckShortUrl(new ScamCheckShortUrl(this))
{ }

ScamCheckShortUrlManager::~ScamCheckShortUrlManager() = default;

ScamCheckShortUrlManager *ScamCheckShortUrlManager::self()
{
    // Initialisation of a local static runs once even with concurrent first calls; the manager is
    // destroyed at program exit.
    static std::unique_ptr<ScamCheckShortUrlManager> sInstance(new ScamCheckShortUrlManager);
    return sInstance.get();
}

ScamCheckShortUrl *ScamCheckShortUrlManager::scamCheckShortUrl() const
{
    return mScamCheckShortUrl;
}
