// The result records and enums every check ends in, and the check policy.
#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimchecksignaturejob.h"
#include "testsupport/testenvironment.h"

#include <QDataStream>
#include <QTest>

using namespace Medulo;
using Job = DKIMCheckSignatureJob;

class DKIMCheckResultTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldJudgeValidity()
    {
        Job::CheckSignatureResult result;
        QVERIFY(!result.isValid());
        result.status = Job::DKIMStatus::EmailNotSigned;
        QVERIFY(result.isValid());

        Job::DKIMCheckSignatureAuthenticationResult entry;
        entry.status = Job::DKIMStatus::Valid;
        QVERIFY(!entry.isValid());
        entry.method = Job::AuthenticationMethod::Dkim;
        QVERIFY(entry.isValid());
    }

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
        b.authenticationResult = { dkim, spf };
        QVERIFY(a != b);
        b = a;
        b.fromEmail = QStringLiteral("Alice@example.org");
        QVERIFY(a != b);
        // The meta-type compares with the same operator.
        QVERIFY(QVariant::fromValue(a) == QVariant::fromValue(a));
        QVERIFY(QVariant::fromValue(a) != QVariant::fromValue(b));
    }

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

    void shouldStreamEnumsAsOneByte()
    {
        const QMetaEnum errors = QMetaEnum::fromType<Job::DKIMError>();
        QCOMPARE(errors.keyCount(), 21);
        for (int i = 0; i < errors.keyCount(); ++i) {
            const auto error = Job::DKIMError(errors.value(i));
            QByteArray data;
            {
                QDataStream out(&data, QIODevice::WriteOnly);
                QVERIFY(QMetaType::fromType<Job::DKIMError>().save(out, &error));
            }
            QCOMPARE(data.size(), 1);
            QDataStream in(data);
            Job::DKIMError back = Job::DKIMError::Any;
            QVERIFY(QMetaType::fromType<Job::DKIMError>().load(in, &back));
            QCOMPARE(back, error);
        }
        for (const Job::DKIMStatus status :
            { Job::DKIMStatus::Unknown, Job::DKIMStatus::NeedToBeSigned }) {
            QByteArray data;
            QDataStream out(&data, QIODevice::WriteOnly);
            out << status;
            QCOMPARE(data.size(), 1);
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
    }

    void shouldHaveDefaultPolicy()
    {
        const DKIMCheckPolicy policy;
        QCOMPARE(policy.rsaSha1Policy(), 1);
        QCOMPARE(policy.publicRsaTooSmallPolicy(), 1);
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
        policy.setSaveKey(0);
        policy.setUseDMarc(false);
        policy.setKeyChangeApproval({});
        QCOMPARE(copy.saveKey(), 2);
        QVERIFY(copy.useDMarc());
        QVERIFY(copy.keyChangeApproval());
        QVERIFY(copy.keyChangeApproval()(QString(), QString(), QString()));
        QCOMPARE(calls, 1);
        QVERIFY(!policy.keyChangeApproval());
        policy.setRsaSha1Policy(7);
        QCOMPARE(policy.rsaSha1Policy(), 7);
    }
};

ZUVO_TEST_CORE_MAIN(DKIMCheckResultTest)
#include "tst_dkimcheckresult.moc"
