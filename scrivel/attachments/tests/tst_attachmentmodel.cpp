// The composer's attachment list: list operations by identity, flags, renaming, the compress
// request, drops turned into attach requests and parts dragged out as temporary files.
#include "scrivel/attachments/attachmentmodel.h"

#include "testsupport/testenvironment.h"

#include "medulo/core/attachmentpart.h"
#include "olvenda/item.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using Part = Medulo::AttachmentPart;

namespace
{
// Each call creates a separate part, so two calls with the same arguments give parts that are
// alike in content but are not the same object. Without a URL argument the part's URL is empty,
// and the model accepts several such parts side by side.
Part::Ptr makePart(const QString &name, const QString &fileName, const QByteArray &data = "hello",
    const QUrl &url = {})
{
    auto part = Part::Ptr::create();
    part->setName(name);
    part->setFileName(fileName);
    part->setMimeType("text/plain");
    part->setData(data);
    part->setUrl(url);
    return part;
}

// A missing or unreadable file gives an empty array, just like an empty file, so a comparison with
// non-empty expected data fails in either case.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

// The tests share no state: each builds its own model, calls it directly without a view, and reads
// the outcome from the parts, the return values and signal spies. The columns used here are 0
// name, 1 size, 3 type, 4 compress, 5 encrypt, 6 sign and 7 automatic display. The column numbers
// are written out as literals, so inserting or moving a column means going through the tests one
// by one.
class AttachmentModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Two different rules are at work: adding refuses a part whose non-empty URL is already
    // listed, while update, replace and remove look for the very object that was added.
    void listOperationsUseIdentity()
    {
        AttachmentModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &AttachmentModel::attachmentRemoved);
        const QUrl url(QStringLiteral("file:///tmp/a.txt"));
        auto a = makePart(QStringLiteral("a"), QStringLiteral("a.txt"), "a", url);
        auto sameUrl = makePart(QStringLiteral("b"), QStringLiteral("b.txt"), "b", url);
        auto noUrl1 = makePart(QStringLiteral("c"), {});
        auto noUrl2 = makePart(QStringLiteral("c"), {});
        model.addAttachment(a);
        model.addAttachment(sameUrl);
        model.addAttachment(noUrl1);
        model.addAttachment(noUrl2);
        // Four parts are added but sameUrl shares its URL with a and is refused, which leaves a,
        // noUrl1 and noUrl2 in rows 0 to 2. The third insertion therefore reports 2 as its first
        // row.
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(inserted.at(2).at(1).toInt(), 2);

        // An equal copy is not the listed part.
        auto copy = makePart(QStringLiteral("c"), {});
        // ignoreMessage() has to come before the call that warns. It also fails the test when the
        // warning does not arrive, so the exact wording is checked along with the return value.
        QTest::ignoreMessage(QtWarningMsg, "Tried to update non-existent part.");
        QVERIFY(!model.updateAttachment(copy));
        QTest::ignoreMessage(QtWarningMsg, "Tried to replace non-existent part.");
        QVERIFY(!model.replaceAttachment(copy, a));
        QTest::ignoreMessage(QtWarningMsg, "Attachment not found.");
        QVERIFY(!model.removeAttachment(copy));

        // Created after the insertions and the refused calls, so the one signal counted below can
        // only come from the successful update. It covers the whole row, columns 0 to 7 of row 2.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.updateAttachment(noUrl2));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(2, 0));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(2, 7));

        // A replacement may carry the URL of another row.
        QVERIFY(model.replaceAttachment(noUrl1, sameUrl));
        // Row 0 still holds a with the same URL. That URL kept sameUrl out when it was added, but
        // it does not stop a replacement.
        QCOMPARE(model.attachments().at(1), sameUrl);

