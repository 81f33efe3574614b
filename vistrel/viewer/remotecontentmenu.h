// The viewer's "Remote Content" menu: the remote addresses blocked while the shown message loaded,
// each to authorize, all at once, or the rules to configure.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QMenu>
#include <QStringList>

namespace Vistrel
{
class VISTREL_EXPORT RemoteContentMenu : public QMenu
{
    Q_OBJECT
public:
    explicit RemoteContentMenu(QWidget *parent = nullptr);
    ~RemoteContentMenu() override;

    void appendUrl(const QString &url);
    void clearUrls();
    [[nodiscard]] QStringList urls() const;
    void setUrls(const QStringList &urls);
    void updateMenu();
    [[nodiscard]] QAction *configureAction() const;

Q_SIGNALS:
    void updateEmail();

private:
    void slotConfigure();
    void authorize(const QString &url);
    QStringList mUrls;
    QAction *mConfigureRemoteContentAction = nullptr;
    QList<QAction *> mListAction;
};
}
