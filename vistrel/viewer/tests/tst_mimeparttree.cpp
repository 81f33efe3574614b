// The MIME part tree: the model's rows, texts, icons and roles under QAbstractItemModelTester,
// the dragged-out files with their modes and lifetime, and the view's root and header state.
#include "testsupport/testenvironment.h"

#include "viewertestutil.h"

#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/mimetreemodel.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvomime/contentindex.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QMimeDatabase>

#include <sys/stat.h>

using namespace Vistrel;

namespace
{
// The caller owns the returned tree. The tests pass the model a bare pointer taken from it, so the
// result has to stay in a variable for as long as the model is asked about it.
std::unique_ptr<ZuvoMime::Message> load(const char *name)
{
    auto message = std::make_unique<ZuvoMime::Message>();
    message->setContent(ViewerTestUtil::fixture(QString::fromLatin1(name)));
    message->parse();
    return message;
}

// The file's permission bits as the system stores them.
unsigned mode(const QString &path)
{
    struct stat st
    {
    };
    // A path that cannot be read gives 0, which equals neither 0600 nor 0700, so a file that was
    // not written fails the comparison in dragOutWritesPrivateFiles.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return 0;
    }
    // The mask drops the file type and keeps the set-id and sticky bits along with the
    // permissions: a regular file stored as 0100600 gives 0600, while a set-group-id folder would
    // give 02700 and not pass for 0700.
    return st.st_mode & 07777;
}
}

class MimePartTreeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modelPassesTheTester_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("rootChildren");
        QTest::newRow("plain") << QStringLiteral("plain.eml") << 0;
        QTest::newRow("alternative") << QStringLiteral("alternative.eml") << 2;
        // -1 leaves the number of children unchecked for this fixture; the walk over its rows
        // still runs.
        QTest::newRow("nested attachments") << QStringLiteral("attachments.eml") << -1;
        QTest::newRow("parts of every kind") << QStringLiteral("parts.eml") << 4;
    }

    void modelPassesTheTester()
    {
        QFETCH(QString, fixture);
        QFETCH(int, rootChildren);
        MimeTreeModel model;
        // Attached while the model is still empty, so the tester also watches the change to one
        // root row and back to none.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        auto message = load(fixture.toLatin1().constData());
        model.setRoot(message.get());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 3);
        const QModelIndex root = model.index(0, 0);
        // The single top row stands for the message itself, not for its first part.
        QCOMPARE(root.data(MimeTreeModel::ContentRole).value<ZuvoMime::Content *>(), message.get());
        QVERIFY(!model.parent(root).isValid());
        if (rootChildren >= 0) {
            QCOMPARE(model.rowCount(root), rootChildren);
        }
        // Every index finds its way back to its parent, at every depth.
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                // The child is taken in the last column on purpose: its parent must still come
                // back as the column 0 index, whichever column was asked.
                const QModelIndex child = model.index(row, 2, parent);
                // QCOMPARE returns only from the function it stands in, here one call of the
                // lambda. After a failure the outer calls go on with their next rows, and the test
                // still counts as failed.
                QCOMPARE(model.parent(child), parent.siblingAtColumn(0));
                auto content = child.data(MimeTreeModel::ContentRole).value<ZuvoMime::Content *>();
                // A round trip: the content index given by the model, looked up in the message,
                // must lead to the very node that ContentRole returns, compared by pointer.
                QCOMPARE(message->content(child.data(MimeTreeModel::ContentIndexRole)
                                              .value<ZuvoMime::ContentIndex>()),
                    content);
                // Goes down through column 0, because child rows hang under the first column; the
                // child above was taken in column 2.
                walk(child.siblingAtColumn(0));
            }
        };
        walk(root);
        QVERIFY(!model.index(1, 0).isValid());
        // A null root is allowed and takes the model back to no rows, with the tester still
        // attached.
        model.setRoot(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void textsAndRoles()
    {
        MimeTreeModel model;
        auto message = load("parts.eml");
        model.setRoot(message.get());
        const QModelIndex root = model.index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("Parts of every kind"));
        // The expected text is asked from the MIME database at run time, since its wording depends
        // on the database and the language of the system.
        QCOMPARE(model.index(0, 1).data().toString(),
            QMimeDatabase().mimeTypeForName(QStringLiteral("multipart/mixed")).comment());
        QCOMPARE(
            root.data(MimeTreeModel::MimeTypeRole).toString(), QStringLiteral("multipart/mixed"));

        const QModelIndex body = model.index(0, 0, root);
        QCOMPARE(body.data().toString(), QStringLiteral("body part"));
        QVERIFY(body.data(MimeTreeModel::MainBodyPartRole).toBool());
        QVERIFY(!body.siblingAtColumn(2).data().toString().isEmpty());

        const QModelIndex pdf = model.index(1, 0, root);
        QCOMPARE(pdf.data().toString(), QStringLiteral("report.pdf"));
        // The declared type decides the text: despite its .pdf name, the part is shown as
        // application/octet-stream.
        QCOMPARE(pdf.siblingAtColumn(1).data().toString(),
            QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")).comment());
        QVERIFY(!pdf.data(MimeTreeModel::MainBodyPartRole).toBool());
        // The size of the decoded file, not of its 33 bytes of base64.
        QCOMPARE(pdf.siblingAtColumn(2).data().toString(), QStringLiteral("22 B"));

        // A part without a type keeps its row and its description, but has an empty type text and
        // a null icon, and is not the main part of any type. The slash in the description matters
        // again in dragOutWritesPrivateFiles.
        const QModelIndex untyped = model.index(2, 0, root);
        QCOMPARE(untyped.data().toString(), QStringLiteral("drafts/notes on the engine"));
        QCOMPARE(untyped.siblingAtColumn(1).data().toString(), QString());
        QCOMPARE(untyped.data(MimeTreeModel::MimeTypeRole).toString(), QString());
        QVERIFY(untyped.data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!untyped.data(MimeTreeModel::MainBodyPartOfTypeRole).toBool());

        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Description"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Type"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size"));
        // The qualified call skips virtual dispatch and gives the base class's answer, 1 for
        // section 0. The column titles must not leak into the vertical header.
        QCOMPARE(model.headerData(0, Qt::Vertical),
            model.QAbstractItemModel::headerData(0, Qt::Vertical));
        QVERIFY(model.flags(body) & Qt::ItemIsDragEnabled);
        QCOMPARE(model.mimeTypes(), QStringList { QStringLiteral("text/uri-list") });
    }

    void alternativePartsAreMainOfTheirType()
    {
        MimeTreeModel model;
        auto message = load("alternative.eml");
        model.setRoot(message.get());
        const QModelIndex alt = model.index(0, 0);
        QCOMPARE(alt.data().toString(), QStringLiteral("The analytical engine"));
        const QModelIndex text = model.index(0, 0, alt);
        const QModelIndex html = model.index(1, 0, alt);
        QCOMPARE(text.data(MimeTreeModel::MimeTypeRole).toString(), QStringLiteral("text/plain"));
        QCOMPARE(html.data(MimeTreeModel::MimeTypeRole).toString(), QStringLiteral("text/html"));
        // Both alternatives hold this role at once, because each is judged among parts of its own
        // type; MainBodyPartRole below can be true for one of them at most.
        QVERIFY(text.data(MimeTreeModel::MainBodyPartOfTypeRole).toBool());
        QVERIFY(html.data(MimeTreeModel::MainBodyPartOfTypeRole).toBool());
        // Which alternative wins is left to the message. The role is compared with the message's
        // own answer, so the test holds for either choice.
        auto main = message->mainBodyPart();
        QCOMPARE(
            text.data(MimeTreeModel::MainBodyPartRole).toBool(), main == message->contents().at(0));
        QCOMPARE(
            html.data(MimeTreeModel::MainBodyPartRole).toBool(), main == message->contents().at(1));
    }

    void emptySubjectIsKept()
    {
        MimeTreeModel model;
        auto message = load("empty-subject.eml");
        model.setRoot(message.get());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.index(0, 0).data().toString(), QString());
        // An empty description gives the fall-back file name.
        std::unique_ptr<QMimeData> mime(model.mimeData({ model.index(0, 0) }));
        // The size is checked first, since at(0) below must not be called on an empty list.
        QCOMPARE(mime->urls().size(), 1);
        QCOMPARE(
            QFileInfo(mime->urls().at(0).toLocalFile()).fileName(), QStringLiteral("attachment"));
    }

    void dragOutWritesPrivateFiles()
    {
        MimeTreeModel model;
        auto message = load("parts.eml");
        model.setRoot(message.get());
        const QModelIndex root = model.index(0, 0);
        const QModelIndex pdf = model.index(1, 0, root);
        const QModelIndex untyped = model.index(2, 0, root);
        const QModelIndex unnamed = model.index(3, 0, root);
        // Other columns of the same rows are ignored.
        std::unique_ptr<QMimeData> mime(
            model.mimeData({ pdf, pdf.siblingAtColumn(1), untyped, unnamed }));
        // Four indexes went in, but two of them are cells of the same row, so three files are
        // expected.
        const QList<QUrl> urls = mime->urls();
        // Prints the URLs on failure, and stops the test before the fixed positions below are read
        // from a list that is too short.
        QVERIFY2(urls.size() == 3, qPrintable(QUrl::toStringList(urls).join(u' ')));
        QStringList names;
        for (const QUrl &url : urls) {
            const QFileInfo file(url.toLocalFile());
            names << file.fileName();
            // Only the owner may read or write the file, and only the owner may enter its folder.
            // The u suffix matches the unsigned result of mode(), as QCOMPARE wants both sides of
            // one type.
            QCOMPARE(mode(file.absoluteFilePath()), 0600u);
            QCOMPARE(mode(file.absolutePath()), 0700u);
        }
        // Files come in the order of the indexes. A description with a slash keeps only its last
        // piece, so "drafts/notes on the engine" becomes "notes on the engine" and makes no
        // subfolder.
        QCOMPARE(names,
            (QStringList { QStringLiteral("report.pdf"), QStringLiteral("notes on the engine"),
                QStringLiteral("body part") }));
        // section(u'/', 0, -2) cuts off the file name and leaves the folder: "/a/b/report.pdf"
        // gives "/a/b". With separate folders, two parts of the same name would not overwrite each
        // other.
        QVERIFY(urls.at(0).toLocalFile().section(u'/', 0, -2)
            != urls.at(1).toLocalFile().section(u'/', 0, -2));
        QFile pdfFile(urls.at(0).toLocalFile());
        QVERIFY(pdfFile.open(QIODevice::ReadOnly));
        // The decoded bytes, 9 in the first line and 13 in the second, make up the 22 B that
        // textsAndRoles expects in the size column. The file stays open until the test ends; on
        // Unix its name can be removed all the same.
        QCOMPARE(pdfFile.readAll(), QByteArray("%PDF-1.4\n% not really\n"));

        // The same root again keeps the files; another root removes them with their folders.
        model.setRoot(message.get());
        QVERIFY(QFileInfo::exists(urls.at(0).toLocalFile()));
        auto other = load("plain.eml");
        model.setRoot(other.get());
        for (const QUrl &url : urls) {
            QVERIFY(!QFileInfo::exists(url.toLocalFile()));
            QVERIFY(!QFileInfo::exists(QFileInfo(url.toLocalFile()).absolutePath()));
        }
    }

    void draggedFilesGoWithTheModel()
    {
        // Declared outside the block so that the message outlives the model, which holds a bare
        // pointer to it.
        auto message = load("parts.eml");
        QString path;
        {
            MimeTreeModel model;
            model.setRoot(message.get());
            std::unique_ptr<QMimeData> mime(
                model.mimeData({ model.index(1, 0, model.index(0, 0)) }));
            // value(0) gives an empty URL when the list is empty, so the check below fails in the
            // ordinary way where at(0) would abort the run. The path is copied out to be tested
            // after the block.
            path = mime->urls().value(0).toLocalFile();
            QVERIFY(QFileInfo::exists(path));
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void viewOwnsRootAndKeepsHeaderState()
    {
        // Outlives the first view: its destruction at the end of the block comes before the stored
        // state is read.
        QByteArray state;
        {
            MimePartTreeView view;
            QAbstractItemModelTester tester(
                view.mimePartModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(view.objectName(), QStringLiteral("mMimePartTree"));
            QCOMPARE(view.contextMenuPolicy(), Qt::CustomContextMenu);
            // release() hands the tree over to the view, so nothing here may delete it or keep
            // using it.
            view.setRoot(load("parts.eml").release());
            view.setRoot(load("alternative.eml").release()); // the first root is deleted here
            QVERIFY(view.isExpanded(view.model()->index(0, 0)));
            QVERIFY(view.selectedContents().isEmpty());
            // Rows selects every cell of the row, yet selectedContents() must name the part once,
            // not once for each column.
            view.selectionModel()->select(view.model()->index(1, 0, view.model()->index(0, 0)),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            const QList<ZuvoMime::Content *> selected = view.selectedContents();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.at(0), view.mimePartModel()->root()->contents().at(1));
            // In the stretching and fit-to-contents modes the header sets the widths itself;
            // Interactive lets the width given below stand.
            view.header()->setSectionResizeMode(QHeaderView::Interactive);
            view.header()->resizeSection(0, 321);
            // Taken before the model is cleared and filled again: neither step may alter the
            // layout that is found in the configuration afterwards.
            state = view.header()->saveState();
            view.clearModel();
            QCOMPARE(view.model()->rowCount(), 0);
            view.setRoot(load("plain.eml").release());
        }
        const ZuvoConfigGroup group(
            ZuvoSharedConfig::openStateConfig(), QStringLiteral("MimePartTree"));
        // With no stored entry the empty default comes back, which differs from the saved header
        // state and fails the test.
        QCOMPARE(
            group.readEntry(QStringLiteral("State"), QVariant(QByteArray())).toByteArray(), state);
        // Nothing is set on this second view, not even a root, so the columns must be restored by
        // its construction alone.
        MimePartTreeView again;
        QCOMPARE(again.header()->saveState(), state);
    }
};

ZUVO_TEST_GUI_MAIN(MimePartTreeTest)

#include "tst_mimeparttree.moc"
