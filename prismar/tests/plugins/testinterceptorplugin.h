// A URL-interceptor plug-in for the tests: it blocks requests whose path names its own plug-in
// file, offers one context-menu action and adds one action to the view's collection.
#pragma once

#include "prismar/networkpluginurlinterceptor.h"
#include "prismar/networkpluginurlinterceptorinterface.h"
#include "prismar/webhittestresult.h"

#include "zuvoxmlgui/zuvoactioncollection.h"

#include <QAction>
#include <QFileInfo>
#include <QVariantList>
#include <QWebEngineUrlRequestInfo>

// The id has three uses: the text of both actions, the end of the collection's action name, and
// the part of a path that gets a request blocked.
class TestInterceptorInterface : public Prismar::NetworkPluginUrlInterceptorInterface
{
public:
    TestInterceptorInterface(const QString &id, QObject *parent)
        : Prismar::NetworkPluginUrlInterceptorInterface(parent)
        , mId(id)
        , mAction(new QAction(id, this))
    { }
    void createActions(ZuvoActionCollection *ac) override
    {
        if (ac) {
            // The collection gets an action of its own, which it owns, apart from mAction. Id
            // "prismar_test_a" gives the name "test_prismar_test_a".
            ac->addAction(QStringLiteral("test_") + mId, new QAction(mId, ac));
        }
    }
    QList<QAction *> interceptorUrlActions(const Prismar::WebHitTestResult &) const override
    {
        // The same action each time, still owned by this object.
        return { mAction };
    }
    bool interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Only plain http is considered; https, file and data requests pass. An empty id is
        // contained in every path and so matches each http request.
        return info.requestUrl().scheme() == QLatin1String("http")
            && info.requestUrl().path().contains(mId);
    }

private:
    const QString mId;
    QAction *const mAction;
};

class TestInterceptorPlugin : public Prismar::NetworkPluginUrlInterceptor
{
public:
    // The first argument is read as a file path and cut to the name before the first dot:
    // "/lib/prismar_test_a.so" gives "prismar_test_a". Without arguments the id is empty.
    TestInterceptorPlugin(QObject *parent, const QVariantList &args)
        : Prismar::NetworkPluginUrlInterceptor(parent)
        , mId(args.isEmpty() ? QString() : QFileInfo(args.constFirst().toString()).baseName())
    { }
    Prismar::NetworkPluginUrlInterceptorInterface *createInterceptorInterface(
        QWebEngineView *, QObject *parent) override
    {
        return new TestInterceptorInterface(mId, parent);
    }
    bool hasConfigureDialog() const override { return true; }

private:
    const QString mId;
};
