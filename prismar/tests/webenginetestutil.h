// Waiting on the real engine: loading a document into a page and running a script in it.
#pragma once

#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

namespace WebEngineTestUtil
{
inline bool loadHtml(
    QWebEnginePage *page, const QString &html, const QUrl &base = QUrl(QStringLiteral("file:///")))
{
    QSignalSpy spy(page, &QWebEnginePage::loadFinished);
    page->setHtml(html, base);
    return spy.wait(20000);
}

// The script's result, or "timeout" when the engine does not answer.
inline QVariant runScript(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, 3, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&]() { return done; }, 20000)) {
        return QStringLiteral("timeout");
    }
    return result;
}
}
