// Labels the visible links and controls of a page with one character each after a lone press of
// Control; typing a link's character opens it.
#pragma once

#include "prismar/prismar_export.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QKeyEvent;
class QResizeEvent;
class QWebEngineView;
class QWheelEvent;
class ZuvoActionCollection;

namespace Prismar
{
class WebEngineAccessKeyPrivate;

class PRISMAR_EXPORT WebEngineAccessKey : public QObject
{
    Q_OBJECT
public:
    explicit WebEngineAccessKey(QWebEngineView *webEngine, QObject *parent = nullptr);
    ~WebEngineAccessKey() override;

    // The actions whose shortcut keys no label may use.
    void setActionCollection(ZuvoActionCollection *ac);

    void wheelEvent(QWheelEvent *e);
    void resizeEvent(QResizeEvent *e);
    void keyPressEvent(QKeyEvent *e);
    void keyReleaseEvent(QKeyEvent *e);

public Q_SLOTS:
    void hideAccessKeys();
    void showAccessKeys();

Q_SIGNALS:
    void openUrl(const QUrl &url);

private:
    void handleSearchAccessKey(const QVariant &res);
    bool checkForAccessKey(QKeyEvent *event);
    std::unique_ptr<WebEngineAccessKeyPrivate> const d;
};
}
