// The page programs, the hit-test answer and the access-key rules, without a page.
#include "testsupport/testenvironment.h"

#include "prismar/webengineaccesskey_p.h"
#include "prismar/webenginescript.h"
#include "prismar/webhittest.h"
#include "prismar/webhittestresult.h"

#include <QAction>
#include <QJSEngine>
#include <QTest>

class WebEngineScriptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fixedScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("scrollUp") << Prismar::WebEngineScript::scrollUp(40)
                                  << "window.scrollBy(0, -40);";
        QTest::newRow("scrollDown")
            << Prismar::WebEngineScript::scrollDown(40) << "window.scrollBy(0, 40);";
        QTest::newRow("scrollToPosition") << Prismar::WebEngineScript::scrollToPosition(
            QPoint(5, 250)) << "window.scrollTo(5, 250); [window.scrollX, window.scrollY];";
        QTest::newRow("relative integer") << Prismar::WebEngineScript::scrollToRelativePosition(
            250) << "window.scrollTo(window.scrollX, 250); [window.scrollX, window.scrollY];";
        QTest::newRow("relative fraction")
            << Prismar::WebEngineScript::scrollToRelativePosition(120.125)
            << "window.scrollTo(window.scrollX, 120.125); [window.scrollX, window.scrollY];";
        QTest::newRow("percentage") << Prismar::WebEngineScript::scrollPercentage(50)
                                    << "var current = document.documentElement.scrollTop;var "
                                       "docElement = document.documentElement;var "
                                       "height = docElement.clientHeight;var newPosition = current "
                                       "+ height * 50 /100;window.scrollTo("
                                       "window.scrollX, newPosition);";
        QTest::newRow("bottom")
            << Prismar::WebEngineScript::isScrolledToBottom()
            << "(function() { var docElement = document.documentElement;var viewportHeight = "
               "docElement.clientHeight;var isAtBottom = document.documentElement.scrollTop + "
               "viewportHeight >= "
               "document.body.scrollHeight;return Boolean(isAtBottom); }());";
    }
    void fixedScripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QCOMPARE(script, expected);
    }

    // An id taken from a mail must stay one string literal, whatever it holds.
    void idsStayInsideTheirLiteral_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "attachmentDiv";
        QTest::newRow("quote") << "x'); document.title='owned'; ('";
        QTest::newRow("backslash") << "a\\'; document.title='owned'; //";
        QTest::newRow("double quote") << "a\"b";
        QTest::newRow("newline") << "a\n document.title='owned'";
        QTest::newRow("line separator") << QStringLiteral("a\u2028document.title='owned'");
        QTest::newRow("script end") << "</script><script>document.title='owned'</script>";
    }
    void idsStayInsideTheirLiteral()
    {
        QFETCH(QString, id);
        const QString scripts[] = {
            Prismar::WebEngineScript::setElementByIdVisible(id, true),
            Prismar::WebEngineScript::setElementByIdVisible(id, false),
            Prismar::WebEngineScript::searchElementPosition(id),
            Prismar::WebEngineScript::removeStyleToElement(id),
            Prismar::WebEngineScript::setStyleToElement(id, id),
        };
        for (const QString &script : scripts) {
            // A fake document records the id looked up; the title must never change.
            QJSEngine engine;
            engine.evaluate(QStringLiteral(
                "var looked = []; var document = { title: 'safe', getElementById: function(i) { "
                "looked.push(i); "
                "return { style: { removeProperty: function() {} }, removeAttribute: function() "
                "{}, "
                "getBoundingClientRect: function() { return {left: 1, top: 2}; } }; } };"
                "var window = { scrollX: 0, scrollY: 0 };"));
            const QJSValue result = engine.evaluate(script);
            QVERIFY2(!result.isError(), qPrintable(result.toString()));
            QCOMPARE(engine.evaluate(QStringLiteral("document.title")).toString(),
                QStringLiteral("safe"));
            QCOMPARE(engine.evaluate(QStringLiteral("looked.length")).toInt(), 1);
            QCOMPARE(engine.evaluate(QStringLiteral("looked[0]")).toString(), id);
        }
    }

    void searchElementPositionResult()
    {
        QJSEngine engine;
        engine.evaluate(QStringLiteral("var document = { getElementById: function(i) { return i == "
                                       "'here' ? { getBoundingClientRect: "
                                       "function() { return {left: 10, top: 20}; } } : null; } };"
                                       "var window = { scrollX: 5, scrollY: 100 };"));
        const QJSValue found = engine.evaluate(
            Prismar::WebEngineScript::searchElementPosition(QStringLiteral("here")));
        QCOMPARE(found.property(0).toInt(), 15);
        QCOMPARE(found.property(1).toInt(), 120);
        QVERIFY(
            engine.evaluate(Prismar::WebEngineScript::searchElementPosition(QStringLiteral("gone")))
                .isUndefined());
    }

    void hitTestResult_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QUrl>("linkUrl");
        QTest::addColumn<QUrl>("imageUrl");
        QTest::addColumn<QString>("linkTitle");

        QTest::newRow("nothing there")
            << QVariant() << true << QRect() << QUrl() << QUrl() << QString();
        QTest::newRow("empty map")
            << QVariant(QVariantMap()) << true << QRect() << QUrl() << QUrl() << QString();
        QVariantMap link { { QStringLiteral("linkUrl"), QStringLiteral("x.html") },
            { QStringLiteral("linkTitle"), QStringLiteral("Next") },
            { QStringLiteral("tagName"), QStringLiteral("a") },
            { QStringLiteral("boundingRect"), QVariantList { 10, 20, 30, 40 } } };
        QTest::newRow("relative link")
            << QVariant(link) << false << QRect(20, 10, 30, 40)
            << QUrl(QStringLiteral("file:///tmp/mail/x.html")) << QUrl() << QStringLiteral("Next");
        QVariantMap image { { QStringLiteral("imageUrl"), QStringLiteral("pics/a.png") },
            { QStringLiteral("boundingRect"), QVariantList { 1, 2, 3 } } };
        QTest::newRow("image, short rect")
            << QVariant(image) << false << QRect() << QUrl()
            << QUrl(QStringLiteral("file:///tmp/mail/pics/a.png")) << QString();
    }
    void hitTestResult()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, isNull);
        QFETCH(QRect, rect);
        QFETCH(QUrl, linkUrl);
        QFETCH(QUrl, imageUrl);
        QFETCH(QString, linkTitle);
        const QUrl page(QStringLiteral("file:///tmp/mail/index.html"));
        const Prismar::WebHitTestResult result(QPoint(100, 50), page, answer);
        QCOMPARE(result.isNull(), isNull);
        QCOMPARE(result.pos(), QPoint(100, 50));
        QCOMPARE(result.pageUrl(), page);
        QCOMPARE(result.boundingRect(), rect);
        QCOMPARE(result.linkUrl(), linkUrl);
        QCOMPARE(result.imageUrl(), imageUrl);
        QCOMPARE(result.linkTitle(), linkTitle);
        QVERIFY(!result.mediaPaused());
        QVERIFY(!result.mediaMuted());

        const Prismar::WebHitTestResult copy = result;
        QCOMPARE(copy.linkUrl(), result.linkUrl());
        Prismar::WebHitTestResult assigned;
        assigned = result;
        QCOMPARE(assigned.boundingRect(), result.boundingRect());
    }

    void hitTestScriptCarriesThePoint()
    {
        const QString script = Prismar::WebHitTest::hitTestScript(QPoint(50, 25));
        QVERIFY(script.contains(QLatin1String("document.elementFromPoint(50, 25)")));
    }

    void accessKeyRecord()
    {
        const QVariantMap entry { { QStringLiteral("boundingRect"),
                                      QVariantList { 20, 10, 30, 40 } },
            { QStringLiteral("accessKey"), QStringLiteral("x") },
            { QStringLiteral("src"), QStringLiteral("https://example.org/a") },
            { QStringLiteral("target"), QStringLiteral("_blank") },
            { QStringLiteral("tagName"), QStringLiteral("A") },
            { QStringLiteral("text"), QStringLiteral("Link") } };
        const Prismar::WebEngineAccessKeyAnchor anchor { QVariant(entry) };
        QCOMPARE(anchor.mRect, QRect(20, 10, 30, 40));
        QVERIFY(anchor.isLink());
        const QUrl base(QStringLiteral("file:///"));
        QCOMPARE(anchor.linkKey(base), QStringLiteral("https://example.org/a+_blank"));
        // The link opened is the link itself, never the target glued to it.
        QCOMPARE(anchor.linkUrl(base), QUrl(QStringLiteral("https://example.org/a")));

        const Prismar::WebEngineAccessKeyAnchor invalid { QVariant() };
        QVERIFY(invalid.mRect.isNull());
        QVERIFY(invalid.linkKey(base).isEmpty());
        QVERIFY(!invalid.isLink());
    }

    void accessKeyPool_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("removed");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("single key") << "S"
                                    << "S";
        QTest::newRow("with modifier") << "Ctrl+S" << QString();
        QTest::newRow("chord") << "G, T"
                               << "G";
        QTest::newRow("digit") << "1"
                               << "1";
    }
    void accessKeyPool()
    {
        QFETCH(QString, shortcut);
        QFETCH(QString, removed);
        QAction action;
        action.setShortcut(QKeySequence(shortcut));
        const QList<QChar> pool
            = Prismar::WebEngineAccessKeyUtils::characterPool({ &action, nullptr });
        QCOMPARE(pool.size(), 36 - removed.size());
        QCOMPARE(
            pool.constFirst(), removed == QLatin1String("A") ? QLatin1Char('B') : QLatin1Char('A'));
        for (const QChar c : removed) {
            QVERIFY(!pool.contains(c));
        }
        QCOMPARE(pool.constLast(), QLatin1Char('9'));
    }
};

ZUVO_TEST_GUI_MAIN(WebEngineScriptTest)
#include "tst_webenginescript.moc"
