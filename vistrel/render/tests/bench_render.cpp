// Time and peak memory of showing big and hostile messages: each case is parsed, walked and
// rendered into a page buffer at three sizes, so that a cost that grows faster than the message
// shows as a growth figure above one. Run by hand in a Release build:
//   bench_render            every case at its three sizes
//   bench_render <case>     one case
// The cases marked "shown" also load the page into an offscreen web view and lay it out: their
// time is until the engine knows the page's height.
// Each measurement runs in a child process of its own, so its peak resident memory is its own.
#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelperbase.h"
#include "vistrel/render/defaultrenderer.h"

#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "zuvomime/message.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryFile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the children
// inherit the environment.
extern char **environ;

namespace
{
// The content type is inserted as it stands, so it can carry parameters such as charset or
// boundary. The blank line after it ends the headers.
QByteArray message(const QByteArray &contentType, const QByteArray &body)
{
    return "From: Bench <bench@example.org>\nTo: Reader <reader@example.org>\nSubject: big\n"
           "MIME-Version: 1.0\nContent-Type: "
        + contentType + "\n\n" + body;
}

// Repeats a piece until the body has about the given size.
QByteArray repeatTo(const QByteArray &piece, qint64 bytes)
{
    // Only whole pieces are used, so the result is rounded down, but at least one is kept. For
    // 1400000 bytes of a 19-byte piece that is 73684 copies, or 1399996 bytes.
    return piece.repeated(int(qMax<qint64>(1, bytes / piece.size())));
}

// One kind of message at three sizes. The sizes must ascend, because each row's growth is worked
// out against the row before it.
struct Case
{
    // Typed on the command line and passed on to the child, which runs the first case with this
    // name, so names must be unique.
    const char *name;
    const char *what;
    qint64 sizes[3]; // in units of the case
    const char *unit;
    // Called only in the child, so the parent never holds a big message.
    std::function<QByteArray(qint64)> build;
    // Given to the parser's source as the preferred mode before parsing.
    Arborel::Util::HtmlMode mode;
    bool shown = false; // laid out by the engine too
};

const QList<Case> &cases()
{
    static const QList<Case> all = {
        { "nested-table", "HTML: tables nested in cells", { 150000, 600000, 2400000 }, "bytes",
            [](qint64 n) {
                const QByteArray open = "<table><tr><td>cell ";
                // 18 is the length of the closing tags of one level, and the opening piece has 20
                // bytes. 150000 bytes thus give 150000 / 38 = 3947 nested tables.
                const int depth = int(n / (open.size() + 18));
                return message("text/html; charset=utf-8",
                    "<html><body>" + open.repeated(depth) + "x"
                        + QByteArray("</td></tr></table>").repeated(depth) + "</body></html>");
            },
            Arborel::Util::Normal },
        { "repeated-heads", "HTML: heads with title and style, repeated",
            { 580000, 2320000, 9280000 }, "bytes",
            [](qint64 n) {
                return message("text/html; charset=utf-8",
                    repeatTo("<head><title>t</title><style>p { color: red }</style></head>", n)
                        + "<body><p>text</p></body>");
            },
            Arborel::Util::Normal },
        { "nested-tags", "HTML: tags opened and never closed", { 250000, 1000000, 4000000 }, "tags",
            [](qint64 n) {
                // The size counts tags of five bytes each, so 4000000 tags make a body of about 20
                // MB.
                return message(
                    "text/html; charset=utf-8", QByteArray("<div>").repeated(int(n)) + "x");
            },
            Arborel::Util::Normal },
        { "html-shown", "HTML shown as HTML (1 MB of paragraphs)", { 1000000, 4000000, 16000000 },
            "bytes",
            [](qint64 n) {
                return message("text/html; charset=utf-8",
                    "<html><body>"
                        + repeatTo("<p>Some <b>text</b> with <a href=\"http://example.org/\">a "
                                   "link</a>.</p>\n",
                            n)
                        + "</body></html>");
            },
            Arborel::Util::Html },
        // Markup that the page preparation before the rendering searches for, repeated without
        // what would end it.
        { "open-tags", "HTML: \"<body\", \"<style>\" and \"<!DOCTYPE\" never closed",
            { 250000, 500000, 1000000 }, "bytes",
            [](qint64 n) {
                return message("text/html; charset=utf-8",
                    "<html><head>" + repeatTo("<style><!DOCTYPE<body ", n) + ">");
            },
            Arborel::Util::Html },
        { "http-values", "HTML: quoted http values and image tags, no href",
            { 250000, 500000, 1000000 }, "bytes",
            [](qint64 n) {
                return message("text/html; charset=utf-8",
                    "<html><body><img " + repeatTo("src=\"http:/x ", n) + ">");
            },
            Arborel::Util::Html },
        { "addresses", "plain: one line of e-mail addresses", { 1400000, 2800000, 5600000 },
            "bytes",
            [](qint64 n) {
                return message(
                    "text/plain; charset=utf-8", repeatTo("alice@example.org, ", n) + "\n");
            },
            Arborel::Util::Normal },
        { "few-spaces", "plain: lines without spaces", { 1550000, 3100000, 6200000 }, "bytes",
            [](qint64 n) {
                // In guessParagraphBreak both kinds of line break come to 60 + 20 = 80, above its
                // limit of 77, so neither ends a paragraph. Each search for a blank in the next
                // line finds none and must stop at that line's end.
                return message("text/plain; charset=utf-8",
                    repeatTo(QByteArray(60, 'x') + "\n" + QByteArray(20, 'y') + "\n", n));
            },
            Arborel::Util::Normal },
        { "deep-quote", "plain: one line of quote markers", { 100000, 1000000, 4000000 }, "markers",
            [](qint64 n) {
                // The quote level goes from 0 to the deepest and back to 0. With 100000 markers
                // the middle line counts as level 99999, which writeQuoteMarkedText shows as 31,
                // so 31 more blocks are opened and closed again.
                return message("text/plain; charset=utf-8",
                    "> shallow\n" + QByteArray(int(n), '>') + " deep\n> shallow again\n");
            },
            Arborel::Util::Normal },
        // One line without blanks, which the engine must break into lines of its own.
        { "url-line", "plain: one line of URLs, shown", { 1000000, 2000000, 4000000 }, "bytes",
            [](qint64 n) {
                return message("text/plain; charset=utf-8",
                    repeatTo("https://example.org/a/b?c=d&e=f", n) + "\n");
            },
            Arborel::Util::Normal, true },
        { "word-line", "plain: one word of letters, shown", { 1000000, 2000000, 4000000 }, "bytes",
            [](qint64 n) {
                return message("text/plain; charset=utf-8", QByteArray(n, 'x') + "\n");
            },
            Arborel::Util::Normal, true },
        { "entity-line", "plain: one line of characters to escape, shown",
            { 1000000, 2000000, 4000000 }, "bytes",
            [](qint64 n) {
                return message("text/plain; charset=utf-8", repeatTo("<&>\"", n) + "\n");
            },
            Arborel::Util::Normal, true },
        // The parser keeps at most 10,000 parts of a multipart, so the sizes stop there.
        { "many-parts", "multipart/mixed of small attachments", { 2500, 5000, 10000 }, "parts",
            [](qint64 n) {
                QByteArray body = "--b\nContent-Type: text/plain\n\nHello.\n";
                // The size counts the attachments, and the text part before them comes on top.
                // Each one gets a name of its own, from a0.bin upwards.
                for (qint64 i = 0; i < n; ++i) {
                    body += "--b\nContent-Type: application/octet-stream; name=\"a"
                        + QByteArray::number(i)
                        + ".bin\"\nContent-Disposition: attachment\n\nxyz\n";
                }
                return message("multipart/mixed; boundary=\"b\"", body + "--b--\n");
            },
            Arborel::Util::Normal },
        // The sizes users sent in: a 3 MB log pasted into a mail, a 5 MB newsletter.
        { "plain-3mb", "plain: a 3 MB body of quoted and unquoted lines",
            { 750000, 1500000, 3000000 }, "bytes",
            [](qint64 n) {
                // Quoted and plain lines alternate, so the quote level changes at every line and a
                // quote block is opened or closed each time.
                return message("text/plain; charset=utf-8",
                    repeatTo("> quoted line with http://example.org/ and bob@example.org\n"
                             "An answer line of ordinary text, long enough to be a line.\n",
                        n));
            },
            Arborel::Util::Normal },
        { "html-5mb", "HTML: a 5 MB body, as the viewer shows it by default",
            { 1250000, 2500000, 5000000 }, "bytes",
            [](qint64 n) {
                return message("text/html; charset=utf-8",
                    "<html><body>"
                        + repeatTo("<p>Some <b>text</b> with <a href=\"http://example.org/\">a "
                                   "link</a> &amp; <i>more</i>.</p>\n",
                            n)
                        + "</body></html>");
            },
            Arborel::Util::Normal },
        { "plain-100mb", "plain: quoted and unquoted lines", { 25000000, 50000000, 100000000 },
            "bytes",
            [](qint64 n) {
                return message("text/plain; charset=utf-8",
                    repeatTo("> quoted line with http://example.org/ and bob@example.org\n"
                             "An answer line of ordinary text, long enough to be a line.\n",
                        n));
            },
            Arborel::Util::Normal },
        { "html-100mb", "HTML: paragraphs, shown as plain text", { 25000000, 50000000, 100000000 },
            "bytes",
            [](qint64 n) {
                return message("text/html; charset=utf-8",
                    "<html><body>"
                        + repeatTo("<p>Some <b>text</b> &amp; <i>more</i> text.</p>\n", n)
                        + "</body></html>");
            },
            Arborel::Util::Normal },
    };
    return all;
}

// Runs in the child: builds the message, then parses and renders it, and prints the time.
int measure(const Case &c, qint64 size)
{
    // Built before the timer starts, so its cost is not in the times. Its memory does count
    // towards the peak, as it lives in this process until the end.
    const QByteArray data = c.build(size);
    QElapsedTimer timer;
    timer.start();
    ZuvoMime::Message msg;
    msg.setContent(data);
    msg.parse();
    Arborel::SimpleObjectTreeSource source;
    source.setPreferredMode(c.mode);
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(&msg);
    // Covers both the MIME parsing and the walk that builds the part tree. The total printed below
    // includes it.
    const qint64 parsed = timer.elapsed();

    Vistrel::CSSHelperBase cssHelper(nullptr);
    Vistrel::BufferedHtmlWriter writer;
    writer.begin();
    writer.write(cssHelper.htmlHead(Vistrel::HtmlHeadSettings()));
    Vistrel::DefaultRenderer renderer(&cssHelper);
    renderer.setAttachmentStrategy(Vistrel::AttachmentStrategy::smart());
    renderer.render(parser.parsedPart(), &writer);
    writer.write(QStringLiteral("</body></html>"));
    writer.end();
    if (c.shown) {
        const QByteArray page = writer.data();
        // Through a file, as the viewer shows a page of this size.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/bench_render_XXXXXX.html"));
        // The engine opens the file by its name, so bytes still in this object's buffer would be
        // missing from the page. A short write counts as a failure, and the parent then reports
        // the size as failed.
        if (!file.open() || file.write(page) != page.size() || !file.flush()) {
            return 1;
        }
        QWebEngineView view;
        view.resize(1000, 800);
        view.show();
        QEventLoop loop;
        // Connected before the load starts, so the signal cannot be missed. The lambdas may refer
        // to locals because loop.exec() below keeps this scope alive until one of them ends the
        // loop.
        QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
            if (!ok) {
                loop.exit(1);
                return;
            }
            // Asking for the height lays the page out.
            view.page()->runJavaScript(QStringLiteral("document.body.scrollHeight"),
                QWebEngineScript::ApplicationWorld, [&](const QVariant &) { loop.exit(0); });
        });
        view.load(QUrl::fromLocalFile(file.fileName()));
        if (loop.exec() != 0) {
            return 1;
        }
    }
    // For a shown case this also includes writing the file, starting the view and laying the page
    // out.
    const qint64 total = timer.elapsed();
    // The order must match the sscanf in runChild, which reads from the very start of the output,
    // so nothing else may be printed to stdout before this.
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(data.size()),
        static_cast<long long>(parsed), static_cast<long long>(total),
        static_cast<long long>(writer.data().size()));
    return 0;
}

