// What each known spam filter wrote into one message: a score in percent, its confidence, and
// an error code when the filter's header could not be read.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QList>
#include <QString>

namespace ZuvoMime
{
class Message;
}

namespace Vistrel
{
class VISTREL_EXPORT SpamToolScore
{
public:
    enum Error
    {
        NoError = 0,
        NoSpamAgent = 2,
        ScoreNotANumber = 3,
        ThresholdNotANumber = 4,
        ScoreNotExtracted = 5,
        ThresholdNotExtracted = 6,
        ConfidenceNotANumber = 7,
    };

    QString toolName;
    int error = NoError;
    // Percent; -2 when the score could not be extracted.
    float score = 0;
    // Percent; -200 when the filter gives none.
    float confidence = -200;
    QString scoreHeader;
    QString confidenceHeader;
};

class VISTREL_EXPORT SpamScoreReader
{
public:
    // One result per filter that reported something, in the order of the filter descriptions.
    [[nodiscard]] static QList<SpamToolScore> readScores(const ZuvoMime::Message *message);

    // Longer header texts are not matched against the filter's expressions: no filter writes
    // that much, and a sender should not make each page render run a long expression search.
    static constexpr int MaximumHeaderLength = 8192;
};
}
