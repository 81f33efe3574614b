// The identity combo box over a manager, and the signature's separator, enabled flag and
// images as the composer uses them.
#include "zuvoidentitymanagement/identitycombo.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoidentitymanagement/signature.h"

#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

using namespace ZuvoIdentityManagementCore;
using ZuvoIdentityManagementWidgets::IdentityCombo;

class IdentityComboTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void combo()
    {
        IdentityManager manager;
        const uint first = manager
                               .addIdentity(Identity(QStringLiteral("Work"), QStringLiteral("W"),
                                   QStringLiteral("w@example.org")))
                               .uoid();
        const uint second = manager
                                .addIdentity(Identity(QStringLiteral("Home"), QStringLiteral("H"),
                                    QStringLiteral("h@example.org")))
                                .uoid();
        IdentityCombo combo(&manager);
        QCOMPARE(combo.identityManager(), &manager);
        QCOMPARE(combo.count(), 2);
        // The first identity added becomes the manager's default, and the box starts on it.
        QCOMPARE(combo.currentIdentity(), first);
        // Set up after the box is built, so the initial selection isn't counted.
        QSignalSpy spy(&combo, &IdentityCombo::identityChanged);
        combo.setCurrentIdentity(second);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toUInt(), second);
        // No identity has this id, so the choice must stay and no second signal may come.
        combo.setCurrentIdentity(9999);
        QCOMPARE(combo.currentIdentity(), second);
        QCOMPARE(spy.count(), 1);

        // A new identity keeps the choice; removing the chosen one moves to the default.
        manager.addIdentity(
            Identity(QStringLiteral("Club"), QStringLiteral("C"), QStringLiteral("c@example.org")));
        // addIdentity() has already emitted changed(), so the box has to cope with the signal
        // twice over without losing the choice.
        Q_EMIT manager.changed();
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentIdentity(), second);
        manager.removeIdentity(second);
        Q_EMIT manager.changed();
        QCOMPARE(combo.currentIdentity(), first);
        // One signal from choosing the second identity and one from falling back to the first,
        // although changed() was emitted four times in between.
        QCOMPARE(spy.count(), 2);

        // Without a manager there is nothing to choose, which shows as 0, the id that stands for
        // no identity.
        IdentityCombo empty(nullptr);
        QCOMPARE(empty.currentIdentity(), 0u);
    }

    void separator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Bob") << false << QStringLiteral("-- \nBob");
        QTest::newRow("html") << QStringLiteral("<b>Bob</b>") << true
                              << QStringLiteral("-- <br><b>Bob</b>");
        // withSeparator() finds its own separator at the start and returns the text as it is.
        QTest::newRow("already separated")
            << QStringLiteral("-- \nBob") << false << QStringLiteral("-- \nBob");
        // An empty text must not end up as a lone separator.
        QTest::newRow("empty") << QString() << false << QString();
    }

    void separator()
    {
        QFETCH(QString, text);
        QFETCH(bool, html);
        QFETCH(QString, expected);
        Signature signature(text);
        signature.setInlinedHtml(html);
        // Starts as false, so the check below proves that withSeparator() set it.
        bool ok = false;
        QCOMPARE(signature.withSeparator(&ok), expected);
        QVERIFY(ok);
    }

    void enabledAndImagesSurviveTheIdentity()
    {
        Signature signature(QStringLiteral("<img src=\"a.png\">"));
        signature.setInlinedHtml(true);
        // Width and height differ, so the size check at the end would notice if they were swapped
        // or the image lost.
        QImage image(2, 3, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        signature.addImage(image, QStringLiteral("a.png"));
        signature.setEnabledSignature(false);
        QVERIFY(!signature.isEnabledSignature());
        QCOMPARE(signature.rawText(), QStringLiteral("<img src=\"a.png\">"));
        // A new Signature has its flag on, but its type is Disabled and that alone keeps it from
        // being enabled.
        QVERIFY(!Signature().isEnabledSignature());

        Identity identity(
            QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("x@example.org"));
        setSignatureOf(identity, signature);
        const Signature back = signatureOf(identity);
        // The comparison leaves images out, hence the separate checks of their number, name and
        // size below.
        QVERIFY(back == signature);
        QVERIFY(!back.isEnabledSignature());
        QCOMPARE(back.embeddedImages().size(), 1);
        QCOMPARE(back.embeddedImages().first()->name, QStringLiteral("a.png"));
        QCOMPARE(back.embeddedImages().first()->image.size(), QSize(2, 3));
    }
};

ZUVO_TEST_GUI_MAIN(IdentityComboTest)
#include "tst_identitycombo.moc"
