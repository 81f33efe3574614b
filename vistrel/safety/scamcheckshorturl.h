// Tells whether a link goes through a known short-URL service, from the shipped list of their
// host names, and starts the look-up of a short link's real target.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace Vistrel
{
class VISTREL_EXPORT ScamCheckShortUrl : public QObject
{
    Q_OBJECT
public:
    explicit ScamCheckShortUrl(QObject *parent = nullptr);
    ~ScamCheckShortUrl() override;

    // Reads "vistrel/longurlServices.json" from the generic data locations; a file that is
    // missing or unreadable keeps the list loaded before.
    static void loadLongUrlServices();
    [[nodiscard]] static bool isShortUrl(const QUrl &url);
    [[nodiscard]] static QStringList supportedServices();

    void expandedUrl(const QUrl &url);

private:
    static QStringList sSupportedServices;
};
}
