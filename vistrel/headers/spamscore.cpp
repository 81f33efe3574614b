/*
 * Turns the spam headers of one message into percentages. The entry point walks the configured
 * filter descriptions, fetches the header each one names and hands its text to a local helper,
 * which applies the filter's expressions and scales the number by score type. Problems with a
 * value do not stop the run: they are logged or left as an error code in that filter's result, and
 * the next filter follows. Filters whose header is missing from the message yield no result at
 * all.
 */
#include "spamscore.h"

#include "spamtoolsconfig.h"

#include "vistrel/support/vistrel_debug.h"

#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QSet>

using namespace Vistrel;

namespace
{
// The message must not be null; readScores() checks that before any call. An unset name, a missing
// header and a header without text all come back as an empty string, so callers test only for
// that.
QString headerText(const ZuvoMime::Message *message, const QByteArray &name)
{
    if (name.isEmpty()) {
        return QString();
    }
    const ZuvoMime::Headers::Base *header = message->headerByType(name.constData());
    return header ? header->asUnicodeString() : QString();
}

// Expects a non-empty score header and a type other than NoScore, both filtered out by
// readScores(). Score and confidence are worked out separately, so a failed score still gets a
// confidence.
SpamToolScore scoreOf(
    const SpamToolDescription &tool, const ZuvoMime::Message *message, const QString &scoreHeader)
{
    SpamToolScore result;
    result.toolName = tool.name;
    result.scoreHeader = scoreHeader;
    const bool tooLong = scoreHeader.size() > SpamScoreReader::MaximumHeaderLength;
    if (tooLong) {
        qCDebug(VISTREL_LOG) << "Spam header" << tool.scoreHeader << "of" << scoreHeader.size()
                             << "characters is too long to be read";
    }

    // An over-long header must not take this branch: unmatched text here means spam, so it would
    // score 100 without having been read. It falls through to the extraction error instead.
    if (tool.scoreType == SpamToolDescription::Bool && !tooLong) {
        // A match of the value expression means "not spam".
        result.score = tool.scoreValueRegexp.match(scoreHeader).hasMatch() ? 0 : 100;
    } else {
        // A default-constructed match reports no match, so over-long text ends in the same error
        // path as text the expression does not fit.
        const QRegularExpressionMatch match
            = tooLong ? QRegularExpressionMatch() : tool.scoreValueRegexp.match(scoreHeader);
        if (!match.hasMatch()) {
            if (!tooLong) {
                qCDebug(VISTREL_LOG).nospace()
                    << "Score could not be extracted from header '" << scoreHeader << "'";
            }
            result.error = SpamToolScore::ScoreNotExtracted;
            result.score = -2;
        } else {
            // The first capture group has to hold the bare number; the rest of the expression only
            // locates it.
            const QString scoreText = match.captured(1);
            bool ok = false;
            float score = scoreText.toFloat(&ok);
            if (!ok) {
                qCDebug(VISTREL_LOG).nospace() << "Score (" << scoreText << ") is no number";
                result.error = SpamToolScore::ScoreNotANumber;
                score = 0;
            } else if (tool.scoreType == SpamToolDescription::Decimal) {
                // Decimal filters report a fraction: "0.93" becomes 93. Percentage has no branch
                // of its own, as its number is taken unchanged.
                score *= 100;
            } else if (tool.scoreType == SpamToolDescription::Adjusted) {
                const QRegularExpressionMatch threshold
                    = tool.scoreThresholdRegexp.match(scoreHeader);
                if (!threshold.hasMatch()) {
                    qCDebug(VISTREL_LOG).nospace()
                        << "Threshold could not be extracted from header '" << scoreHeader << "'";
                    result.error = SpamToolScore::ThresholdNotExtracted;
                } else {
                    const QString thresholdText = threshold.captured(1);
                    bool thresholdOk = false;
                    const float value = thresholdText.toFloat(&thresholdOk);
                    // Zero is refused along with negative thresholds, since the threshold is the
                    // divisor below.
                    if (!thresholdOk || value <= 0) {
                        qCDebug(VISTREL_LOG) << "Threshold (" << thresholdText << ") is no"
                                             << "number or is negative";
                        result.error = SpamToolScore::ThresholdNotANumber;
                    } else if (score < 0) {
                        score = 0;
                    } else if (score > value) {
                        score = 100;
                    } else {
                        // With a threshold of 5, a score of 4 gives 80. The two branches above
                        // clamp the ends: -1.5 gives 0 and 7.3 gives 100.
                        score = score / value * 100;
                    }
                }
            }
            result.score = score;
        }
    }

    // Confidence.
    QString confidenceText = QStringLiteral("-2.0");
    const QString confidenceHeader = headerText(message, tool.confidenceHeader);
    if (!tool.confidenceHeader.isEmpty() && !confidenceHeader.isEmpty()) {
        result.confidenceHeader = confidenceHeader;
        if (confidenceHeader.size() <= SpamScoreReader::MaximumHeaderLength) {
            const QRegularExpressionMatch match
                = tool.scoreConfidenceRegexp.match(confidenceHeader);
            if (match.hasMatch()) {
                confidenceText = match.captured(1);
            }
        }
        bool ok = false;
        const float confidence = confidenceText.toFloat(&ok);
        if (!ok) {
            qCDebug(VISTREL_LOG) << "Unable to convert confidence to float:" << confidenceText;
            // One result carries one code, so this replaces an error left by the score; the score
            // value itself stays.
            result.error = SpamToolScore::ConfidenceNotANumber;
            result.confidence = 0;
        } else {
            // Confidence is read as a fraction: "0.87" becomes 87. If the header was too long or
            // did not match, the text is still "-2.0" and gives -200, the same value as for a
            // filter without confidence.
            result.confidence = confidence * 100;
        }
    } else {
        result.confidence = -200;
    }
    return result;
}
}

QList<SpamToolScore> SpamScoreReader::readScores(const ZuvoMime::Message *message)
{
    QList<SpamToolScore> scores;
    if (!message) {
        return scores;
    }
    QSet<QString> seen;
    const QList<SpamToolDescription> tools = SpamToolsConfig::self()->spamToolDescriptions();
    for (const SpamToolDescription &tool : tools) {
        if (seen.contains(tool.name)) {
            continue;
        }
        // Marked before the checks below, so the first description of a name decides alone: a
        // later one with the same name is skipped even if the first has no score type or its
        // header is absent.
        seen.insert(tool.name);
        if (tool.scoreType == SpamToolDescription::NoScore) {
            continue;
        }
        const QString scoreHeader = headerText(message, tool.scoreHeader);
        if (scoreHeader.isEmpty()) {
            continue;
        }
        scores.append(scoreOf(tool, message, scoreHeader));
    }
    return scores;
}
