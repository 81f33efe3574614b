/*
 * Loads the spam filter descriptions from the configuration file and keeps them in one shared
 * object. The first call to self() creates that object, and its constructor reads the file; later
 * calls reuse the list without looking at the file again. A reset hook for tests drops the object,
 * after which the next call reads the configuration anew.
 */
#include "spamtoolsconfig.h"

#include "vistrel/support/vistrel_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <memory>

using namespace Vistrel;

namespace
{
// Holds the shared object behind a function, so that self() and the reset hook reach the same
// pointer and it exists before its first use.
std::unique_ptr<SpamToolsConfig> &instance()
{
    static std::unique_ptr<SpamToolsConfig> config;
    return config;
}

// Case does not matter. Unknown or empty text becomes NoScore, and the score reader skips such
// filters.
SpamToolDescription::ScoreType scoreTypeOf(const QString &text)
{
    const QString type = text.toLower();
    if (type == QLatin1String("bool")) {
        return SpamToolDescription::Bool;
    }
    if (type == QLatin1String("decimal")) {
        return SpamToolDescription::Decimal;
    }
    if (type == QLatin1String("percentage")) {
        return SpamToolDescription::Percentage;
    }
    if (type == QLatin1String("adjusted")) {
        return SpamToolDescription::Adjusted;
    }
    return SpamToolDescription::NoScore;
}

QRegularExpression expression(const QString &pattern, const QString &tool)
{
    QRegularExpression re(pattern);
    if (!re.isValid()) {
        // It simply never matches; the filter's result then says the value could not be read.
        qCWarning(VISTREL_LOG) << "Invalid expression" << pattern << "of spam tool" << tool << ":"
                               << re.errorString();
    }
    return re;
}
}

SpamToolsConfig *SpamToolsConfig::self()
{
    std::unique_ptr<SpamToolsConfig> &config = instance();
    if (!config) {
        static bool registered = false;
        // The flag outlives the object: after a reset the object is built again, and without the
        // flag each rebuild would register one more hook.
        if (!registered) {
            registered = true;
            ZuvoTestHooks::registerReset([] { instance().reset(); });
        }
        // The constructor is private, so std::make_unique could not call it. Pointers handed out
        // earlier dangle once the reset hook has run; fetch the object through self() each time
        // instead of storing it.
        config.reset(new SpamToolsConfig);
    }
    return config.get();
}

SpamToolsConfig::SpamToolsConfig()
{
    readConfig();
}

QList<SpamToolDescription> SpamToolsConfig::spamToolDescriptions() const
{
    return mDescriptions;
}

void SpamToolsConfig::readConfig()
{
    mDescriptions.clear();
    const ZuvoSharedConfig::Ptr config
        = ZuvoSharedConfig::openConfig(QStringLiteral("pelorin.antispamrc"));
    const int tools = ZuvoConfigGroup(config, QStringLiteral("General")).readEntry("tools", 0);
    // Groups are numbered from 1: with "tools" set to 2, "Spamtool #1" and "Spamtool #2" are read.
    // Without that entry the count is 0 and the list stays empty.
    for (int i = 1; i <= tools; ++i) {
        const ZuvoConfigGroup group(config, QStringLiteral("Spamtool #%1").arg(i));
        // A gap in the numbering or a group without a score header is passed over, and the groups
        // after it are still read.
        if (!group.hasKey(QStringLiteral("ScoreHeader"))) {
            continue;
        }
        SpamToolDescription tool;
        tool.name = group.readEntry("ScoreName");
        tool.scoreHeader = group.readEntry("ScoreHeader").toLatin1();
        tool.confidenceHeader = group.readEntry("ConfidenceHeader").toLatin1();
        tool.scoreType = scoreTypeOf(group.readEntry("ScoreType"));
        tool.scoreValueRegexp = expression(
            group.readEntryUntranslated(QStringLiteral("ScoreValueRegexp")), tool.name);
        tool.scoreThresholdRegexp = expression(
            group.readEntryUntranslated(QStringLiteral("ScoreThresholdRegexp")), tool.name);
        tool.scoreConfidenceRegexp = expression(
            group.readEntryUntranslated(QStringLiteral("ScoreConfidenceRegexp")), tool.name);
        mDescriptions.append(tool);
    }
}
