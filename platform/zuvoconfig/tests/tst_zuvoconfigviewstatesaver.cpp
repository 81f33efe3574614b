// Saving a tree view's state into a configuration group and restoring it into a view whose
// model fills only later.
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfigviewstatesaver.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QApplication>
#include <QPointer>
#include <QStandardItemModel>
#include <QTreeView>

namespace
{
// Items are named by their text, as a storage service names folders by id.
class TextStateSaver : public ZuvoConfigViewStateSaver
{
    Q_OBJECT
public:
    using ZuvoConfigViewStateSaver::ZuvoConfigViewStateSaver;

protected:
    // Searches the first column at all depths and stops at the first hit, so texts must be unique
    // within a test's model. For a key whose row is not there, value(0) on the empty list gives an
    // invalid index.
    QModelIndex indexFromConfigString(
        const QAbstractItemModel *model, const QString &key) const override
    {
        const QModelIndexList hits = model->match(
            model->index(0, 0), Qt::DisplayRole, key, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return hits.value(0);
    }
    // Must stay the inverse of indexFromConfigString(), or saved keys would not lead back to their
    // rows.
    QString indexToConfigString(const QModelIndex &index) const override
    {
        return index.data().toString();
    }
};

// The new item has no owner until the caller appends it to a model; the children belong to the
// item.
QStandardItem *folder(const QString &name, const QStringList &children = {})
{
    auto *item = new QStandardItem(name);
    for (const QString &child : children) {
        item->appendRow(new QStandardItem(child));
    }
    return item;
}
}

class TestZuvoConfigViewStateSaver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saveAndRestoreLater()
    {
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openStateConfig();
        // Declared outside the block because the saved state has to outlive the first view and
        // model. It is handed over through the configuration in memory; nothing here calls sync().
        ZuvoConfigGroup group = config->group(QStringLiteral("RostrelTab0"));
        {
            QStandardItemModel model;
            model.appendRow(folder(
                QStringLiteral("inbox"), { QStringLiteral("lists"), QStringLiteral("family") }));
            model.appendRow(folder(QStringLiteral("sent")));
            QTreeView view;
            view.setModel(&model);
            view.expand(model.index(0, 0));
            const QModelIndex family = model.index(1, 0, model.index(0, 0));
            view.selectionModel()->select(
                family, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the current index without touching the selection, so the two are set,
            // saved and checked independently.
            view.selectionModel()->setCurrentIndex(family, QItemSelectionModel::NoUpdate);
            TextStateSaver saver;
            saver.setView(&view);
            saver.saveState(group);
        }
        QCOMPARE(group.readEntry(QStringLiteral("Selection"), QStringList()),
            QStringList { QStringLiteral("family") });
        QCOMPARE(group.readEntry(QStringLiteral("Expansion"), QStringList()),
            QStringList { QStringLiteral("inbox") });
        QCOMPARE(
            group.readEntry(QStringLiteral("CurrentIndex"), QString()), QStringLiteral("family"));

        QStandardItemModel model;
        QTreeView view;
        view.setModel(&model);
        // Allocated with new, since a restoring saver deletes itself once its work is done. The
        // QPointer shows when that happens.
        QPointer<TextStateSaver> saver = new TextStateSaver;
        saver->setView(&view);
        saver->restoreState(group);
        // No event loop runs in this test, so deferred deletions must be delivered by hand. A
        // saver that had given up on the empty model would be gone after this line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nothing to apply yet: the restorer waits for the rows.
        QVERIFY(saver);
        // Matches none of the saved keys, so the wait goes on. It also takes row 0, which puts
        // inbox at row 1 instead of its old row 0: the state has to be found by key, not by
        // position.
        model.appendRow(folder(QStringLiteral("sent")));
        QVERIFY(saver);
        model.appendRow(
            folder(QStringLiteral("inbox"), { QStringLiteral("lists"), QStringLiteral("family") }));
        const QModelIndex inbox = model.index(1, 0);
        const QModelIndex family = model.index(1, 0, inbox);
        // No events are delivered between adding the rows and these checks, so the state must be
        // applied while the rows are being inserted.
        QVERIFY(view.isExpanded(inbox));
        QVERIFY(view.selectionModel()->isSelected(family));
        QCOMPARE(view.selectionModel()->currentIndex(), family);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(saver.isNull());
    }

    void earlierRequestsSurviveAGroupWithoutThem()
    {
        QStandardItemModel model;
        model.appendRow(folder(QStringLiteral("inbox")));
        model.appendRow(folder(QStringLiteral("drafts")));
        QItemSelectionModel selection(&model);
        auto *saver = new TextStateSaver;
        saver->setSelectionModel(&selection);
        saver->restoreSelection({ QStringLiteral("drafts") });
        saver->restoreCurrentItem(QStringLiteral("drafts"));
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openStateConfig();
        // The group holds no entries. Restoring from it must not replace the two requests made
        // above with empty ones.
        saver->restoreState(config->group(QStringLiteral("EmptyGroup")));
        QVERIFY(selection.isSelected(model.index(1, 0)));
        QCOMPARE(selection.currentIndex(), model.index(1, 0));
        // The saver can be finished by now but still exists, because a deferred deletion waits for
        // the call below.
        QPointer<TextStateSaver> guard(saver);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    void restorerGoesWithItsModel()
    {
        auto *model = new QStandardItemModel;
        // The selection model is the model's child and goes with it.
        auto *selection = new QItemSelectionModel(model);
        QPointer<TextStateSaver> saver = new TextStateSaver;
        saver->setSelectionModel(selection);
        // This key never turns up, so only the end of the model can end the wait.
        saver->restoreSelection({ QStringLiteral("never") });
        delete model;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(saver.isNull());
    }
};

ZUVO_TEST_GUI_MAIN(TestZuvoConfigViewStateSaver)
#include "tst_zuvoconfigviewstatesaver.moc"