// What one child reported, together with its peak memory as the parent saw it. The four printed
// figures are meaningful only when ok is set.
struct Figures
{
    long long input = 0;
    long long parseMs = 0;
    long long totalMs = 0;
    long long page = 0;
    // In kilobytes, the unit Linux uses for ru_maxrss.
    long peakKb = 0;
    bool ok = false;
};

// Starts this program again with "--child", collects its stdout through a pipe until the child
// closes it, then reaps it. A failure at any step returns Figures with ok still false.
Figures runChild(const char *self, const char *name, qint64 size)
{
    Figures f;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return f;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Carried out in the child before the program starts: its stdout becomes the write end of the
    // pipe, and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // Needs a name of its own, because args points into its bytes until posix_spawn returns.
    const QByteArray sizeText = QByteArray::number(size);
    char *args[] = { const_cast<char *>(self), const_cast<char *>("--child"),
        const_cast<char *>(name), const_cast<char *>(sizeText.constData()), nullptr };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end. While it stayed open, read() would never report the
    // end and the loop below would hang.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return f;
    }
    QByteArray out;
    char buffer[256];
    ssize_t got;
    // Read to the end before waiting: a child blocked on a full pipe would never exit.
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, got);
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    // Reports the usage for this child. getrusage with RUSAGE_CHILDREN would give the largest peak
    // of all children so far, and a small case after a big one would show the wrong figure.
    wait4(pid, &status, 0, &usage);
    f.peakKb = usage.ru_maxrss;
    // A child killed by a signal, for instance when memory runs out, has not exited in this sense
    // and counts as failed. Its output is scanned only after an exit status of 0.
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0
        && std::sscanf(
               out.constData(), "%lld %lld %lld %lld", &f.input, &f.parseMs, &f.totalMs, &f.page)
            == 4;
    return f;
}
}

