// The template manager: the embedded templates, the cache, the global context and its lifetime.
#include "testsupport/testenvironment.h"

#include "vistrel/render/messagepartrenderermanager.h"

#include "zuvotexttemplate/context.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

using Vistrel::MessagePartRendererManager;

// Checks the shared template manager through self(): each listed template must exist in the Qt
// resources and load without an error, and a second load must hand back the same object, failed
// loads included. One context from createContext() then renders templates while the application's
// layout direction changes. The slot that destroys the manager comes last; Qt Test runs slots in
// declaration order, so the others work before that replacement.
class MessagePartRendererManagerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void embeddedTemplates_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : { "asiconpart.html", "textmessagepart.html", "htmlmessagepart.html",
                 "encapsulatedrfc822messagepart.html", "signedmessagepart.html",
                 "encryptedmessagepart.html", "certmessagepart.html" }) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    void embeddedTemplates()
    {
        QFETCH(QString, name);
        QVERIFY(QFile::exists(QLatin1String(":/") + name));
        const auto tpl = MessagePartRendererManager::self()->loadByName(name);
        QVERIFY2(!tpl->error(), qPrintable(tpl->errorString()));
        // Cached: the same parsed template again.
        QCOMPARE(MessagePartRendererManager::self()->loadByName(name), tpl);
    }

    void missingTemplateWarnsOnce()
    {
        // Must come before the load: Qt Test swallows one matching message per call and fails the
        // test if that message never arrives.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral(". Searched in subdir arborel/themes/default in these locations")));
        const auto tpl
            = MessagePartRendererManager::self()->loadByName(QStringLiteral("nosuchtemplate.html"));
        QVERIFY(tpl->error());
        // No second warning: an unexpected one fails the test.
        QCOMPARE(
            MessagePartRendererManager::self()->loadByName(QStringLiteral("nosuchtemplate.html")),
            tpl);
    }

    void globalContext()
    {
        auto *manager = MessagePartRendererManager::self();
        auto tpl = manager->loadByName(QStringLiteral("encapsulatedrfc822messagepart.html"));
        ZuvoTextTemplate::Context context = manager->createContext();
        QVERIFY(tpl->render(&context).contains(QLatin1String("<td dir=\"ltr\">")));
        // The context made before the switch is used again after it, so the new direction has to
        // reach an existing context. The setting is application-wide, hence the reset afterwards.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        QVERIFY(tpl->render(&context).contains(QLatin1String("<td dir=\"rtl\">")));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        const QString cert
            = manager->loadByName(QStringLiteral("certmessagepart.html"))->render(&context);
        QCOMPARE(cert, QStringLiteral("Sorry, no certificates were found in this message.\n"));
    }

    // Deleted when the application is about to quit; the next use makes a new one.
    void aboutToQuitReplacesManager()
    {
        QPointer<MessagePartRendererManager> manager = MessagePartRendererManager::self();
        QVERIFY(manager);
        // Invoking the signal by name emits it without quitting. Within one thread the call is
        // direct, so the manager must be gone on return; a deferred delete would leave the
        // QPointer set.
        QMetaObject::invokeMethod(qApp, "aboutToQuit");
        QVERIFY(!manager);
        QVERIFY(MessagePartRendererManager::self());
    }
};

ZUVO_TEST_GUI_MAIN(MessagePartRendererManagerTest)

#include "tst_messagepartrenderermanager.moc"
