// Signatures of identities: inline plain and HTML text, files, and keeping them on the identity.
#include "testsupport/testenvironment.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoidentitymanagement/signature.h"

#include <QFile>
#include <QTest>

using namespace ZuvoIdentityManagementCore;

class SignatureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("plain");
        // The text is set but must not show, as rawText() returns nothing for this type.
        QTest::newRow("disabled") << int(Signature::Disabled) << false << "ignored"
                                  << ""
                                  << "";
        QTest::newRow("inline plain") << int(Signature::Inlined) << false << "Bob\nBuilder"
                                      << "Bob\nBuilder"
                                      << "Bob\nBuilder";
        // The end of a paragraph and the br tag become line breaks, the entity becomes an
        // ampersand, and the break after the last paragraph is cut off.
        QTest::newRow("inline HTML")
            << int(Signature::Inlined) << true << "<p>Bob &amp; Co</p><p>Builder<br/>Street</p>"
            << "<p>Bob &amp; Co</p><p>Builder<br/>Street</p>"
            << "Bob & Co\nBuilder\nStreet";
    }
    void texts()
    {
        QFETCH(int, type);
        QFETCH(bool, html);
        QFETCH(QString, text);
        QFETCH(QString, raw);
        QFETCH(QString, plain);
        Signature signature;
        signature.setType(Signature::Type(type));
        signature.setText(text);
        signature.setInlinedHtml(html);
        QCOMPARE(signature.rawText(), raw);
        QCOMPARE(signature.toPlainText(), plain);
        // Holds for the rows above because the HTML flag is set only together with the Inlined
        // type; for other types isInlinedHtml() is false.
        QCOMPARE(signature.isInlinedHtml(), html);
    }

    void fromFile()
    {
        const QString path = ZuvoTest::testRoot() + QStringLiteral("/sig.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file already begins with the separator, and rawText() must return it along with the
        // rest; the accented letter checks the reading as UTF-8.
        file.write("-- \nCafé Bob\n");
        file.close();
        Signature signature;
        signature.setType(Signature::FromFile);
        signature.setPath(path);
        bool ok = false;
        QCOMPARE(signature.rawText(&ok), QStringLiteral("-- \nCafé Bob\n"));
        QVERIFY(ok);

        // Nothing exists at this path, so opening fails: ok must go from true to false, and the
        // error text must be filled in.
        signature.setPath(path + QStringLiteral(".missing"));
        QString error;
        QVERIFY(signature.rawText(&ok, &error).isEmpty());
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
    }

    void keptOnTheIdentity()
    {
        IdentityManager manager;
        // A reference to the identity inside the manager, so that setSignatureOf() below changes
        // the stored one.
        Identity &stored = manager.addIdentity(Identity(
            QStringLiteral("Bob"), QStringLiteral("Bob"), QStringLiteral("bob@example.org")));
        QCOMPARE(signatureOf(stored).type(), Signature::Disabled);
        Signature signature(QStringLiteral("<b>Bob</b>"));
        signature.setInlinedHtml(true);
        setSignatureOf(stored, signature);
        // Fetched by id again and copied, which shows that the signature lives on the identity and
        // is copied with it.
        const Identity copy = manager.identityForUoid(stored.uoid());
        QCOMPARE(signatureOf(copy), signature);
        QVERIFY(signatureOf(copy).isInlinedHtml());
    }
};

ZUVO_TEST_CORE_MAIN(SignatureTest)
#include "tst_signature.moc"
