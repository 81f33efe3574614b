/*
 * Presents a tree of MIME parts as a three-column item model: description, type and size. An index
 * carries its Content pointer as internal pointer, so no node objects of its own are needed;
 * parents are found by looking up a part's position from the root. The root is borrowed, and the
 * pointers in the indexes are good only while that tree lives unchanged. Dragging writes the parts
 * to temporary files, which stay until another root is set or the model is destroyed.
 */
#include "mimetreemodel.h"

#include "vistrel/support/vistrel_debug.h"

#include "arborel/nodehelper.h"
#include "arborel/util.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/global.h"
#include "zuvomime/content.h"
#include "zuvomime/contentindex.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QFile>
#include <QIcon>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QUrl>

#include <vector>

namespace Vistrel
{
class MimeTreeModelPrivate
{
public:
    // The first source that applies wins: a message's subject, the file name, the content
    // description, then a generic label. A subject header is taken even if its text is empty, so
    // callers must cope with an empty result.
    QString descriptionForContent(ZuvoMime::Content *content) const
    {
        auto message = dynamic_cast<ZuvoMime::Message *>(content);
        if (message && message->subject(false)) {
            return message->subject(false)->asUnicodeString();
        }
        const QString name = Arborel::NodeHelper::fileName(content);
        if (!name.isEmpty()) {
            return Arborel::Util::nameForDisplay(name);
        }
        if (auto desc = content->contentDescription(false)) {
            const QString s = desc->asUnicodeString();
            if (!s.isEmpty()) {
                return s;
            }
        }
        return zuvoi18n("body part");
    }

    QString mimeTypeForContent(ZuvoMime::Content *content) const
    {
        if (auto ct = content->contentType(false)) {
            return QString::fromLatin1(ct->mimeType());
        }
        return {};
    }

    QString typeForContent(ZuvoMime::Content *content) const
    {
        const QString name = mimeTypeForContent(content);
        if (name.isEmpty()) {
            return {};
        }
        const QMimeType type = mimeDatabase.mimeTypeForName(name);
        // A type the database does not know is shown by its raw name.
        return type.isValid() ? type.comment() : name;
    }

    QString sizeOfContent(ZuvoMime::Content *content) const
    {
        // What the user gets when saving the part: the bytes after the transfer decoding, as
        // the attachment list counts them; base64 would show a third more.
        if (content->body().isEmpty()) {
            return {};
        }
        return ZuvoIO::convertSize(content->decodedBody().size());
    }

    QIcon iconForContent(ZuvoMime::Content *content) const
    {
        const QString name = mimeTypeForContent(content);
        if (name.isEmpty()) {
            return {};
        }
        const QString iconName = Arborel::Util::iconNameForMimetype(name);
        QMimeType type = mimeDatabase.mimeTypeForName(name);
        // An unknown or generic type is replaced by a guess from the extension. For
        // application/octet-stream described as "report.pdf" the guess is the PDF type, but its
        // icon is used only if iconNameForMimetype() gave nothing or "unknown" for the declared
        // type.
        if (!type.isValid() || type.name() == QLatin1String("application/octet-stream")) {
            // Guessed from the name only: nothing of the message is read from disk.
            type = mimeDatabase.mimeTypeForFile(
                descriptionForContent(content), QMimeDatabase::MatchExtension);
        }
        if (type.isValid() && type.name().startsWith(QLatin1String("multipart/"))) {
            return QIcon::fromTheme(QStringLiteral("folder"));
        }
        if (iconName.isEmpty() || iconName == QLatin1String("unknown")) {
            if (type.isValid() && !type.iconName().isEmpty()) {
                return QIcon::fromTheme(type.iconName());
            }
            return {};
        }
        return QIcon::fromTheme(iconName);
    }

    // Each QTemporaryDir deletes its directory when destroyed, so this list is what keeps dragged
    // files on disk.
    std::vector<std::unique_ptr<QTemporaryDir>> tempDirs;
    ZuvoMime::Content *root = nullptr;
    QMimeDatabase mimeDatabase;
};

MimeTreeModel::MimeTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
    , d(std::make_unique<MimeTreeModelPrivate>())
{ }

MimeTreeModel::~MimeTreeModel() = default;

void MimeTreeModel::setRoot(ZuvoMime::Content *root)
{
    // The same pointer causes no reset, so a tree changed in place is not shown anew by setting it
    // again.
    if (d->root == root) {
        return;
    }
    beginResetModel();
    // Files from earlier drags disappear here; URLs already handed out for them stop working.
    d->tempDirs.clear();
    d->root = root;
    endResetModel();
}

ZuvoMime::Content *MimeTreeModel::root() const
{
    return d->root;
}

QModelIndex MimeTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!d->root || column < 0 || column >= 3 || row < 0) {
        return {};
    }
    if (!parent.isValid()) {
        // The top level has a single row, the root itself; its parts are the next level down.
        return row == 0 ? createIndex(0, column, d->root) : QModelIndex();
    }
    auto parentContent = static_cast<ZuvoMime::Content *>(parent.internalPointer());
    const QList<ZuvoMime::Content *> children = parentContent->contents();
    if (row >= children.size()) {
        return {};
    }
    return createIndex(row, column, children.at(row));
}

