// The plug-in activation rule and remembered dialog sizes.
#include "testsupport/testenvironment.h"

#include "adlet/executableutils.h"
#include "adlet/loaddialogsizeutils.h"
#include "adlet/pluginutil.h"

#include <QDialog>
#include <QTest>

// Checks the activation rule from a table, and dialog sizes through the state storage itself, so
// that what one dialog stores the next one reads.
class AdletTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void activation_data()
    {
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<bool>("byDefault");
        QTest::addColumn<bool>("activated");
        QTest::newRow("default on") << QStringList() << QStringList() << true << true;
        QTest::newRow("default off") << QStringList() << QStringList() << false << false;
        // The id is in both lists and off by default, so only the precedence of the enabled list
        // can give true.
        QTest::newRow("enabled wins")
            << QStringList { "id" } << QStringList { "id" } << false << true;
        QTest::newRow("disabled") << QStringList() << QStringList { "id" } << true << false;
        // Neither list names the id, so the default decides.
        QTest::newRow("other ids") << QStringList { "x" } << QStringList { "y" } << false << false;
        // contains() compares case-sensitively unless told otherwise, so "ID" does not match and
        // the default applies.
        QTest::newRow("case matters") << QStringList { "ID" } << QStringList() << false << false;
    }
    void activation()
    {
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        QFETCH(bool, byDefault);
        QFETCH(bool, activated);
        QCOMPARE(Adlet::PluginUtil::isPluginActivated(
                     enabled, disabled, byDefault, QStringLiteral("id")),
            activated);
    }

    void dialogSize()
    {
        {
            QDialog dialog;
            Adlet::LoadDialogSizeUtils::manageDialogSize(
                &dialog, QStringLiteral("DeveloperToolDialog"), QSize(800, 600));
            // Holds only while nothing is stored for this group, so the test needs a state
            // configuration without that entry.
            QCOMPARE(dialog.size(), QSize(800, 600));
            // Has to come before the resize, because the watcher ignores resizes of a dialog that
            // is not visible.
            dialog.show();
            dialog.resize(640, 480);
            QTRY_COMPARE(dialog.size(), QSize(640, 480));
            // Emits finished(), which stores 640 x 480; leaving the scope destroys the dialog and
            // stores it once more.
            dialog.reject();
        }
        QDialog again;
        Adlet::LoadDialogSizeUtils::manageDialogSize(
            &again, QStringLiteral("DeveloperToolDialog"), QSize(800, 600));
        QCOMPARE(again.size(), QSize(640, 480));
        // A group of its own must not pick up the size stored above, so this dialog gets its
        // default.
        QDialog other;
        Adlet::LoadDialogSizeUtils::manageDialogSize(
            &other, QStringLiteral("MailTrackingDetailsDialog"), QSize(600, 400));
        QCOMPARE(other.size(), QSize(600, 400));
    }

    void findExecutable()
    {
        QVERIFY(Adlet::ExecutableUtils::findExecutable(QStringLiteral("certhold-not-installed"))
                    .isEmpty());
        // Expects a Unix-like system with a shell on the PATH.
        QVERIFY(!Adlet::ExecutableUtils::findExecutable(QStringLiteral("sh")).isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(AdletTest)
#include "tst_adlet.moc"