int main(int argc, char *argv[])
{
    // Only the child creates a QApplication. The parent just starts children and prints the table.
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        // Set before the QApplication is made, which chooses its platform plug-in while it is
        // constructed. Offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Flags already set in the environment take precedence over these.
        if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
        }
        // Qt requires this attribute to be set before the application object exists, and the web
        // engine relies on the shared contexts.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication app(argc, argv);
        for (const Case &c : cases()) {
            if (std::strcmp(c.name, argv[2]) == 0) {
                return measure(c, std::atoll(argv[3]));
            }
        }
        // No case has this name. The status is not 0, so the parent prints the size as failed.
        return 2;
    }
    const char *only = argc > 1 ? argv[1] : nullptr;
    // The smallest run stands for the fixed cost of libraries and application. Its peak is
    // subtracted from the others in "above base" and in the memory growth.
    const Figures baseline = runChild(argv[0], "many-parts", 1);
    std::printf("resident memory of a one-part message (libraries, application): %.1f MB\n\n",
        baseline.peakKb / 1024.0);
    std::printf("%-15s %10s %11s %9s %9s %10s %11s %9s %9s\n", "case", "size", "input MB",
        "parse ms", "total ms", "peak MB", "above base", "time g", "memory g");
    std::printf("(g: growth of time or memory over the growth of the input since the last size; "
                "1.00 is linear)\n");
    for (const Case &c : cases()) {
        if (only && std::strcmp(only, c.name) != 0) {
            continue;
        }
        std::printf("%s (%s, size in %s)\n", c.name, c.what, c.unit);
        // Starts with ok false, so the first size of each case has empty growth columns.
        Figures last;
        for (qint64 size : c.sizes) {
            const Figures f = runChild(argv[0], c.name, size);
            if (!f.ok) {
                std::printf("%-15s %10lld  failed\n", "", static_cast<long long>(size));
                // Leaves last as it is, so the next size is compared with the last one that
                // succeeded. This works because the growth is divided by the measured input sizes,
                // not by a fixed step.
                continue;
            }
            const double above = (f.peakKb - baseline.peakKb) / 1024.0;
            // Growth of time and memory over the growth of the message: 1.00 is linear.
            QByteArray timeGrowth;
            QByteArray memoryGrowth;
            if (last.ok) {
                const double inputGrowth = double(f.input) / double(last.input);
                // If the input grows fourfold and the time goes from 200 to 1600 ms, this is 8 / 4
                // = 2.00, while 800 ms would give 1.00. Times of 0 ms count as 1, which avoids a
                // division by zero.
                timeGrowth = QByteArray::number(
                    double(qMax(1LL, f.totalMs)) / qMax(1LL, last.totalMs) / inputGrowth, 'f', 2);
                // Below a few megabytes the figure is the allocator's noise.
                if (last.peakKb - baseline.peakKb > 4096) {
                    // The limit of 4096 KB also keeps the divisor positive. From 10000 to 40000 KB
                    // above the baseline with four times the input gives 1.00.
                    memoryGrowth = QByteArray::number(double(f.peakKb - baseline.peakKb)
                            / double(last.peakKb - baseline.peakKb) / inputGrowth,
                        'f', 2);
                }
            }
            // The widths match those of the heading line. A growth that was not worked out is an
            // empty array and prints as blanks.
            std::printf("%-15s %10lld %11.1f %9lld %9lld %10.1f %11.1f %9s %9s\n", "",
                static_cast<long long>(size), f.input / 1e6, f.parseMs, f.totalMs,
                f.peakKb / 1024.0, above, timeGrowth.constData(), memoryGrowth.constData());
            // Shows each row as soon as it is known, also when the output goes to a file or pipe,
            // since later sizes can take long.
            std::fflush(stdout);
            last = f;
        }
    }
    return 0;
}
