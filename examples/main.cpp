// The example host: reads one message file, prints the part tree Arborel makes of it and, with
// --html FILE, writes the HTML page the viewer would show for it to that file. With --view it
// opens the viewer widget on the message; with --screenshot FILE it renders the message in the
// viewer offscreen, saves a picture of it once the page has loaded and prints the page's text.
// With --mbox FILE or --maildir DIR it imports that mail into a store of its own and shows the
// folder in the message list beside the viewer; --screenshot then saves a picture of the window
// once the first message is shown.
// With DKIM checking on in the viewer's settings, the window shows the viewer's DKIM verdict below
// the message, and --screenshot prints it too.
// With --reply IN.eml OUT.eml it composes the reply to IN (template, quoting, signature) and
// writes it to OUT. With --send DRAFT.eml --smtp URL it sends the draft through the composer
// controller, the outbox and the mail dispatcher to that SMTP server (send.cpp).
// One parser reads the command line of every mode (hostoptions.h); --view and the folder window
// use the display, everything else runs offscreen.
#include "arborel/alternativemessagepart.h"
#include "arborel/messagepart.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"
#include "reply.h"
#include "send.h"

#include "vistrel/headers/headerstrategy.h"
#include "vistrel/headers/headerstyle.h"
#include "vistrel/headers/headerstylemenumanager.h"
#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/headers/plainheaderstyle.h"
#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/render/defaultrenderer.h"
#include "vistrel/safety/dkimwidgetinfo.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/viewer.h"

#include "arborel/nodehelper.h"

#include "medulo/dkim/dkimcheckpolicy.h"
#include "medulo/dkim/dkimmanager.h"

#include "zuvomime/message.h"

#include "folderview.h"
#include "hostoptions.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <cstring>
#include <memory>
#include <utility>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// One line per part: its class, where it stands in the message, and what the renderer would ask.
static void printPartTree(QTextStream &out, const Arborel::MessagePart *part, int depth)
{
    out << QString(depth * 2, QLatin1Char(' ')) << part->metaObject()->className();
    if (part->isAttachment()) {
        out << " ["
            << (part->attachmentIndex().isEmpty() ? QStringLiteral("message")
                                                  : part->attachmentIndex())
            << "]";
    }
    if (part->isImage()) {
        out << " image";
    }
    if (part->neverDisplayInline()) {
        out << " attachment-only";
    }
    out << Qt::endl;
    if (const auto alternative = qobject_cast<const Arborel::AlternativeMessagePart *>(part)) {
        const auto children = alternative->childParts();
        for (auto it = children.constBegin(); it != children.constEnd(); ++it) {
            printPartTree(out, it.value().data(), depth + 1);
        }
    }
    for (const auto &child : part->subParts()) {
        printPartTree(out, child.data(), depth + 1);
    }
}

// The DKIM policy of the viewer's settings, for the check of a message that is not stored.
static Medulo::DKIMCheckPolicy dkimPolicyFromSettings()
{
    Vistrel::VistrelSettings *settings = Vistrel::VistrelSettings::self();
    Medulo::DKIMCheckPolicy policy;
    policy.setVerifySignatureWhenOnlyTest(settings->verifySignatureWhenOnlyTest());
    policy.setSaveKey(settings->saveKey());
    policy.setCheckIfEmailShouldBeSigned(settings->checkIfEmailShouldBeSigned());
    policy.setUseDMarc(settings->useDMarc());
    policy.setUseDefaultRules(settings->useDefaultRules());
    policy.setUseAuthenticationResults(settings->useAuthenticationResults());
    policy.setUseRelaxedParsing(settings->useRelaxedParsingAuthenticationResults());
    policy.setUseOnlyAuthenticationResults(settings->useOnlyAuthenticationResults());
    policy.setPublicRsaTooSmallPolicy(settings->publicRsaTooSmall());
    return policy;
}

