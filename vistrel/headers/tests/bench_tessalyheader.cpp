// Rendering the theme header of one message with the template cached: run by hand in a Release
// build; prints the mean time per message.
#include "vistrel/headers/headerstrategy.h"
#include "vistrel/headers/tessalyheaderstyle.h"

#include "arborel/nodehelper.h"
#include "tessaly/theme.h"
#include "zuvomime/message.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plug-in. With "offscreen" the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dataDir = QStringLiteral(BENCH_DATA_DIR);
    QList<std::shared_ptr<ZuvoMime::Message>> messages;
    for (const char *name : { "markup-headers.eml", "plain.eml", "xface-only.eml" }) {
        QFile file(dataDir + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "cannot read " << file.fileName() << Qt::endl;
            return 1;
        }
        auto message = std::make_shared<ZuvoMime::Message>();
        message->setContent(file.readAll());
        message->parse();
        messages.append(message);
    }
    Vistrel::TessalyHeaderStyle style;
    Arborel::NodeHelper nodeHelper;
    const Vistrel::RichHeaderStrategy strategy;
    // The strategy and the node helper are handed over by address, so both must stay alive for all
    // the format() calls below.
    style.setHeaderStrategy(&strategy);
    style.setNodeHelper(&nodeHelper);
    style.setTheme(TessalyTheme::Theme::fromDirectory(
        dataDir + QStringLiteral("/themes/safetheme"), QStringLiteral("theme.desktop")));
    // Adding up and printing the sizes makes use of each result, so no rendering can be dropped as
    // unused work. The warm-up round is counted here as well, but not in the time.
    qsizetype bytes = 0;
    for (const auto &m : messages) {
        bytes += style.format(m.get()).size(); // warms the template cache
    }
    const int rounds = 3000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        for (const auto &m : messages) {
            bytes += style.format(m.get()).size();
        }
    }
    // Nanoseconds over 1000 are microseconds, then shared among 3000 rounds of 3 messages, 9000
    // renders: 90 ms in total would print 10 us.
    const double perMessageUs = double(timer.nsecsElapsed()) / 1000.0 / (rounds * messages.size());
    QTextStream(stdout) << "theme header, cached template: " << perMessageUs << " us per message ("
                        << bytes << " bytes written)" << Qt::endl;
    return 0;
}
