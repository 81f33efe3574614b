// The spam filters the viewer knows, read once per process from "pelorin.antispamrc": for each
// filter the header holding its verdict and how to read a score, threshold and confidence out of
// it.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace Vistrel
{
class VISTREL_EXPORT SpamToolDescription
{
public:
    enum ScoreType
    {
        NoScore = 0,
        Bool = 1,
        Decimal = 2,
        Percentage = 3,
        Adjusted = 4
    };

    QString name;
    ScoreType scoreType = NoScore;
    QByteArray scoreHeader;
    QByteArray confidenceHeader;
    QRegularExpression scoreValueRegexp;
    QRegularExpression scoreThresholdRegexp;
    QRegularExpression scoreConfidenceRegexp;
};

class VISTREL_EXPORT SpamToolsConfig
{
public:
    static SpamToolsConfig *self();

    // In file order.
    [[nodiscard]] QList<SpamToolDescription> spamToolDescriptions() const;

private:
    SpamToolsConfig();
    void readConfig();

    QList<SpamToolDescription> mDescriptions;
};
}