// Shows the message in the viewer widget, with the viewer's DKIM verdict in a line below it while
// DKIM checking is on; with a screenshot path, saves a picture of the window once the page has
// loaded (and the verdict is in), prints the page's text and quits.
static int showInViewer(QApplication &app, const std::shared_ptr<ZuvoMime::Message> &message,
    const QString &screenshotPath)
{
    QWidget window;
    window.resize(1000, 800);
    window.setWindowTitle(QStringLiteral("zuvo-example-host"));
    auto layout = new QVBoxLayout(&window);
    layout->setContentsMargins({});
    Vistrel::Viewer viewer(&window);
    layout->addWidget(&viewer, 1);
    const bool checkDkim = Vistrel::VistrelSettings::self()->enabledDkim();
    Vistrel::DKIMWidgetInfo *dkim = viewer.dkimWidgetInfo();
    if (checkDkim && dkim) {
        // The viewer keeps its verdict widget hidden for the host to place.
        dkim->setParent(&window);
        layout->addWidget(dkim);
        dkim->show();
    }
    bool pageLoaded = false;
    bool dkimDone = !checkDkim;
    int result = 0;
    auto saveWhenReady = [&]() {
        if (!pageLoaded || !dkimDone || screenshotPath.isEmpty()) {
            return;
        }
        // The engine paints the loaded page on its next frames.
        QTimer::singleShot(500, &app, [&]() {
            if (const QString error = savePicture(window.grab(), screenshotPath);
                !error.isEmpty()) {
                QTextStream(stderr) << error << Qt::endl;
                app.exit(1);
                return;
            }
            if (checkDkim && dkim) {
                const QLabel *label = dkim->findChild<QLabel *>();
                QTextStream(stdout)
                    << "DKIM: " << label->text() << Qt::endl
                    << "DKIM colour: " << label->palette().color(label->backgroundRole()).name()
                    << Qt::endl;
            }
            viewer.mailWebEngineView()->page()->toPlainText([&](const QString &text) {
                QTextStream(stdout) << "Page text:" << Qt::endl << text << Qt::endl;
                app.exit(0);
            });
        });
    };
    if (!screenshotPath.isEmpty()) {
        QObject::connect(
            viewer.mailWebEngineView(), &QWebEngineView::loadFinished, &app, [&](bool ok) {
                if (!ok) {
                    QTextStream(stderr) << "The page did not load." << Qt::endl;
                    app.exit(1);
                    return;
                }
                if (!pageLoaded) {
                    pageLoaded = true;
                    saveWhenReady();
                }
            });
        // A page that never loads must not hang the caller.
        QTimer::singleShot(60000, &app, [&]() {
            QTextStream(stderr) << "The page did not load in time." << Qt::endl;
            app.exit(1);
        });
    }
    window.show();
    viewer.setMessage(message, Arborel::UpdateMode::Force);
    if (checkDkim) {
        // A message read from a file is no stored item, which the viewer checks by itself; the
        // host asks for its verdict the same way.
        QObject::connect(Medulo::DKIMManager::self(), &Medulo::DKIMManager::result, &app, [&]() {
            if (!dkimDone) {
                dkimDone = true;
                saveWhenReady();
            }
        });
        Medulo::DKIMManager::self()->setPolicy(dkimPolicyFromSettings());
        Medulo::DKIMManager::self()->checkDKim(message);
    }
    result = app.exec();
    return terminationSignal() ? 128 + terminationSignal() : result;
}

// The host's logging rules, which the user's QT_LOGGING_RULES overrides: no debug output, none of
// the engine's start-up report, and not the store's own account of an import, which the host
// prints in its words.
static const char hostLoggingRules[] = "*.debug=false\n"
                                       "qt.webenginecontext.info=false\n"
                                       "org.zuvo.olvenda.info=false";

