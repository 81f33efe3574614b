// The open-URL-with rules of the process: the user's rules from the application's configuration,
// then the rules of the installed "*.openurl" files.
#pragma once

#include "vistrel/viewer/openwithurlinfo.h"
#include "vistrel/vistrel_export.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace Vistrel
{
class VISTREL_EXPORT OpenUrlWithManager : public QObject
{
    Q_OBJECT
public:
    static OpenUrlWithManager *self();

    explicit OpenUrlWithManager(QObject *parent = nullptr);
    ~OpenUrlWithManager() override;

    // The first enabled rule for the URL's host, or an invalid rule. Rules apply to links that
    // leave the viewer (web and other network schemes with a host): the viewer's own links,
    // attachments, mail addresses and embedded parts never match, nor does a rule without host.
    [[nodiscard]] OpenWithUrlInfo openWith(const QUrl &url);
    [[nodiscard]] bool alwaysRuleForHost(const QUrl &url);
    [[nodiscard]] QStringList hosts() const;

    [[nodiscard]] QList<OpenWithUrlInfo> openWithUrlInfo() const;
    // In memory only; saveRules() writes.
    void setOpenWithUrlInfo(const QList<OpenWithUrlInfo> &infos);
    void saveRules();
    void clear();

    // Empties the list and reads both sources again.
    void loadRules();

private:
    void loadUserRules();
    void loadShippedRules();
    [[nodiscard]] const OpenWithUrlInfo *match(const QUrl &url) const;

    QList<OpenWithUrlInfo> mOpenWithUrlInfo;
};
}
