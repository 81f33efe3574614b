#include "folderview.h"

#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/viewer.h"

#include <olvenda/collectionfetchjob.h>
#include <olvenda/entitymimetypefiltermodel.h>
#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/mailimportjob.h>
#include <olvenda/monitor.h>

#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace
{
// The list of one folder; the selected message goes to the viewer.
class FolderList : public Rostrel::Core::Widget
{
public:
    using Widget::Widget;
    std::function<void(Rostrel::Core::MessageItem *, const std::shared_ptr<ZuvoMime::Message> &)> onMessage;

    void viewMessageSelected(Rostrel::Core::MessageItem *msg) override
    {
        auto *storage = static_cast<Rostrel::StorageModel *>(storageModel());
        if (!msg || !storage || !msg->isValid() || !onMessage) {
            return;
        }
        const auto message = storage->messageForRow(msg->currentModelIndexRow());
        if (message) {
            onMessage(msg, message);
        }
    }
};
}

void useTemporaryStore()
{
    static QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
}

int showFolder(QApplication &app, const QString &path, const QString &screenshotPath)
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    Olvenda::Monitor monitor;
    monitor.setAllMonitored(true);
    monitor.itemFetchScope().fetchFullPayload();
    Olvenda::EntityTreeModel tree(&monitor);
    QItemSelectionModel folderSelection(&tree);

    QSplitter window;
    window.setWindowTitle(QStringLiteral("zuvo-example-host — %1").arg(QFileInfo(path).fileName()));
    window.resize(1400, 800);
    auto *folders = new QTreeView(&window);
    folders->setModel(&tree);
    folders->setSelectionModel(&folderSelection);
    folders->setHeaderHidden(true);
    auto *list = new FolderList(&window);
    auto *viewer = new Vistrel::Viewer(&window);
    window.addWidget(folders);
    window.addWidget(list);
    window.addWidget(viewer);
    window.setSizes({200, 600, 600});

    bool shown = false;
    list->onMessage = [&](Rostrel::Core::MessageItem *item, const std::shared_ptr<ZuvoMime::Message> &message) {
        out << "Message shown: " << item->subject() << Qt::endl;
        viewer->setMessage(message, Arborel::UpdateMode::Force);
    };
    if (!screenshotPath.isEmpty()) {
        QObject::connect(viewer->mailWebEngineView(), &QWebEngineView::loadFinished, &app, [&](bool ok) {
            if (!ok || shown) {
                return;
            }
            shown = true;
            // The engine paints the loaded page on its next frames.
            QTimer::singleShot(500, &app, [&]() {
                const QRect area(list->view()->viewport()->mapTo(&window, QPoint(0, 0)), list->view()->viewport()->size());
                if (!window.grab().save(screenshotPath)) {
                    err << "Cannot write " << screenshotPath << Qt::endl;
                    app.exit(1);
                    return;
                }
                out << "List area: " << area.x() << ' ' << area.y() << ' ' << area.width() << ' ' << area.height() << Qt::endl;
                app.exit(0);
            });
        });
        QTimer::singleShot(90000, &app, [&]() {
            err << "No message was shown in time." << Qt::endl;
            app.exit(1);
        });
    }

    // Once the import is done and the folder is in the tree, it becomes the folder shown.
    auto showCollection = [&](const Olvenda::Collection &collection) {
        auto *poll = new QTimer(&app);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll, collection]() {
            const QModelIndex index = Olvenda::EntityTreeModel::modelIndexForCollection(&tree, collection);
            if (!index.isValid()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            folderSelection.select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            list->setStorageModel(new Rostrel::StorageModel(&tree, &folderSelection, list));
            auto *loaded = new QTimer(&app);
            loaded->setInterval(20);
            QObject::connect(loaded, &QTimer::timeout, &app, [&, loaded]() {
                Rostrel::Core::Model *model = list->view()->model();
                if (model->isLoading() || model->rowCount() == 0) {
                    return;
                }
                loaded->stop();
                loaded->deleteLater();
                if (!list->view()->currentMessageItem(false)) {
                    list->view()->selectFirstMessageItem(Rostrel::Core::AnyMessage, true);
                }
            });
            loaded->start();
        });
        poll->start();
    };

    Olvenda::MailImportJob *job = Olvenda::importMail(path);
    const QString folderName = QFileInfo(path).fileName();
    QObject::connect(job, &Olvenda::Job::result, &app, [&, folderName](ZuvoJob *j) {
        auto *import = static_cast<Olvenda::MailImportJob *>(j);
        if (import->error()) {
            err << "Cannot import " << path << ": " << import->errorString() << Qt::endl;
            app.exit(1);
            return;
        }
        out << "Imported " << import->importedCount() << " messages" << Qt::endl;
        auto *fetch = new Olvenda::CollectionFetchJob(Olvenda::Collection::root(), Olvenda::CollectionFetchJob::FirstLevel);
        QObject::connect(fetch, &Olvenda::Job::result, &app, [&, fetch, folderName](ZuvoJob *) {
            const Olvenda::Collection::List found = fetch->collections();
            for (const Olvenda::Collection &c : found) {
                if (c.name() == folderName) {
                    showCollection(c);
                    return;
                }
            }
            err << "The imported folder is missing." << Qt::endl;
            app.exit(1);
        });
    });

    window.show();
    return app.exec();
}