// The notes every run of a mode meets, which say nothing about the run: the libraries' that no
// header-style plug-in is installed (none ships) and that a draft gave no charset; Qt's own of
// its offscreen platform, of the engine without a GPU, and of the sandbox the user turned off.
// A rule would silence every other message of their category too; the user's QT_LOGGING_RULES
// shows them again.
static QtMessageHandler qtHandler = nullptr;
static void leaveOutKnownNotes(
    QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    static const std::pair<const char *, const char *> notes[] = {
        { "org.zuvo.vexa.vistrel", "No Header Style plugin found !" },
        { "org.zuvo.vexa.scrivel", "No charset specified. Using UTF-8." },
        { "default", "Sandboxing disabled by user." },
        { "default", "No suitable graphics backend found" },
        { "default", "This plugin does not support propagateSizeHints()" },
    };
    if (type != QtFatalMsg) {
        const QString trimmed = text.trimmed();
        for (const auto &[category, note] : notes) {
            if (qstrcmp(context.category, category) == 0 && trimmed == QLatin1String(note)) {
                return;
            }
        }
    }
    qtHandler(type, context, text);
}

// Whether an X server answers on DISPLAY: what Qt's X11 platform would do first, through the
// client library it loads too, so that a display that is gone is told before Qt aborts.
static QString xDisplayProblem(const QByteArray &display)
{
    void *xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) {
        return QStringLiteral("the X client library (libxcb.so.1) cannot be loaded.");
    }
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    QString problem;
    if (!connect || !hasError || !disconnect) {
        problem = QStringLiteral("the X client library (libxcb.so.1) lacks its functions.");
    } else {
        void *connection = connect(display.constData(), nullptr);
        if (hasError(connection)) {
            problem = QStringLiteral("the X display \"%1\" (DISPLAY) cannot be opened.")
                          .arg(QString::fromLocal8Bit(display));
        }
        disconnect(connection);
    }
    ::dlclose(xcb);
    return problem;
}

