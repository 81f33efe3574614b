// libFuzzer entry point for the way from message bytes to the viewer page: the part tree is built
// and rendered in a display mode; or, as the last byte picks, the plain text of the input read as
// HTML is taken, and each line read as plain text goes through the text-to-HTML converter, which
// must never let markup of the text through. The replay does all of it, in every mode.
#include "medulo/core/htmltoplaintext.h"
#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelperbase.h"
#include "vistrel/render/defaultrenderer.h"

#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "strux/struxtexttohtml.h"
#include "zuvomime/message.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace
{
void ensureApplication()
{
    if (qApp) {
        return;
    }
    // Attachments are written to temporary files on every render; on a disk their folders'
    // making and removal take most of an execution. A folder of our own in memory keeps the
    // fuzzer at thousands of executions a second.
    static QTemporaryDir memoryTemp(QStringLiteral("/dev/shm/fuzz_render_XXXXXX"));
    if (memoryTemp.isValid()) {
        qputenv("TMPDIR", QFile::encodeName(memoryTemp.path()));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The libraries warn about every part they cannot read (an unknown type, an alternative with
    // nothing to show); nearly every mutation is such a message, and writing the warnings out
    // took more time than the render and drowned the fuzzer's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    static int argc = 1;
    static char name[] = "fuzz_render";
    static char *argv[] = { name, nullptr };
    new QApplication(argc, argv);
}

void render(const QByteArray &input, Arborel::Util::HtmlMode mode,
    const Vistrel::AttachmentStrategy *strategy)
{
    ZuvoMime::Message message;
    message.setContent(input);
    message.parse();
    Arborel::SimpleObjectTreeSource source;
    source.setPreferredMode(mode);
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(&message);
    (void)parser.plainTextContent();
    (void)parser.htmlContent();

    // The style helper only answers questions about colours and fonts; it is the same for
    // every message, so it is made once.
    static Vistrel::CSSHelperBase cssHelper(nullptr);
    Vistrel::BufferedHtmlWriter writer;
    writer.begin();
    Vistrel::DefaultRenderer renderer(&cssHelper);
    renderer.setAttachmentStrategy(strategy);
    renderer.setShowExpandQuotesMark(mode == Arborel::Util::Normal);
    renderer.setCreateMessageHeader([](ZuvoMime::Message *) { return QString(); });
    if (parser.parsedPart()) {
        renderer.render(parser.parsedPart(), &writer);
    }
    writer.end();
    (void)writer.data();
}

void plainTextOfHtml(const QString &html)
{
    // Every character of the text stands for at least one of the markup.
    if (Medulo::htmlToPlainText(html).size() > html.size()) {
        std::abort();
    }
}

void textToHtml(const QString &text, int flags)
{
    static const QRegularExpression ownMarkup(
        QStringLiteral("<a href=\"[^\"<>]*\">|</a>|</?[biu]>|<span class=\"smiley\" "
                       "title=\"[^\"<>]*\">|</span>|<br />"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        QString html = Strux::StruxTextToHtml::convertToHtml(line, flags, 4096, 512);
        const auto hasMarkup = [&html] {
            return html.contains(QLatin1Char('<')) || html.contains(QLatin1Char('>'))
                || html.contains(QLatin1Char('"'));
        };
        // Most lines come out without any markup; only the others are searched for ours.
        if (hasMarkup()) {
            html.remove(ownMarkup);
            if (hasMarkup()) {
                std::abort();
            }
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // One display mode an execution, picked by the last byte: four renders of every input would
    // cost the fuzzer three quarters of its speed, and the mutations reach every mode anyway.
    // The replay renders each kept input in all four.
    static const std::pair<Arborel::Util::HtmlMode, const Vistrel::AttachmentStrategy *> modes[] = {
        { Arborel::Util::Normal, Vistrel::AttachmentStrategy::smart() },
        { Arborel::Util::Html, Vistrel::AttachmentStrategy::inlined() },
        { Arborel::Util::MultipartPlain, Vistrel::AttachmentStrategy::iconic() },
        { Arborel::Util::MultipartHtml, Vistrel::AttachmentStrategy::hidden() },
    };
    const QString text = QString::fromUtf8(input);
#ifdef ZUVO_FUZZ_REPLAY
    for (const auto &[mode, strategy] : modes) {
        render(input, mode, strategy);
    }
    plainTextOfHtml(text);
    textToHtml(text, size > 0 ? data[0] & 0x37 : 0);
#else
    // Either the render or the two text converters, picked by the last byte too: the converters
    // took a quarter of an execution, and each half is reached as often this way.
    if (size > 0 && (data[size - 1] & 4) != 0) {
        plainTextOfHtml(text);
        textToHtml(text, data[0] & 0x37);
    } else {
        const auto &[mode, strategy] = modes[size > 0 ? data[size - 1] % 4 : 0];
        render(input, mode, strategy);
    }
#endif
    return 0;
}
