// Reading spam-filter verdicts out of message headers with the filter descriptions of
// "pelorin.antispamrc": every score type, the error codes, confidences, hostile and huge header
// values.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/spamscore.h"
#include "vistrel/headers/spamtoolsconfig.h"

#include "zuvomime/message.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace Vistrel;

namespace
{
// Besides one working tool per score type, the groups hold faulty input on purpose: a missing
// header key, a repeated name, an invalid expression, an unknown type and a pattern prone to heavy
// backtracking. The types are written in mixed case, which must not matter.
const char antispamrc[] = R"([General]
tools=9

[Spamtool #1]
ScoreName=SpamAssassin
ScoreHeader=X-Spam-Status
ScoreType=Adjusted
ScoreValueRegexp=(?:score|hits)=([\d\.\-]+)
ScoreThresholdRegexp=required=([\d\.\-]+)

[Spamtool #2]
ScoreName=Bogofilter
ScoreHeader=X-Bogosity
ScoreType=Decimal
ScoreValueRegexp=spamicity=([\d\.]+)
ConfidenceHeader=X-Bogosity-Confidence
ScoreConfidenceRegexp=conf=([\w\.]+)

[Spamtool #3]
ScoreName=Flagger
ScoreHeader=X-Spam-Flag
ScoreType=BOOL
ScoreValueRegexp=^NO

[Spamtool #4]
ScoreName=Percenter
ScoreHeader=X-Spam-Percent
ScoreType=percentage
ScoreValueRegexp=([\d\.]+)%

[Spamtool #5]
ScoreName=No header key
ScoreType=bool

[Spamtool #6]
ScoreName=SpamAssassin
ScoreHeader=X-Duplicate
ScoreType=bool

[Spamtool #7]
ScoreName=Broken
ScoreHeader=X-Broken
ScoreType=decimal
ScoreValueRegexp=([unclosed

[Spamtool #8]
ScoreName=Untyped
ScoreHeader=X-Untyped
ScoreType=whatever
ScoreValueRegexp=(.*)

[Spamtool #9]
ScoreName=Backtracker
ScoreHeader=X-Backtrack
ScoreType=decimal
ScoreValueRegexp=^(a+)+$
)";

// The headers come first, so each of them must end with its own line break. The caller owns the
// returned message; the tests put it into a unique_ptr right away.
ZuvoMime::Message *message(const QByteArray &headers)
{
    auto *m = new ZuvoMime::Message;
    m->setContent(headers + "From: a@example.org\nSubject: s\n\nbody\n");
    m->parse();
    return m;
}
}

class SpamScoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the other slots, so the file exists when SpamToolsConfig::self() is first asked
    // for descriptions.
    void initTestCase()
    {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(QDir().mkpath(dir));
        QFile file(dir + QStringLiteral("/pelorin.antispamrc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(antispamrc);
    }

    void descriptions()
    {
        const QList<SpamToolDescription> tools = SpamToolsConfig::self()->spamToolDescriptions();
        // Group 5 has no ScoreHeader and is skipped; the groups after it are still read.
        QCOMPARE(tools.size(), 8);
        QCOMPARE(tools.at(0).name, QStringLiteral("SpamAssassin"));
        QCOMPARE(tools.at(0).scoreType, SpamToolDescription::Adjusted);
        QCOMPARE(tools.at(0).scoreHeader, QByteArray("X-Spam-Status"));
        QCOMPARE(tools.at(1).confidenceHeader, QByteArray("X-Bogosity-Confidence"));
        // Written as "BOOL" in the file, so this also checks that case is ignored.
        QCOMPARE(tools.at(2).scoreType, SpamToolDescription::Bool);
        QCOMPARE(tools.at(3).scoreType, SpamToolDescription::Percentage);
        // With group 5 gone, index 4 is group 6. The repeated name is kept in this list;
        // severalToolsInOrder() shows that it is dropped only when scores are read.
        QCOMPARE(tools.at(4).name, QStringLiteral("SpamAssassin"));
        // Index 6 is group 8. An unknown type does not remove the description but turns it into
        // NoScore, which yields no result when reading.
        QCOMPARE(tools.at(6).scoreType, SpamToolDescription::NoScore);
    }

    // An error of 0 means success. A confidence of -200 means that none was read, and a score of
    // -2 goes with error 5, where no value could be found.
    void scores_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("error");
        QTest::addColumn<float>("score");
        QTest::addColumn<float>("confidence");
        // The adjusted type relates the score to the threshold: 2.5 / 5.0 * 100 = 50.
        QTest::newRow("adjusted") << QByteArray("X-Spam-Status: Yes, score=2.5 required=5.0\n")
                                  << "SpamAssassin" << 0 << 50.f << -200.f;
        // 12.1 / 5.0 would be 242 percent and is cut to 100. The row also takes the "hits" branch
        // of the expression.
        QTest::newRow("adjusted above threshold")
            << QByteArray("X-Spam-Status: Yes, hits=12.1 required=5.0\n") << "SpamAssassin" << 0
            << 100.f << -200.f;
        // A negative score is raised to 0.
        QTest::newRow("adjusted negative") << QByteArray("X-Spam-Status: No, score=-3 required=5\n")
                                           << "SpamAssassin" << 0 << 0.f << -200.f;
        // Without a threshold no percentage can be worked out, so the score stays the raw 2.5 next
        // to the error code.
        QTest::newRow("no threshold") << QByteArray("X-Spam-Status: Yes, score=2.5\n")
                                      << "SpamAssassin" << 6 << 2.5f << -200.f;
        // A threshold of 0 has its own error code, as dividing by it is impossible. The raw score
        // is kept here too.
        QTest::newRow("zero threshold") << QByteArray("X-Spam-Status: score=2.5 required=0\n")
                                        << "SpamAssassin" << 4 << 2.5f << -200.f;
        // The expression accepts "1.2.3", but it does not convert to a number. That is error 3
        // with a score of 0, as opposed to error 5 when the expression finds nothing.
        QTest::newRow("score not a number") << QByteArray("X-Spam-Status: score=1.2.3 required=5\n")
                                            << "SpamAssassin" << 3 << 0.f << -200.f;
        QTest::newRow("value not found")
            << QByteArray("X-Spam-Status: who knows\n") << "SpamAssassin" << 5 << -2.f << -200.f;
        // Decimal values run from 0 to 1 and are multiplied by 100, score and confidence alike:
        // 0.99 gives 99 and 0.5 gives 50.
        QTest::newRow("decimal with confidence")
            << QByteArray("X-Bogosity: Spam, spamicity=0.990000\nX-Bogosity-Confidence: conf=0.5\n")
            << "Bogofilter" << 0 << 99.f << 50.f;
        // A confidence that can't be found is no error; it is treated as if the tool had not given
        // one.
        QTest::newRow("confidence header without match")
            << QByteArray("X-Bogosity: spamicity=0.5\nX-Bogosity-Confidence: unknown\n")
            << "Bogofilter" << 0 << 50.f << -200.f;
        // Here the expression matches "high", which is not a number. That is reported as error 7
        // with a confidence of 0, but the score of 50 remains valid.
        QTest::newRow("confidence not a number")
            << QByteArray("X-Bogosity: spamicity=0.5\nX-Bogosity-Confidence: conf=high\n")
            << "Bogofilter" << 7 << 50.f << 0.f;
        // For the bool type the expression describes the verdict "not spam": a match gives 0, and
        // any other value of the header gives 100.
        QTest::newRow("bool not spam")
            << QByteArray("X-Spam-Flag: NO\n") << "Flagger" << 0 << 0.f << -200.f;
        QTest::newRow("bool spam")
            << QByteArray("X-Spam-Flag: YES\n") << "Flagger" << 0 << 100.f << -200.f;
        // A percentage is taken as it stands, without scaling.
        QTest::newRow("percentage")
            << QByteArray("X-Spam-Percent: 42.5%\n") << "Percenter" << 0 << 42.5f << -200.f;
        QTest::newRow("invalid expression never matches")
            << QByteArray("X-Broken: 0.9\n") << "Broken" << 5 << -2.f << -200.f;
        // A pattern with exponential backtracking over a sender's header ends (the expression
        // engine's own match limit), and says the score could not be read.
        QTest::newRow("backtracking pattern")
            << QByteArray("X-Backtrack: " + QByteArray(5000, 'a') + "!\n") << "Backtracker" << 5
            << -2.f << -200.f;
        // The value does contain a matching "spamicity=0.9", so error 5 shows that the length
        // alone kept it from being searched.
        QTest::newRow("huge header is not searched")
            << QByteArray("X-Bogosity: " + QByteArray(200000, 'x') + " spamicity=0.9\n")
            << "Bogofilter" << 5 << -2.f << -200.f;
    }
    void scores()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QString, tool);
        std::unique_ptr<ZuvoMime::Message> m(message(headers));
        const QList<SpamToolScore> scores = SpamScoreReader::readScores(m.get());
        // Each row must trigger exactly one tool. The check also guards first(), which must not be
        // called on an empty list.
        QCOMPARE(scores.size(), 1);
        const SpamToolScore s = scores.first();
        QCOMPARE(s.toolName, tool);
        QTEST(s.error, "error");
        QTEST(s.score, "score");
        QTEST(s.confidence, "confidence");
        // The header text is kept even when the score could not be read.
        QVERIFY(!s.scoreHeader.isEmpty());
    }

    void severalToolsInOrder()
    {
        // The flag header comes first in the message although its tool is third in the file, so
        // the result tells message order from description order.
        std::unique_ptr<ZuvoMime::Message> m(message("X-Spam-Flag: YES\n"
                                                     "X-Spam-Status: score=1 required=4\n"
                                                     "X-Duplicate: whatever\n"
                                                     "X-Untyped: 1\n"
                                                     "X-Bogosity:\n"));
        const QList<SpamToolScore> scores = SpamScoreReader::readScores(m.get());
        // Description order; the second "SpamAssassin", the untyped tool and the empty header
        // give nothing.
        QCOMPARE(scores.size(), 2);
        QCOMPARE(scores.at(0).toolName, QStringLiteral("SpamAssassin"));
        // 1 / 4 * 100 = 25.
        QCOMPARE(scores.at(0).score, 25.f);
        QCOMPARE(scores.at(1).toolName, QStringLiteral("Flagger"));
        QCOMPARE(scores.at(0).scoreHeader, QStringLiteral("score=1 required=4"));
    }

    void nothingReported()
    {
        std::unique_ptr<ZuvoMime::Message> m(message("X-Other: 1\n"));
        QVERIFY(SpamScoreReader::readScores(m.get()).isEmpty());
        // A null message is allowed and gives an empty list, just like a message without any known
        // header.
        QVERIFY(SpamScoreReader::readScores(nullptr).isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(SpamScoreTest)
#include "tst_spamscore.moc"
