#include "folderview.h"
#include "hostoptions.h"

#include "rostrel/model/model.h"
#include "rostrel/pane/pane.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/viewer.h"

#include <olvenda/collectionfetchjob.h>
#include <olvenda/collectionfetchscope.h>
#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/mailimportjob.h>
#include <olvenda/messageparts.h>
#include <olvenda/monitor.h>
#include <zuvomime/message.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace
{
Rostrel::Core::Widget *currentList(Rostrel::Pane *pane)
{
    return qobject_cast<Rostrel::Core::Widget *>(pane->currentWidget());
}
}

void useTemporaryStore(TemporaryFolders folders)
{
    static QTemporaryDir dir;
    // Everything the run keeps stays beside the store and goes with it: the list's and the
    // composer's settings (a real application shares the composer's), the threading cache, the
    // state files. What the list remembers per folder is then that store's own, not that of an
    // earlier run whose folders had the same ids.
    const std::pair<const char *, const char *> places[] = {
        { "XDG_DATA_HOME", "" },
        { "XDG_CONFIG_HOME", "/config" },
        { "XDG_CACHE_HOME", "/cache" },
        { "XDG_STATE_HOME", "/state" },
    };
    for (const auto &[variable, below] : places) {
        if (folders == TemporaryFolders::KeepConfig && qstrcmp(variable, "XDG_CONFIG_HOME") == 0) {
            continue;
        }
        const QString path = dir.path() + QLatin1String(below);
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
}

namespace
{
int signalPipe[2] = { -1, -1 };
volatile std::sig_atomic_t caughtSignal = 0;

void noteSignal(int signal)
{
    caughtSignal = signal;
    const char byte = 1;
    // Nothing to do when the pipe is full: one byte is enough to wake the loop.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}
}

void quitOnTerminationSignal(QCoreApplication &app)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    // The handler only writes a byte; the loop quits, and the store is removed on the way out.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app]() {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) > 0) { }
        app.exit(128 + caughtSignal);
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        ::sigaction(signal, &action, nullptr);
    }
}

int terminationSignal()
{
    return caughtSignal;
}

QString savePicture(const QPixmap &picture, const QString &path)
{
    if (const QString problem = pictureFormatProblem(path); !problem.isEmpty()) {
        return QStringLiteral("Cannot write %1: %2").arg(path, problem);
    }
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty()) {
        format = "png";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    }
    QImageWriter writer(&file, format);
    if (!writer.write(picture.toImage()) || !file.flush()) {
        const QString reason
            = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.remove();
        return QStringLiteral("Cannot write %1: %2").arg(path, reason);
    }
    return QString();
}