QModelIndex MimeTreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid() || !d->root) {
        return {};
    }
    auto content = static_cast<ZuvoMime::Content *>(index.internalPointer());
    if (content == d->root) {
        return {};
    }
    // The position is a list of steps counted from 1, while rows count from 0. For a part at steps
    // 2, 1, up() leaves 2, so the parent is the root's second child, in row 1. For a part directly
    // below the root, up() leaves an invalid index, which stands for the root in row 0.
    ZuvoMime::ContentIndex ci = d->root->indexForContent(content);
    ci.up();
    ZuvoMime::Content *parentContent = ci.isValid() ? d->root->content(ci) : d->root;
    const int row = ci.isValid() ? int(ci.steps().constLast()) - 1 : 0;
    // Parents are reported in column 0, the one column rowCount() gives children to.
    return createIndex(row, 0, parentContent);
}

int MimeTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!d->root) {
        return 0;
    }
    if (!parent.isValid()) {
        return 1;
    }
    // By Qt's convention children hang below the first column; the others are leaves.
    if (parent.column() > 0) {
        return 0;
    }
    auto content = static_cast<ZuvoMime::Content *>(parent.internalPointer());
    return content ? int(content->contents().size()) : 0;
}

int MimeTreeModel::columnCount(const QModelIndex &) const
{
    // Must agree with the column bound in index() and the cases in data() and headerData().
    return 3;
}

QVariant MimeTreeModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has a null internal pointer, so reading it before the check is harmless.
    auto content = static_cast<ZuvoMime::Content *>(index.internalPointer());
    if (!index.isValid() || !content) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return d->descriptionForContent(content);
        case 1:
            return d->typeForContent(content);
        case 2:
            return d->sizeOfContent(content);
        }
        return {};
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(d->iconForContent(content)) : QVariant();
    case ContentIndexRole:
        return QVariant::fromValue(d->root->indexForContent(content));
    case ContentRole:
        return QVariant::fromValue(content);
    case MimeTypeRole:
        return d->mimeTypeForContent(content);
    case MainBodyPartRole: {
        // Only a Message has a main body part; under any other root the cast gives null and the
        // answer is false.
        auto message = dynamic_cast<ZuvoMime::Message *>(d->root);
        return message && message->mainBodyPart() == content;
    }
    case MainBodyPartOfTypeRole: {
        auto message = dynamic_cast<ZuvoMime::Message *>(d->root);
        auto ct = content->contentType(false);
        // Compares with the main body of the part's own type, so in a message with both plain and
        // HTML text one part of each type can be true. A part without a content type gives false.
        return message && ct && message->mainBodyPart(ct->mimeType()) == content;
    }
    }
    return {};
}

QVariant MimeTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return zuvoi18n("Description");
        case 1:
            return zuvoi18n("Type");
        case 2:
            return zuvoi18n("Size");
        }
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

QStringList MimeTreeModel::mimeTypes() const
{
    // Matches the URL list that mimeData() fills; the base class would announce its own internal
    // format.
    return { QStringLiteral("text/uri-list") };
}

QMimeData *MimeTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // The drag list is filled per part, and a part that fails is skipped while the others still go
    // along. The result is never null, but its URL list may be empty.
    QList<QUrl> urls;
    for (const QModelIndex &index : indexes) {
        auto content = static_cast<ZuvoMime::Content *>(index.internalPointer());
        // A selected row brings one index per column; taking column 0 alone writes each part once.
        if (index.column() != 0 || !content) {
            continue;
        }
        const QByteArray data = content->decodedBody();
        if (data.isEmpty()) {
            continue;
        }
        // The directory is private (0700) and the file readable by the user only: a dragged
        // part may be decrypted data.
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) {
            qCWarning(VISTREL_LOG) << "Cannot write attachment:" << dir->errorString();
            continue;
        }
        QString fileName = d->descriptionForContent(content);
        // Keeps what follows the last slash, so the file lands directly in the new directory:
        // "a/b.txt" becomes "b.txt". Without a slash lastIndexOf() gives -1 and the whole name
        // stays; a name ending in a slash becomes empty and gets the fallback below.
        fileName = fileName.mid(fileName.lastIndexOf(u'/') + 1);
        if (fileName.isEmpty()) {
            fileName = QStringLiteral("attachment");
        }
        const QString path = dir->path() + u'/' + fileName;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            qCWarning(VISTREL_LOG) << "Cannot write attachment:" << file.errorString();
            continue;
        }
        if (file.write(data) != data.size()) {
            qCWarning(VISTREL_LOG) << "Failed to write all data to file!";
            continue;
        }
        file.close();
        const QUrl url = QUrl::fromLocalFile(path);
        qCDebug(VISTREL_LOG) << " temporary file " << url;
        urls.append(url);
        // Kept only after success. On the earlier exits the local pointer still owns the directory
        // and removes it along with a partly written file.
        d->tempDirs.push_back(std::move(dir));
    }
    auto mimeData = new QMimeData;
    mimeData->setUrls(urls);
    return mimeData;
}

Qt::ItemFlags MimeTreeModel::flags(const QModelIndex &index) const
{
    // The invisible root only takes drops, as item views expect.
    if (!index.isValid()) {
        return QAbstractItemModel::flags(index);
    }
    // Parts with empty bodies can be dragged too, but mimeData() adds no URL for them.
    return QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled;
}
}
