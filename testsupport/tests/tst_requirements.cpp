// A missing tool skips a test on a developer's machine and fails it under CI=true. The test runs
// its own executable again as a probe, once per environment, and reads the probe's verdict.
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// Runs only in the child process that RequirementsTest starts. The child gets one slot name as its
// argument, so the slot names here have to match the "function" column of verdicts_data().
class RequirementsProbe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingTool()
    {
        // QSKIP and QFAIL both return from the function, so the line below is reached only if the
        // requirement wrongly counts as met.
        ZUVO_REQUIRE_TOOL("zuvo-tool-that-does-not-exist");
        QFAIL("went on without the tool");
    }
    void presentTool() { ZUVO_REQUIRE_TOOL("sh"); }
    void falseCondition()
    {
        ZUVO_REQUIRE(1 + 1 == 3, "arithmetic is missing");
        QFAIL("went on although the condition was false");
    }
};

class RequirementsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void verdicts_data()
    {
        // A null string stands for CI being unset, which is a different case from CI holding some
        // other value such as "false".
        QTest::addColumn<QString>("ci");
        QTest::addColumn<QString>("function");
        // The verdict is the start of a line in Qt Test's plain text output, blanks included.
        // verdicts() appends the class and slot, giving "SKIP   : RequirementsProbe::missingTool".
        QTest::addColumn<QString>("verdict");
        // Qt Test's exit code is the number of failed functions: a skip leaves it at 0, and the
        // single failing slot makes it 1.
        QTest::addColumn<int>("exitCode");

        QTest::newRow("missing tool, no CI") << QString() << "missingTool"
                                             << "SKIP   : " << 0;
        QTest::newRow("missing tool, CI=false") << "false"
                                                << "missingTool"
                                                << "SKIP   : " << 0;
        QTest::newRow("missing tool, CI=true") << "true"
                                               << "missingTool"
                                               << "FAIL!  : " << 1;
        QTest::newRow("missing tool, CI=1") << "1"
                                            << "missingTool"
                                            << "FAIL!  : " << 1;
        QTest::newRow("present tool, CI=true") << "true"
                                               << "presentTool"
                                               << "PASS   : " << 0;
        QTest::newRow("false condition, no CI") << QString() << "falseCondition"
                                                << "SKIP   : " << 0;
        QTest::newRow("false condition, CI=true") << "true"
                                                  << "falseCondition"
                                                  << "FAIL!  : " << 1;
    }

    void verdicts()
    {
        QFETCH(QString, ci);
        QFETCH(QString, function);
        QFETCH(QString, verdict);
        QFETCH(int, exitCode);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sends the child into the probe branch of main(). Without it the child would look for the
        // slot in RequirementsTest, which has none of that name.
        env.insert(QStringLiteral("ZUVO_REQUIREMENTS_PROBE"), QStringLiteral("1"));
        // The run around this test may have CI set itself, and the inherited value would spoil the
        // rows that expect a skip.
        env.remove(QStringLiteral("CI"));
        if (!ci.isNull()) {
            env.insert(QStringLiteral("CI"), ci);
        }
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QCoreApplication::applicationFilePath(), { function });
        QVERIFY(probe.waitForFinished(60000));
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(output.contains(verdict + QStringLiteral("RequirementsProbe::") + function),
            qPrintable(output));
        QCOMPARE(probe.exitCode(), exitCode);
        // The text is fixed in ZUVO_SKIP_MISSING, so it reads CI=true in the row with CI=1 as
        // well.
        if (exitCode != 0) {
            QVERIFY2(output.contains(QStringLiteral("CI=true")), qPrintable(output));
        }
    }
};

int main(int argc, char *argv[])
{
    // Runs in the child too, which makes its own tree inside the parent's, because it inherits the
    // redirected TMPDIR.
    ZuvoTest::initTestEnvironment();
    QCoreApplication app(argc, argv);
    // One executable serves both roles, so main() is written out here instead of using
    // ZUVO_TEST_CORE_MAIN, which takes a single test object.
    if (qEnvironmentVariableIsSet("ZUVO_REQUIREMENTS_PROBE")) {
        RequirementsProbe probe;
        return QTest::qExec(&probe, argc, argv);
    }
    RequirementsTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_requirements.moc"
