// The result records and enums every check ends in, and the check policy.
#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "testsupport/testenvironment.h"

#include <QDataStream>
#include <QTest>

using namespace Medulo;
using Job = DKIMCheckSignatureJob;

// Exercises the plain values that every check hands back, without verifying a signature: validity,
// equality, meta-type names, streaming and debug text of the results and their enums, then the
// defaults and copying of the policy. Each slot builds its own values and shares nothing with the
// others, so they can run in any order. The one table-driven pair hands enum types over as
// QMetaType, so that a single body can treat four enums alike through type-erased save, load and
// print.
class DKIMCheckResultTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Valid here means that a check came to a conclusion, not that the signature is good: a fresh
    // result is not valid, while one that says EmailNotSigned is.
    void shouldJudgeValidity()
    {
        Job::CheckSignatureResult result;
        QVERIFY(!result.isValid());
        result.status = Job::DKIMStatus::EmailNotSigned;
        QVERIFY(result.isValid());

        // An entry needs a method as well as a status; with the status alone it still counts as
        // unset.
        Job::DKIMCheckSignatureAuthenticationResult entry;
        entry.status = Job::DKIMStatus::Valid;
        QVERIFY(!entry.isValid());
        entry.method = Job::AuthenticationMethod::Dkim;
        QVERIFY(entry.isValid());
    }

    // Equality covers the address and the list of entries, and is exact about list order and
    // letter case.
    void shouldCompare()
    {
        Job::DKIMCheckSignatureAuthenticationResult spf;
        spf.method = Job::AuthenticationMethod::Spf;
        Job::DKIMCheckSignatureAuthenticationResult dkim;
        dkim.method = Job::AuthenticationMethod::Dkim;
        Job::CheckSignatureResult a;
        a.fromEmail = QStringLiteral("alice@example.org");
        a.authenticationResult = { spf, dkim };
        Job::CheckSignatureResult b = a;
        QVERIFY(a == b);
        QVERIFY(!(a != b));
        // The same two entries in the other order make a different result, so the list is not
        // compared as a set.
        b.authenticationResult = { dkim, spf };
        QVERIFY(a != b);
        // Start again from a; with the swapped list still in place the next comparison would
        // differ whatever the address did.
        b = a;
        b.fromEmail = QStringLiteral("Alice@example.org");
        QVERIFY(a != b);
        // The meta-type compares with the same operator.
        QVERIFY(QVariant::fromValue(a) == QVariant::fromValue(a));
        QVERIFY(QVariant::fromValue(a) != QVariant::fromValue(b));
    }

    // The names are the fully qualified ones, with namespace and class, because that is the text
    // by which Qt finds a type again at run time.
    void shouldRegisterTypes()
    {
        QCOMPARE(QMetaType::fromType<Job::CheckSignatureResult>().name(),
            "Medulo::DKIMCheckSignatureJob::CheckSignatureResult");
        QCOMPARE(QMetaType::fromType<Job::DKIMStatus>().name(),
            "Medulo::DKIMCheckSignatureJob::DKIMStatus");
        QCOMPARE(QMetaType::fromType<Job::DKIMError>().name(),
            "Medulo::DKIMCheckSignatureJob::DKIMError");
        QCOMPARE(QMetaType::fromType<Job::DKIMWarning>().name(),
            "Medulo::DKIMCheckSignatureJob::DKIMWarning");
        QCOMPARE(QMetaType::fromType<Job::AuthenticationMethod>().name(),
            "Medulo::DKIMCheckSignatureJob::AuthenticationMethod");
    }

    // The key counts are pinned on purpose: an enumerator that is added or removed fails its row
    // until the number here is changed too.
    void shouldStreamEnumsAsOneByte_data()
    {
        QTest::addColumn<QMetaType>("type");
        QTest::addColumn<int>("keyCount");
        QTest::newRow("status") << QMetaType::fromType<Job::DKIMStatus>() << 5;
        QTest::newRow("error") << QMetaType::fromType<Job::DKIMError>() << 28;
        QTest::newRow("warning") << QMetaType::fromType<Job::DKIMWarning>() << 6;
        QTest::newRow("method") << QMetaType::fromType<Job::AuthenticationMethod>() << 8;
    }

    // Works on a qint8 in place of the enum and lets QMetaType save, load and print it through a
    // pointer, which holds only while each enum is one byte wide.
    void shouldStreamEnumsAsOneByte()
    {
        QFETCH(QMetaType, type);
        QFETCH(int, keyCount);
        // Has to come before the save and load below: they access as many bytes as the type has,
        // and a wider enum would run past the qint8.
        QCOMPARE(type.sizeOf(), 1);
        const QMetaObject *metaObject = &Job::staticMetaObject;
        // Keeps what follows the last colon, so "Medulo::DKIMCheckSignatureJob::DKIMStatus"
        // becomes "DKIMStatus", the short form indexOfEnumerator() expects. A name without a colon
        // gives -1 + 1 = 0 and stays whole.
        const QByteArray name
            = QByteArray(type.name()).mid(QByteArray(type.name()).lastIndexOf(':') + 1);
        const QMetaEnum metaEnum = metaObject->enumerator(metaObject->indexOfEnumerator(name));
        QVERIFY(metaEnum.isValid());
        QCOMPARE(metaEnum.keyCount(), keyCount);
        for (int i = 0; i < metaEnum.keyCount(); ++i) {
            // The values of the tables run from 0 without gaps.
            QCOMPARE(metaEnum.value(i), i);
            const qint8 value = qint8(metaEnum.value(i));
            QByteArray data;
            {
                // The inner scope ends the writing stream before the bytes are counted and read
                // back.
                QDataStream out(&data, QIODevice::WriteOnly);
                QVERIFY(type.save(out, &value));
            }
            // An enum is streamed in its underlying type; with plain int this would be 4 bytes and
            // the stored format would change.
            QCOMPARE(data.size(), 1);
            QDataStream in(data);
            // No enumerator is -1, as the values start at 0, so a load that wrote nothing would
            // show in the comparison.
            qint8 back = -1;
            QVERIFY(type.load(in, &back));
            QCOMPARE(back, value);
            // Debug output names the enumerator.
            QString text;
            QDebug(&text) << QVariant(type, &value);
            QVERIFY2(text.contains(QLatin1String(metaEnum.key(i))), qPrintable(text));
        }
    }

    void shouldPrintEnumeratorNames()
    {
        Job::CheckSignatureResult result;
        result.status = Job::DKIMStatus::Invalid;
        result.error = Job::DKIMError::CorruptedBodyHash;
        result.signedBy = QStringLiteral("example.org");
        QString text;
        QDebug(&text) << result;
        QVERIFY(text.contains(QLatin1String("CorruptedBodyHash")));
        QVERIFY(text.contains(QLatin1String("Invalid")));
        QVERIFY(text.indexOf(QLatin1String("error")) < text.indexOf(QLatin1String("warning")));
        QVERIFY(text.indexOf(QLatin1String("signedBy")) < text.indexOf(QLatin1String("fromEmail")));
        QVERIFY(text.contains(QLatin1String("example.org")));

        Job::DKIMCheckSignatureAuthenticationResult entry;
        entry.method = Job::AuthenticationMethod::Dkimatps;
        entry.status = Job::DKIMStatus::EmailNotSigned;
        entry.infoResult = QStringLiteral("none");
        entry.sdid = QStringLiteral("lists.example.net");
        QString entryText;
        QDebug(&entryText) << entry;
        // The blanks around each label keep it from matching inside a value or a longer word.
        const QStringList labels = { QStringLiteral(" method "), QStringLiteral(" errorStr "),
            QStringLiteral(" status "), QStringLiteral(" sdid "), QStringLiteral(" auid "),
            QStringLiteral(" inforesult ") };
        // With -1 as the start a label at position 0 passes, and a missing label, whose indexOf()
        // is -1, fails like one out of order.
        qsizetype last = -1;
        for (const QString &label : labels) {
            const qsizetype at = entryText.indexOf(label);
            QVERIFY2(at > last, qPrintable(label));
            last = at;
        }
        QVERIFY(entryText.contains(QLatin1String("Dkimatps")));
        QVERIFY(entryText.contains(QLatin1String("EmailNotSigned")));
        QVERIFY(entryText.contains(QLatin1String("lists.example.net")));

        // The result prints its entries as a list.
        result.authenticationResult = { entry, entry };
        QString withList;
        QDebug(&withList) << result;
        QVERIFY(withList.contains(QLatin1String("QList(")));
        // Each entry prints its method once, so 2 shows that both entries of the list are written
        // out.
        QCOMPARE(withList.count(QLatin1String("Dkimatps")), 2);
    }

    void shouldHaveDefaultPolicy()
    {
        const DKIMCheckPolicy policy;
        // 2 makes the tag check refuse rsa-sha1, so callers that set nothing get the strict
        // treatment.
        QCOMPARE(policy.rsaSha1Policy(), 2);
        QCOMPARE(policy.publicRsaTooSmallPolicy(), 1);
        // With 0 the key store is not consulted and keys come from DNS.
        QCOMPARE(policy.saveKey(), 0);
        QVERIFY(!policy.verifySignatureWhenOnlyTest());
        QVERIFY(!policy.saveDkimResult());
        QVERIFY(!policy.autogenerateRule());
        QVERIFY(!policy.checkIfEmailShouldBeSigned());
        QVERIFY(!policy.useDMarc());
        QVERIFY(!policy.useDefaultRules());
        QVERIFY(!policy.useAuthenticationResults());
        QVERIFY(!policy.useRelaxedParsing());
        QVERIFY(!policy.useOnlyAuthenticationResults());
        QVERIFY(!policy.autogenerateRuleOnlyIfSenderInSDID());
        // The callback is empty until one is set, so a caller has to test it before calling it.
        QVERIFY(!policy.keyChangeApproval());
    }

    void shouldCopyPolicies()
    {
        DKIMCheckPolicy policy;
        int calls = 0;
        policy.setKeyChangeApproval([&calls](const QString &, const QString &, const QString &) {
            ++calls;
            return true;
        });
        policy.setSaveKey(2);
        policy.setUseDMarc(true);
        const DKIMCheckPolicy copy = policy;
        // Everything set above is changed in the original after the copy was taken; the copy has
        // to keep 2, true and a callable callback.
        policy.setSaveKey(0);
        policy.setUseDMarc(false);
        policy.setKeyChangeApproval({});
        QCOMPARE(copy.saveKey(), 2);
        QVERIFY(copy.useDMarc());
        QVERIFY(copy.keyChangeApproval());
        // Runs the lambda through the copy, which raises the counter captured by reference to 1.
        QVERIFY(copy.keyChangeApproval()(QString(), QString(), QString()));
        QCOMPARE(calls, 1);
        QVERIFY(!policy.keyChangeApproval());
        policy.setRsaSha1Policy(7);
        // The setter stores the number as given: 7 is neither refused nor brought into the range 0
        // to 2.
        QCOMPARE(policy.rsaSha1Policy(), 7);
    }
};

ZUVO_TEST_CORE_MAIN(DKIMCheckResultTest)
#include "tst_dkimcheckresult.moc"