        // The removal is complete when attachmentRemoved arrives.
        connect(&model, &AttachmentModel::attachmentRemoved, this, [&model](const Part::Ptr &p) {
            // This runs while removeAttachment() is still sending its signal, so it catches a
            // signal sent before the row is gone. Of three rows, two must be left at that moment.
            QVERIFY(!model.attachments().contains(p));
            QCOMPARE(model.rowCount(), 2);
        });
        QVERIFY(model.removeAttachment(a));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<Part::Ptr>(), a);
        QCOMPARE(model.attachments(), (QList<Part::Ptr> { sameUrl, noUrl2 }));
    }

    void dataAndRoles()
    {
        AttachmentModel model;
        // The name is empty, so column 0 has to show the file name instead.
        auto part = makePart({}, QStringLiteral("file.txt"), "0123456789");
        part->setCompressed(true);
        part->setSigned(true);
        auto noFile = makePart(QStringLiteral("only name"), {});
        model.addAttachment(part);
        model.addAttachment(noFile);
        QCOMPARE(model.columnCount(), 8);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("file.txt"));
        QCOMPARE(model.data(model.index(0, 3)).toByteArray(), QByteArray("text/plain"));
        QVERIFY(!model.data(model.index(0, 1)).toString().isEmpty());
        QVERIFY(!model.data(model.index(0, 2)).toString().isEmpty());
        // Column 4 follows the compressed flag, column 5 the encrypted one, which was never set,
        // and column 6 the signed one. Column 0 has no check box and gives an invalid value, not
        // Unchecked.
        QCOMPARE(model.data(model.index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.data(model.index(0, 5), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.data(model.index(0, 6), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
        // The second part has no file name, so the role falls back to its name. Asking through
        // column 3 shows that the role does not depend on the column.
        QCOMPARE(model.data(model.index(1, 3), AttachmentModel::FileNameRole).toString(),
            QStringLiteral("only name"));
        QCOMPARE(
            model.data(model.index(0, 0), AttachmentModel::AttachmentPartRole).value<Part::Ptr>(),
            part);
        // Unlike the file name and compress roles, the part itself is handed out through column 0
        // only; another column gives an invalid value and a warning.
        QTest::ignoreMessage(QtWarningMsg, "AttachmentPartRole and column != 0.");
        QVERIFY(!model.data(model.index(0, 2), AttachmentModel::AttachmentPartRole).isValid());
        // Column 5 is the encrypt column and unchecked for this part, yet the role answers with
        // the compressed flag of the row.
        QCOMPARE(model.data(model.index(0, 5), AttachmentModel::CompressRole).toBool(), true);
        QVERIFY(model.data(model.index(0, 0), Qt::ToolTipRole)
                    .toString()
                    .contains(QLatin1String("MimeType=text/plain")));
        // With two rows and eight columns, row 5 and column 8 both lie outside the model, and
        // index() has to return an invalid index for them.
        QVERIFY(!model.index(5, 0).isValid());
        QVERIFY(!model.index(0, 8).isValid());
    }

    void headers_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("title");
        QTest::newRow("name") << 0 << QStringLiteral("Name");
        QTest::newRow("type") << 3 << QStringLiteral("Type");
        QTest::newRow("display") << 7 << QStringLiteral("Suggest Automatic Display");
    }
    void headers()
    {
        QFETCH(int, section);
        QFETCH(QString, title);
        AttachmentModel model;
        QCOMPARE(model.headerData(section, Qt::Horizontal).toString(), title);
        // Titles exist for the horizontal header in the display role, which is the default
        // argument above. Other requests must give an invalid value, so that a view falls back to
        // its own behaviour.
        QVERIFY(!model.headerData(section, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(section, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }
    void badHeader()
    {
        AttachmentModel model;
        // The valid columns end at 7, so 8 is the first one that must be refused.
        QTest::ignoreMessage(QtWarningMsg, "Bad column 8");
        QVERIFY(!model.headerData(8, Qt::Horizontal).isValid());
    }

    void itemFlags_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("added");
        // The numbers are sums of Qt::ItemFlag values: 2 editable, 4 drag, 8 drop, 16 checkable.
        // The name column has 2 + 4 + 8 = 14, a plain column 4 + 8 = 12, and a check box column 4
        // + 8 + 16 = 28.
        QTest::newRow("name") << 0 << 14;
        QTest::newRow("size") << 1 << 12;
        QTest::newRow("type") << 3 << 12;
        QTest::newRow("compress") << 4 << 28;
        QTest::newRow("display") << 7 << 28;
    }
    void itemFlags()
    {
        QFETCH(int, column);
        QFETCH(int, added);
        AttachmentModel model;
        model.addAttachment(makePart(QStringLiteral("a"), {}));
        const Qt::ItemFlags expected
            = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemFlags(added);
        QCOMPARE(model.flags(model.index(0, column)), expected);
        // An invalid index stands for the empty area of the list. It has to accept drops, or
        // nothing could be dropped on a list without rows.
        QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
        // 3 is Qt::CopyAction (1) plus Qt::MoveAction (2).
        QCOMPARE(int(model.supportedDropActions()), 3);
        QCOMPARE(model.mimeTypes(), QStringList { QStringLiteral("text/uri-list") });
    }

    void flagSettersAlwaysAnnounce()
    {
        AttachmentModel model;
        QSignalSpy sign(&model, &AttachmentModel::signEnabled);
        QSignalSpy encrypt(&model, &AttachmentModel::encryptEnabled);
        QSignalSpy display(&model, &AttachmentModel::autoDisplayEnabled);
        // Each setter is called once and must emit its signal with the value it was given, for
        // false as well as for true.
        model.setSignEnabled(false);
        model.setEncryptEnabled(true);
        model.setAutoDisplayEnabled(true);
        QCOMPARE(sign.count(), 1);
        QCOMPARE(sign.at(0).at(0).toBool(), false);
        QCOMPARE(encrypt.at(0).at(0).toBool(), true);
        QCOMPARE(display.count(), 1);
        QVERIFY(model.isEncryptEnabled() && model.isAutoDisplayEnabled() && !model.isSignEnabled());

        // On an empty model only the flag is stored.
        model.setEncryptSelected(true);
        QVERIFY(model.isEncryptSelected());

        auto a = makePart(QStringLiteral("a"), {});
        auto b = makePart(QStringLiteral("b"), {});
        model.addAttachment(a);
        model.addAttachment(b);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Selecting applies the flag to the listed parts in one step. The change is reported as a
        // single range in the sign column, from row 0 to row 1.
        model.setSignSelected(true);
        QVERIFY(a->isSigned() && b->isSigned());
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 6));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(1, 6));
        model.setModified(true);
        QVERIFY(model.isModified());
    }

    void compressIsRequested()
    {
        AttachmentModel model;
        auto part = makePart(QStringLiteral("a"), {});
        model.addAttachment(part);
        QSignalSpy requested(&model, &AttachmentModel::attachmentCompressRequested);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QModelIndex compress = model.index(0, 4);

        // The part is not compressed, so clearing the box needs no request; the model just reports
        // the item as changed.
        QVERIFY(model.setData(compress, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(requested.count(), 0);
        QCOMPARE(changed.count(), 1);

        // Checking the box only asks for the compression. The part stays uncompressed and no
        // further dataChanged is sent, because the box may not show a result that does not exist
        // yet. Whoever handles the request has to finish the job.
        QVERIFY(model.setData(compress, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.at(0).at(0).value<Part::Ptr>(), part);
        QCOMPARE(requested.at(0).at(1).toBool(), true);
        QVERIFY(!part->isCompressed());
        QCOMPARE(changed.count(), 1);

        QVERIFY(model.setData(model.index(0, 5), Qt::Checked, Qt::CheckStateRole));
        // Any state other than Unchecked counts as set, so PartiallyChecked also turns the flag
        // on.
        QVERIFY(model.setData(model.index(0, 7), Qt::PartiallyChecked, Qt::CheckStateRole));
        QVERIFY(part->isEncrypted() && part->isInline());
    }

    void rename()
    {
        AttachmentModel model;
        auto part = makePart(QStringLiteral("old"), QStringLiteral("old.txt"));
        model.addAttachment(part);
        // An empty name is refused and the old one stays, so a cleared edit field cannot leave the
        // part nameless.
        QVERIFY(!model.setData(model.index(0, 0), QString(), Qt::EditRole));
        QCOMPARE(part->name(), QStringLiteral("old"));
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("new"), Qt::EditRole));
        QCOMPARE(part->name(), QStringLiteral("new"));
        // Renaming changes the name alone; the file name is a separate value and keeps "old.txt".
        QCOMPARE(part->fileName(), QStringLiteral("old.txt"));
        // Both the column and the role must fit: the size column cannot be edited, and the name
        // column takes a new value through EditRole but not through DisplayRole.
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x"), Qt::EditRole));
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
    }

    void drops()
    {
        AttachmentModel model;
        QSignalSpy urlsSpy(&model, &AttachmentModel::attachUrlsRequested);
        QSignalSpy itemsSpy(&model, &AttachmentModel::attachItemsRequester);
        QMimeData mime;
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"));
        mime.setUrls({ file });
        // An ignored drop counts as handled, hence true, but must not ask for anything to be
        // attached.
        QVERIFY(model.dropMimeData(&mime, Qt::IgnoreAction, -1, -1, {}));
        QCOMPARE(urlsSpy.count() + itemsSpy.count(), 0);

        QMimeData empty;
        empty.setText(QStringLiteral("no urls"));
        QVERIFY(!model.dropMimeData(&empty, Qt::CopyAction, -1, -1, {}));

        // The drop position, here row 3 and column 2 of an empty model, has no influence on the
        // request.
        QVERIFY(model.dropMimeData(&mime, Qt::CopyAction, 3, 2, {}));
        QCOMPARE(urlsSpy.count(), 1);
        QCOMPARE(urlsSpy.at(0).at(0).value<QList<QUrl>>(), QList<QUrl> { file });

        QMimeData mixed;
        mixed.setUrls({ QUrl(QStringLiteral("olvenda:?item=42")), file });
        QVERIFY(model.dropMimeData(&mixed, Qt::MoveAction, -1, -1, {}));
        // Still 1 from the drop before: when a drop contains an item URL, the items are requested
        // and the plain file URL next to it is left out.
        QCOMPARE(urlsSpy.count(), 1);
        QCOMPARE(itemsSpy.count(), 1);
        const auto items = itemsSpy.at(0).at(0).value<Olvenda::Item::List>();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).id(), 42);
    }

    // A row gives the part's name, its file name and the name expected on disk. The file name wins
    // if it is usable, then the name, then a fixed text. Slashes and backslashes become
    // underscores, so "a/b" is one file "a_b" and not a file in a subfolder.
    void dragOutNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << QStringLiteral("ignored") << QStringLiteral("report.pdf")
                               << QStringLiteral("report.pdf");
        QTest::newRow("name when no file name")
            << QStringLiteral("notes") << QString() << QStringLiteral("notes");
        QTest::newRow("unnamed") << QString() << QString() << QStringLiteral("unnamed attachment");
        // Names of forwarded parts come from their sender and must not leave the folder.
        QTest::newRow("walks up") << QString() << QStringLiteral("../escape.txt")
                                  << QStringLiteral(".._escape.txt");
        QTest::newRow("subfolder") << QString() << QStringLiteral("a/b") << QStringLiteral("a_b");
        QTest::newRow("absolute") << QString() << QStringLiteral("/etc/x")
                                  << QStringLiteral("_etc_x");
        QTest::newRow("backslash")
            << QString() << QStringLiteral("..\\..\\x") << QStringLiteral(".._.._x");
        // ".." has no separator to replace and would still mean the parent folder, so it is passed
        // over and the name is used.
        QTest::newRow("dot dot only")
            << QStringLiteral("safe") << QStringLiteral("..") << QStringLiteral("safe");
    }
    void dragOutNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QFETCH(QString, written);
        AttachmentModel model;
        auto part = makePart(name, fileName, "payload\0bytes");
        model.addAttachment(part);
        // The caller owns the returned object, so the test holds it in a unique_ptr. The file is
        // already on disk when mimeData() returns.
        std::unique_ptr<QMimeData> mime(model.mimeData({ model.index(0, 0) }));
        QVERIFY(mime->hasFormat(QStringLiteral("text/uri-list")));
        QCOMPARE(mime->urls().size(), 1);
        const QFileInfo info(mime->urls().at(0).toLocalFile());
        QCOMPARE(info.fileName(), written);
        QCOMPARE(readFile(info.filePath()), part->data());
        QVERIFY(info.permissions() & QFile::ReadOwner);
        const QFileInfo dir(info.absolutePath());
        // info.absolutePath() is the folder made for the part; its own parent must be the
        // temporary folder itself. A name that climbed up or opened a subfolder would shift this
        // by a level.
        QCOMPARE(dir.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        // The shared temporary folder can be read by other users, so the part's folder must deny
        // them: none of these three permission bits may be set.
        QCOMPARE(dir.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
            QFile::Permissions());
    }

    void dragOutKeepsFoldersUntilPartGoes()
    {
        QString firstPath;
        QString otherPath;
        {
            AttachmentModel model;
            auto part = makePart(QStringLiteral("a"), QStringLiteral("a.txt"));
            auto other = makePart(QStringLiteral("b"), QStringLiteral("b.txt"));
            model.addAttachment(part);
            model.addAttachment(other);
            // Both indexes belong to row 0. The one in column 1 is skipped with a warning, so the
            // row is not exported twice and first holds one URL.
            QTest::ignoreMessage(
                QtWarningMsg, "column != 0. Possibly duplicate rows passed to mimeData().");
            std::unique_ptr<QMimeData> first(
                model.mimeData({ model.index(0, 0), model.index(0, 1) }));
            // A second drag of the same part gets a folder of its own, so it does not overwrite a
            // file that the receiver of the first drag may still be reading.
            std::unique_ptr<QMimeData> second(model.mimeData({ model.index(0, 0) }));
            std::unique_ptr<QMimeData> third(model.mimeData({ model.index(1, 0) }));
            QCOMPARE(first->urls().size(), 1);
            firstPath = first->urls().at(0).toLocalFile();
            const QString secondPath = second->urls().at(0).toLocalFile();
            otherPath = third->urls().at(0).toLocalFile();
            QVERIFY(QFileInfo(firstPath).absolutePath() != QFileInfo(secondPath).absolutePath());
            QVERIFY(QFile::exists(firstPath) && QFile::exists(secondPath));

            // Removing the part takes its temporary files along, the others stay.
            QVERIFY(model.removeAttachment(part));
            // The first and second mime data objects are still alive here, so the files follow the
            // life of the part in the model and not that of the drag.
            QVERIFY(!QFile::exists(firstPath) && !QFile::exists(secondPath));
            QVERIFY(!QFileInfo::exists(QFileInfo(firstPath).absolutePath()));
            QVERIFY(QFile::exists(otherPath));

            // So does replacing it, e.g. by its compressed form.
            QVERIFY(model.replaceAttachment(
                other, makePart(QStringLiteral("b"), QStringLiteral("b.zip"))));
            QVERIFY(!QFile::exists(otherPath));
            // After the removal the replacement sits in row 0. Dragging it out leaves one file
            // that neither a removal nor a replacement will delete.
            std::unique_ptr<QMimeData> fourth(model.mimeData({ model.index(0, 0) }));
            otherPath = fourth->urls().at(0).toLocalFile();
            QVERIFY(QFile::exists(otherPath));
        }
        // The block has ended and the model is destroyed, which must clear the remaining files
        // too.
        QVERIFY(!QFile::exists(otherPath));

        AttachmentModel model;
        std::unique_ptr<QMimeData> none(model.mimeData({}));
        // An empty selection gives an empty object, not a null pointer.
        QVERIFY(none);
        QVERIFY(none->urls().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it.
ZUVO_TEST_GUI_MAIN(AttachmentModelTest)
#include "tst_attachmentmodel.moc"