int showFolder(QApplication &app, const QString &path, const QString &screenshotPath)
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    Olvenda::Monitor monitor;
    monitor.setAllMonitored(true);
    monitor.itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
    Olvenda::EntityTreeModel tree(&monitor);
    QItemSelectionModel folderSelection(&tree);

    QSplitter window;
    window.setWindowTitle(QStringLiteral("zuvo-example-host — %1").arg(QFileInfo(path).fileName()));
    window.resize(1400, 800);
    // The folder selection is the host's; the pane shows what it selects and keeps it on the
    // folder of its current tab.
    auto *pane = new Rostrel::Pane(false, &tree, &folderSelection, &window);
    auto *viewer = new Vistrel::Viewer(&window);
    window.addWidget(pane);
    window.addWidget(viewer);
    window.setSizes({ 700, 700 });

    QObject::connect(&folderSelection, &QItemSelectionModel::selectionChanged, pane, [&]() {
        const QModelIndexList rows = folderSelection.selectedRows();
        if (rows.size() != 1) {
            return;
        }
        const auto collection = rows.first()
                                    .data(Olvenda::EntityTreeModel::CollectionRole)
                                    .value<Olvenda::Collection>();
        pane->setCurrentFolder(collection, rows.first());
    });

    bool shown = false;
    // The list holds the head of each message only; the viewer fetches the message it shows.
    QObject::connect(pane, &Rostrel::Pane::messageSelected, viewer, [&](const Olvenda::Item &item) {
        if (!item.isValid()) {
            return;
        }
        const auto *subject = item.hasPayload<ZuvoMime::Message::Ptr>()
            ? item.payload<ZuvoMime::Message::Ptr>()->subject(false)
            : nullptr;
        out << "Message shown: " << (subject ? subject->asUnicodeString() : QString()) << Qt::endl;
        viewer->setMessageItem(item, Arborel::UpdateMode::Force);
    });
    if (!screenshotPath.isEmpty()) {
        QObject::connect(
            viewer->mailWebEngineView(), &QWebEngineView::loadFinished, &app, [&](bool ok) {
                // The page of the message itself, not the status page shown while it is fetched.
                if (!ok || shown
                    || !viewer->messageItem().loadedPayloadParts().contains(
                        Olvenda::MessagePart::Body)) {
                    return;
                }
                shown = true;
                // The engine paints the loaded page on its next frames.
                QTimer::singleShot(500, &app, [&]() {
                    QWidget *viewport = currentList(pane)->view()->viewport();
                    const QRect area(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
                    if (const QString error = savePicture(window.grab(), screenshotPath);
                        !error.isEmpty()) {
                        err << error << Qt::endl;
                        app.exit(1);
                        return;
                    }
                    out << "List area: " << area.x() << ' ' << area.y() << ' ' << area.width()
                        << ' ' << area.height() << Qt::endl;
                    app.exit(0);
                });
            });
    }
    // The time to show a message counts from the end of the import: a large mbox takes long to
    // import, and says how far it got meanwhile.
    auto startShowTimeLimit = [&]() {
        if (screenshotPath.isEmpty()) {
            return;
        }
        QTimer::singleShot(90000, &app, [&]() {
            err << "No message was shown in time." << Qt::endl;
            app.exit(1);
        });
    };

    // Once the import is done and the folder is in the tree, it becomes the folder shown.
    auto showCollection = [&](const Olvenda::Collection &collection) {
        auto *poll = new QTimer(&app);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll, collection]() {
            const QModelIndex index
                = Olvenda::EntityTreeModel::modelIndexForCollection(&tree, collection);
            if (!index.isValid()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            folderSelection.select(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            auto *loaded = new QTimer(&app);
            loaded->setInterval(20);
            QObject::connect(loaded, &QTimer::timeout, &app, [&, loaded]() {
                Rostrel::Core::Model *model = currentList(pane)->view()->model();
                if (model->isLoading() || model->rowCount() == 0) {
                    return;
                }
                loaded->stop();
                loaded->deleteLater();
                if (currentList(pane)->view()->currentMessageItem(false)) {
                    return;
                }
                // A folder of read mail keeps its groups closed, where no message is the first
                // to select: open them for the one shown.
                if (!pane->selectFirstMessageItem(Rostrel::Core::AnyMessage, true)) {
                    pane->setAllGroupsExpanded(true);
                    pane->selectFirstMessageItem(Rostrel::Core::AnyMessage, true);
                }
            });
            loaded->start();
        });
        poll->start();
    };

    Olvenda::MailImportJob *job = Olvenda::importMail(path);
    const QString folderName = QFileInfo(path).fileName();
    qint64 lastPercent = -1;
    QObject::connect(job, &Olvenda::MailImportJob::progress, &app,
        [&](Olvenda::MailImportJob *, qint64 imported, qint64 total) {
            const qint64 percent = total > 0 ? imported * 100 / total : 100;
            if (percent / 10 != lastPercent / 10 || imported == total) {
                lastPercent = percent;
                out << "Importing: " << imported << " of " << total << " messages" << Qt::endl;
            }
        });
    QObject::connect(job, &Olvenda::Job::result, &app, [&, folderName](ZuvoJob *j) {
        auto *import = static_cast<Olvenda::MailImportJob *>(j);
        if (import->error()) {
            err << "Cannot import " << path << ": " << import->errorString() << Qt::endl;
            app.exit(1);
            return;
        }
        out << "Imported " << import->importedCount() << " messages";
        if (import->separatorCount() > 0) {
            out << " (" << import->separatorCount() << " \"From \" separators read)";
        }
        if (import->resumedCount() > 0) {
            out << ", " << import->resumedCount() << " of them by an earlier import that stopped";
        }
        out << Qt::endl;
        if (import->importedCount() == 0) {
            // No message will ever be shown: say so now rather than when the time is up. The
            // window shows the empty list.
            (screenshotPath.isEmpty() ? out : err) << path << " holds no messages." << Qt::endl;
            if (!screenshotPath.isEmpty()) {
                err << "No picture was saved: there is no message to show." << Qt::endl;
                app.exit(1);
                return;
            }
        }
        // Every folder with its count: a Maildir may keep its mail in sub-folders only
        // (~/Mail/inbox, ~/Mail/sent; Maildir++'s .Sent beside an empty inbox).
        auto *fetch = new Olvenda::CollectionFetchJob(
            Olvenda::Collection::root(), Olvenda::CollectionFetchJob::Recursive);
        fetch->fetchScope().setIncludeStatistics(true);
        const bool hasMessages = import->importedCount() > 0;
        QObject::connect(
            fetch, &Olvenda::Job::result, &app, [&, fetch, folderName, hasMessages](ZuvoJob *) {
                const Olvenda::Collection::List found = fetch->collections();
                Olvenda::Collection top;
                for (const Olvenda::Collection &c : found) {
                    if (c.parentCollection().id() == Olvenda::Collection::root().id()
                        && c.name() == folderName) {
                        top = c;
                        break;
                    }
                }
                if (!top.isValid()) {
                    err << "The imported folder is missing." << Qt::endl;
                    app.exit(1);
                    return;
                }
                // The folders below the imported one, in the store's order, named by their
                // path below it.
                QHash<Olvenda::Collection::Id, QString> below { { top.id(), QString() } };
                QList<std::pair<Olvenda::Collection, QString>> subFolders;
                for (const Olvenda::Collection &c : found) {
                    const auto parent = below.constFind(c.parentCollection().id());
                    if (c.id() == top.id() || parent == below.constEnd()) {
                        continue;
                    }
                    const QString name
                        = parent->isEmpty() ? c.name() : *parent + QLatin1Char('/') + c.name();
                    below.insert(c.id(), name);
                    subFolders.append({ c, name });
                }
                Olvenda::Collection shown = top;
                if (!subFolders.isEmpty()) {
                    QStringList listed;
                    for (const auto &[c, name] : std::as_const(subFolders)) {
                        listed << QStringLiteral("%1 (%2)").arg(name).arg(c.statistics().count());
                    }
                    out << "Folders below " << folderName << " (" << top.statistics().count()
                        << "): " << listed.join(QLatin1String(", ")) << Qt::endl;
                    if (top.statistics().count() == 0) {
                        for (const auto &[c, name] : std::as_const(subFolders)) {
                            if (c.statistics().count() > 0) {
                                shown = c;
                                out << "Showing " << folderName << '/' << name
                                    << ", the first folder that holds mail." << Qt::endl;
                                break;
                            }
                        }
                    }
                }
                if (hasMessages && shown.statistics().count() == 0) {
                    // No folder of the run would ever show a message.
                    err << "No folder of " << path << " holds a message." << Qt::endl;
                    if (!screenshotPath.isEmpty()) {
                        app.exit(1);
                        return;
                    }
                } else if (hasMessages) {
                    startShowTimeLimit();
                }
                showCollection(shown);
            });
    });

    window.show();
    return app.exec();
}