// Whether a Wayland compositor listens on WAYLAND_DISPLAY.
static QString waylandDisplayProblem(const QByteArray &display)
{
    QByteArray path = display;
    if (!path.startsWith('/')) {
        path = qgetenv("XDG_RUNTIME_DIR") + '/' + display;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool reached = false;
    if (fd >= 0 && path.size() < qsizetype(sizeof(address.sun_path))) {
        std::memcpy(address.sun_path, path.constData(), path.size());
        reached = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return reached ? QString()
                   : QStringLiteral("no Wayland compositor answers on \"%1\" (WAYLAND_DISPLAY).")
                         .arg(QString::fromLocal8Bit(display));
}

// Why a window the user looks at cannot be opened here; empty when one can. `offscreen` tells
// whether the reason is a platform the user chose that draws offscreen.
static QString displayProblem(bool *offscreen)
{
    *offscreen = false;
    const QByteArray x = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        // Qt tries the platforms of the list in turn.
        QString last;
        for (const QByteArray &name : platform.split(';')) {
            const QByteArray bare = name.split(':').constFirst().trimmed();
            *offscreen = bare == "offscreen" || bare == "minimal" || bare == "minimalegl";
            if (*offscreen) {
                last = QStringLiteral("QT_QPA_PLATFORM is \"%1\", which draws no window on a "
                                      "screen.")
                           .arg(QString::fromLocal8Bit(platform));
            } else if (bare == "xcb") {
                last = x.isEmpty() ? QStringLiteral("DISPLAY is not set.") : xDisplayProblem(x);
            } else if (bare.startsWith("wayland")) {
                last = wayland.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY is not set.")
                                         : waylandDisplayProblem(wayland);
            } else {
                // A platform of its own kind (a frame buffer, VNC): Qt's to judge.
                return QString();
            }
            if (last.isEmpty()) {
                return QString();
            }
        }
        return last;
    }
    if (x.isEmpty() && wayland.isEmpty()) {
        return QStringLiteral("there is none (DISPLAY and WAYLAND_DISPLAY are not set).");
    }
    const QString xProblem = x.isEmpty() ? QString() : xDisplayProblem(x);
    if (!x.isEmpty() && xProblem.isEmpty()) {
        return QString();
    }
    const QString waylandProblem = wayland.isEmpty() ? QString() : waylandDisplayProblem(wayland);
    if (!wayland.isEmpty() && waylandProblem.isEmpty()) {
        // Qt would try the X display first where the session does not say Wayland.
        if (!x.isEmpty()) {
            qputenv("QT_QPA_PLATFORM", "wayland");
        }
        return QString();
    }
    return x.isEmpty() ? waylandProblem : xProblem;
}

int main(int argc, char *argv[])
{
    // Options are read before the application exists: the viewer needs a screen, the other
    // modes only fonts and a palette.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    HostOptions options = parseHostOptions(arguments);
    if (options.mode == HostOptions::Mode::Message && options.message.isEmpty()) {
        options.message = QStringLiteral(ZUVO_EXAMPLE_MESSAGE);
    }
    if (!options.error.isEmpty()) {
        QTextStream(stderr) << "zuvo-example-host: " << options.error << "\n\n" << hostUsage();
        return 2;
    }
    if (options.mode == HostOptions::Mode::Help) {
        QTextStream(stdout) << hostUsage();
        return 0;
    }
    if (const QString problem = checkHostPaths(options); !problem.isEmpty()) {
        QTextStream(stderr) << "zuvo-example-host: " << problem << Qt::endl;
        return 2;
    }
    using Mode = HostOptions::Mode;
    if (options.needsDisplay()) {
        // Qt would abort on its own, after a while and in its own words, or draw a window
        // nobody sees.
        bool offscreen = false;
        const QString problem = displayProblem(&offscreen);
        const char *option
            = options.mode == Mode::Folder ? (options.maildir ? "--maildir" : "--mbox") : "--view";
        if (!problem.isEmpty() && offscreen && options.mode == Mode::Folder) {
            // The folder is imported and its window runs, drawn where no one sees it, until
            // the run is stopped: say so rather than wait without a word.
            QTextStream(stderr) << "zuvo-example-host: " << option << ": " << problem
                                << " The window runs unseen until Ctrl-C; --screenshot FILE "
                                   "saves a picture of it."
                                << Qt::endl;
        } else if (!problem.isEmpty()) {
            QTextStream(stderr) << "zuvo-example-host: " << option
                                << " opens a window and needs a display it can open: " << problem
                                << " --screenshot FILE saves a picture without one." << Qt::endl;
            return 1;
        }
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // What the libraries log for every run (the engine's start-up, the plug-ins that do not
    // ship) says nothing about the run; the user's own rules still decide.
    // Rules given here rank below the user's QT_LOGGING_RULES and QT_LOGGING_CONF.
    QLoggingCategory::setFilterRules(QLatin1String(hostLoggingRules));
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES")) {
        qtHandler = qInstallMessageHandler(leaveOutKnownNotes);
    }
    const bool screenshot = !options.screenshot.isEmpty();
    if (options.view || screenshot || options.mode == Mode::Folder) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    const bool temporaryStore = options.mode == Mode::Folder || options.mode == Mode::Send;
    // The other modes read the user's settings (the viewer's, the DKIM keys, the identities) and
    // keep what they write for themselves (state, caches, data) beside their temporary files.
    useTemporaryStore(temporaryStore ? TemporaryFolders::Everything : TemporaryFolders::KeepConfig);
    // The engine learns its URL schemes once, before the application object exists: without
    // "cid" the inline pictures of a message stay broken.
    Vistrel::MailWebEngineView::initializeCustomScheme();
    QApplication app(argc, argv);
    // Ctrl-C or a kill must not leave the temporary folders behind.
    quitOnTerminationSignal(app);
    if (options.mode == Mode::Send) {
        const int status = sendDraft(options.draft, options.smtp);
        return terminationSignal() ? 128 + terminationSignal() : status;
    }
    if (options.mode == Mode::Folder) {
        const int status = showFolder(app, options.folder, options.screenshot);
        return terminationSignal() ? 128 + terminationSignal() : status;
    }
    if (options.mode == Mode::Reply) {
        return composeReply(options.replyTo, options.replyOut);
    }

    const QString path = options.message;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "Cannot open " << path << ": " << file.errorString() << Qt::endl;
        return 1;
    }

    const QByteArray data = file.readAll();
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    // A binary or a text without a head shows nothing a reader could use, and its bytes must not
    // reach the terminal as the page's text.
    const QString notAMessage = data.trimmed().isEmpty()
        ? QStringLiteral("%1 is empty: there is no message in it.").arg(path)
        : whyNotAMessage(path, *message);
    if (!notAMessage.isEmpty()) {
        QTextStream(stderr) << notAMessage << Qt::endl;
        return 1;
    }
    Arborel::SimpleObjectTreeSource source;
    Arborel::ObjectTreeParser parser(&source);
    parser.parseObjectTree(message.get());

    QTextStream stdOut(stdout);
    stdOut << "Message file: " << path << " (" << data.size() << " bytes)" << Qt::endl;
    stdOut << "Part tree:" << Qt::endl;
    if (parser.parsedPart()) {
        printPartTree(stdOut, parser.parsedPart().data(), 1);
    }
    if (options.view || screenshot) {
        return showInViewer(app, message, options.screenshot);
    }
    if (options.html.isEmpty()) {
        return 0;
    }

    // The header in the style the settings name ("header-plugin-style-name"): that header-style
    // plug-in's style and strategy, or the plain style with the rich strategy when no plug-in is
    // installed.
    Vistrel::HeaderStylePlugin *headerPlugin = nullptr;
    Vistrel::HeaderStyleMenuManager headerMenu(nullptr);
    QObject::connect(&headerMenu, &Vistrel::HeaderStyleMenuManager::styleChanged,
        [&headerPlugin](Vistrel::HeaderStylePlugin *plugin) { headerPlugin = plugin; });
    headerMenu.readConfig();
    Vistrel::PlainHeaderStyle plainStyle;
    const Vistrel::RichHeaderStrategy richStrategy;
    Vistrel::HeaderStyle *headerStyle = headerPlugin ? headerPlugin->headerStyle() : nullptr;
    const Vistrel::HeaderStrategy *headerStrategy
        = headerPlugin ? headerPlugin->headerStrategy() : nullptr;
    if (!headerStyle || !headerStrategy) {
        headerStyle = &plainStyle;
        headerStrategy = &richStrategy;
    }
    Arborel::NodeHelper nodeHelper;
    headerStyle->setHeaderStrategy(headerStrategy);
    headerStyle->setNodeHelper(&nodeHelper);
    headerStyle->setReadOnlyMessage(true);
    headerStyle->setAllowAsync(false);

    Vistrel::CSSHelper cssHelper(nullptr);
    cssHelper.setHeaderPlugin(headerPlugin);
    Vistrel::BufferedHtmlWriter writer;
    writer.begin();
    writer.write(cssHelper.htmlHead(Vistrel::HtmlHeadSettings()));
    headerStyle->setTopLevel(true);
    writer.write(headerStyle->format(message.get()));
    Vistrel::DefaultRenderer renderer(&cssHelper);
    renderer.setAttachmentStrategy(Vistrel::AttachmentStrategy::smart());
    renderer.setCreateMessageHeader([headerStyle](ZuvoMime::Message *inner) {
        headerStyle->setTopLevel(false);
        const QString html = headerStyle->format(inner);
        headerStyle->setTopLevel(true);
        return html;
    });
    if (parser.parsedPart()) {
        renderer.render(parser.parsedPart(), &writer);
    }
    writer.write(cssHelper.endBodyHtml());
    writer.end();

    QFile out(options.html);
    if (!out.open(QIODevice::WriteOnly) || out.write(writer.data()) != writer.data().size()) {
        QTextStream(stderr) << "Cannot write " << out.fileName() << ": " << out.errorString()
                            << Qt::endl;
        return 1;
    }
    return 0;
}
