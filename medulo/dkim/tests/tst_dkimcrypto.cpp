// libcrypto, which the DKIM checks hash and verify with, opened by the first check instead of
// linked: the built library does not ask for it, a process maps it only once a signature is
// checked, and a check where it cannot be used fails with the library's name and the loader's
// reason, never as valid.
#include "dkimtestutil.h"

#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "medulo/dkim/dkimcrypto_p.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "testsupport/loadedlibraries.h"
#include "testsupport/testenvironment.h"

#include <QLibrary>
#include <QSignalSpy>
#include <QTest>

using namespace Medulo;
using namespace DKIMTest;
using Status = DKIMCheckSignatureJob::DKIMStatus;
using Error = DKIMCheckSignatureJob::DKIMError;
using Result = DKIMCheckSignatureJob::CheckSignatureResult;

namespace
{
const QString crypto = QStringLiteral(MEDULO_CRYPTO_SONAME);

// The result of checking a real signed message with its key from the store (no DNS).
Result checkSignedMail()
{
    KeyInfo info;
    info.keyValue = QString::fromLatin1(readData(QStringLiteral("rsa2048.txt")));
    info.selector = QStringLiteral("s2048");
    info.domain = QStringLiteral("example.org");
    info.storedAtDateTime = QDateTime::currentDateTime();
    info.lastUsedDateTime = info.storedAtDateTime;
    DKIMManagerKey::self()->addKey(info);
    DKIMCheckPolicy policy;
    policy.setSaveKey(1);

    auto job = new DKIMCheckSignatureJob;
    QSignalSpy spy(job, &DKIMCheckSignatureJob::result);
    job->setPolicy(policy);
    job->setMessage(messageFrom(readData(QStringLiteral("signed-simple-simple.eml"))));
    job->start();
    if (spy.isEmpty()) {
        spy.wait(20000);
    }
    return spy.isEmpty() ? Result() : spy.at(0).at(0).value<Result>();
}
}

class DKIMCryptoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ZuvoTest::resetSingletons(); }

    void shouldNotLinkLibcrypto()
    {
        QString error;
        const QStringList needed
            = ZuvoTest::neededLibraries(QStringLiteral(MEDULO_LIBRARY_FILE), &error);
        QVERIFY2(!needed.isEmpty(), qPrintable(error));
        // The reader sees what the library does link.
        QVERIFY2(needed.contains(QLatin1String("libQt6Core.so.6")), qPrintable(needed.join(u' ')));
        QVERIFY2(!needed.contains(crypto), qPrintable(needed.join(u' ')));
        for (const QString &name : needed) {
            QVERIFY2(!name.startsWith(QLatin1String("libcrypto")), qPrintable(name));
        }
    }

    // Runs before any other check of this process has opened libcrypto.
    void shouldMapLibcryptoWithTheFirstCheck()
    {
        const QStringList needing = ZuvoTest::mappedLibrariesNeeding(crypto);
        if (!needing.isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("%1 is mapped at start for other libraries: %2")
                                 .arg(crypto, needing.join(QLatin1String(", ")))));
        }
        QVERIFY2(
            ZuvoTest::mappedLibrary(crypto).isEmpty(), qPrintable(ZuvoTest::mappedLibrary(crypto)));
        // Neither loading Medulo nor reading a message opens it.
        const auto message = messageFrom(readData(QStringLiteral("signed-simple-simple.eml")));
        QVERIFY(message);
        QVERIFY(ZuvoTest::mappedLibrary(crypto).isEmpty());

        const Result result = checkSignedMail();
        QCOMPARE(result.status, Status::Valid);
        QVERIFY(result.errorText.isEmpty());
        QVERIFY(!ZuvoTest::mappedLibrary(crypto).isEmpty());
    }

    void shouldFailWhereLibcryptoCannotBeUsed_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QString>("reason");
        // The loader's own words, as it gives them for that file.
        QLibrary missing(QStringLiteral("libzuvo-no-such-crypto.so.3"));
        QVERIFY(!missing.load());
        QTest::newRow("no such library")
            << QByteArray("libzuvo-no-such-crypto.so.3") << missing.errorString();
        // A library that opens but is not libcrypto: the first function looked up is missing.
        QTest::newRow("another library")
            << QByteArray("libz.so.1") << QStringLiteral("has no function ERR_clear_error");
    }

    void shouldFailWhereLibcryptoCannotBeUsed()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(QString, reason);
        DKIMCrypto::setLibraryForTesting(fileName.constData());
        const Result result = checkSignedMail();
        DKIMCrypto::setLibraryForTesting(nullptr);
        QCOMPARE(result.status, Status::Invalid);
        QCOMPARE(result.error, Error::CryptographyUnavailable);
        QVERIFY2(
            result.errorText.contains(QString::fromLatin1(fileName)), qPrintable(result.errorText));
        QVERIFY2(result.errorText.contains(reason), qPrintable(result.errorText));
        QCOMPARE(result.signedBy, QStringLiteral("example.org"));

        // The same message verifies with libcrypto: the library, not the mail, made it fail.
        const Result again = checkSignedMail();
        QCOMPARE(again.status, Status::Valid);
        QCOMPARE(again.error, Error::Any);
    }
};

ZUVO_TEST_CORE_MAIN(DKIMCryptoTest)
#include "tst_dkimcrypto.moc"
