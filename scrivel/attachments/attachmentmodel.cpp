#include "attachmentmodel.h"

#include "scrivel/assembly/scrivel_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/global.h"
#include "zuvomime/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <map>
#include <vector>

using namespace Scrivel;

namespace
{
// Names of forwarded parts come from their sender: only the last component survives, and
// separators or names that walk up cannot leave the drag's own folder.
QString safeFileName(const QString &name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')
            || c.category() == QChar::Other_Control) {
            cleaned += QLatin1Char('_');
        } else {
            cleaned += c;
        }
    }
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty() || cleaned == QLatin1String(".") || cleaned == QLatin1String("..")) {
        return {};
    }
    return cleaned;
}
}

class AttachmentModel::AttachmentModelPrivate
{
public:
    explicit AttachmentModelPrivate(AttachmentModel *qq)
        : q(qq)
    { }

    int rowOf(const Medulo::AttachmentPart::Ptr &part) const
    {
        for (int i = 0; i < parts.size(); ++i) {
            if (parts.at(i).data() == part.data()) {
                return i;
            }
        }
        return -1;
    }

    QList<Medulo::AttachmentPart::Ptr> parts;
    // Temporary folders of dragged parts, per part, so that they go with the part.
    mutable std::map<const Medulo::AttachmentPart *, std::vector<std::unique_ptr<QTemporaryDir>>>
        tempDirs;
    AttachmentModel *const q;
    bool modified = false;
    bool encryptEnabled = false;
    bool signEnabled = false;
    bool encryptSelected = false;
    bool signSelected = false;
    bool autoDisplayEnabled = false;
};

AttachmentModel::AttachmentModel(QObject *parent)
    : QAbstractItemModel(parent)
    , d(std::make_unique<AttachmentModelPrivate>(this))
{
    qRegisterMetaType<Medulo::AttachmentPart::Ptr>();
    qRegisterMetaType<Olvenda::Item::List>();
}

AttachmentModel::~AttachmentModel() = default;

void AttachmentModel::addAttachment(const Medulo::AttachmentPart::Ptr &part)
{
    if (!part->url().isEmpty()) {
        for (const auto &p : std::as_const(d->parts)) {
            if (p->url() == part->url()) {
                return;
            }
        }
    }
    const int row = d->parts.size();
    beginInsertRows(QModelIndex(), row, row);
    d->parts.append(part);
    endInsertRows();
}

bool AttachmentModel::updateAttachment(const Medulo::AttachmentPart::Ptr &part)
{
    const int row = d->rowOf(part);
    if (row < 0) {
        qCWarning(SCRIVEL_LOG) << "Tried to update non-existent part.";
        return false;
    }
    Q_EMIT dataChanged(index(row, 0), index(row, LastColumn - 1));
    return true;
}

bool AttachmentModel::replaceAttachment(
    const Medulo::AttachmentPart::Ptr &oldPart, const Medulo::AttachmentPart::Ptr &newPart)
{
    const int row = d->rowOf(oldPart);
    if (row < 0) {
        qCWarning(SCRIVEL_LOG) << "Tried to replace non-existent part.";
        return false;
    }
    d->parts[row] = newPart;
    if (oldPart.data() != newPart.data()) {
        d->tempDirs.erase(oldPart.data());
    }
    Q_EMIT dataChanged(index(row, 0), index(row, LastColumn - 1));
    return true;
}

bool AttachmentModel::removeAttachment(const Medulo::AttachmentPart::Ptr &part)
{
    const int row = d->rowOf(part);
    if (row < 0) {
        qCWarning(SCRIVEL_LOG) << "Attachment not found.";
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    d->parts.removeAt(row);
    endRemoveRows();
    d->tempDirs.erase(part.data());
    Q_EMIT attachmentRemoved(part);
    return true;
}

QList<Medulo::AttachmentPart::Ptr> AttachmentModel::attachments() const
{
    return d->parts;
}

bool AttachmentModel::isModified() const
{
    return d->modified;
}

void AttachmentModel::setModified(bool modified)
{
    d->modified = modified;
}

bool AttachmentModel::isEncryptEnabled() const
{
    return d->encryptEnabled;
}

void AttachmentModel::setEncryptEnabled(bool enabled)
{
    d->encryptEnabled = enabled;
    Q_EMIT encryptEnabled(enabled);
}

bool AttachmentModel::isSignEnabled() const
{
    return d->signEnabled;
}

void AttachmentModel::setSignEnabled(bool enabled)
{
    d->signEnabled = enabled;
    Q_EMIT signEnabled(enabled);
}

bool AttachmentModel::isEncryptSelected() const
{
    return d->encryptSelected;
}

void AttachmentModel::setEncryptSelected(bool selected)
{
    d->encryptSelected = selected;
    for (const auto &part : std::as_const(d->parts)) {
        part->setEncrypted(selected);
    }
    Q_EMIT dataChanged(index(0, EncryptColumn), index(rowCount() - 1, EncryptColumn));
}

bool AttachmentModel::isSignSelected() const
{
    return d->signSelected;
}

void AttachmentModel::setSignSelected(bool selected)
{
    d->signSelected = selected;
    for (const auto &part : std::as_const(d->parts)) {
        part->setSigned(selected);
    }
    Q_EMIT dataChanged(index(0, SignColumn), index(rowCount() - 1, SignColumn));
}

bool AttachmentModel::isAutoDisplayEnabled() const
{
    return d->autoDisplayEnabled;
}

void AttachmentModel::setAutoDisplayEnabled(bool enabled)
{
    d->autoDisplayEnabled = enabled;
    Q_EMIT autoDisplayEnabled(enabled);
}

QModelIndex AttachmentModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent) || parent.isValid()) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex AttachmentModel::parent(const QModelIndex &) const
{
    return {};
}

int AttachmentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(d->parts.size());
}

int AttachmentModel::columnCount(const QModelIndex &) const
{
    return LastColumn;
}

QVariant AttachmentModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= d->parts.size()) {
        return {};
    }
    const Medulo::AttachmentPart::Ptr part = d->parts.at(index.row());
    const auto nameOrFile
        = [&part] { return part->name().isEmpty() ? part->fileName() : part->name(); };
    const auto size = [&part] { return ZuvoIO::convertSize(part->size()); };
    const auto encoding = [&part] { return ZuvoMime::nameForEncoding(part->encoding()); };
    const auto checked = [](bool on) { return QVariant(int(on ? Qt::Checked : Qt::Unchecked)); };

    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return nameOrFile();
        case SizeColumn:
            return size();
        case EncodingColumn:
            return encoding();
        case MimeTypeColumn:
            return part->mimeType();
        default:
            return {};
        }
    case Qt::ToolTipRole:
        return zuvoi18nc("@info:tooltip", "Name: %1<br>Size: %2<br>Encoding: %3<br>MimeType=%4",
            nameOrFile(), size(), encoding(), QString::fromLatin1(part->mimeType()));
    case Qt::CheckStateRole:
        switch (index.column()) {
        case CompressColumn:
            return checked(part->isCompressed());
        case EncryptColumn:
            return checked(part->isEncrypted());
        case SignColumn:
            return checked(part->isSigned());
        case AutoDisplayColumn:
            return checked(part->isInline());
        default:
            return {};
        }
    case AttachmentPartRole:
        if (index.column() == NameColumn) {
            return QVariant::fromValue(part);
        }
        qCWarning(SCRIVEL_LOG) << "AttachmentPartRole and column != 0.";
        return {};
    case FileNameRole:
        return part->fileName().isEmpty() ? part->name() : part->fileName();
    case SizeRole:
        return size();
    case EncodingRole:
        return encoding();
    case MimeTypeRole:
        return part->mimeType();
    case CompressRole:
        return part->isCompressed();
    case EncryptRole:
        return part->isEncrypted();
    case SignRole:
        return part->isSigned();
    case AutoDisplayRole:
        return part->isInline();
    default:
        return {};
    }
}

bool AttachmentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.row() < 0 || index.row() >= d->parts.size()) {
        return false;
    }
    const Medulo::AttachmentPart::Ptr part = d->parts.at(index.row());
    if (role == Qt::CheckStateRole) {
        const bool on = value.toBool();
        switch (index.column()) {
        case CompressColumn:
            if (on != part->isCompressed()) {
                // The controller compresses a copy and puts it in place.
                Q_EMIT attachmentCompressRequested(part, on);
                return true;
            }
            break;
        case EncryptColumn:
            part->setEncrypted(on);
            break;
        case SignColumn:
            part->setSigned(on);
            break;
        case AutoDisplayColumn:
            part->setInline(on);
            break;
        default:
            break;
        }
        Q_EMIT dataChanged(index, index);
        return true;
    }
    if (role == Qt::EditRole && index.column() == NameColumn) {
        const QString name = value.toString();
        if (name.isEmpty()) {
            return false;
        }
        part->setName(name);
        Q_EMIT dataChanged(index, index);
        return true;
    }
    return false;
}

QVariant AttachmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case NameColumn:
        return zuvoi18nc("@title column attachment name.", "Name");
    case SizeColumn:
        return zuvoi18nc("@title column attachment size.", "Size");
    case EncodingColumn:
        return zuvoi18nc("@title column attachment encoding.", "Encoding");
    case MimeTypeColumn:
        return zuvoi18nc("@title column attachment type.", "Type");
    case CompressColumn:
        return zuvoi18nc("@title column attachment compression checkbox.", "Compress");
    case EncryptColumn:
        return zuvoi18nc("@title column attachment encryption checkbox.", "Encrypt");
    case SignColumn:
        return zuvoi18nc("@title column attachment signed checkbox.", "Sign");
    case AutoDisplayColumn:
        return zuvoi18nc("@title column attachment inlined checkbox.", "Suggest Automatic Display");
    default:
        qCWarning(SCRIVEL_LOG) << "Bad column" << section;
        return {};
    }
}

QStringList AttachmentModel::mimeTypes() const
{
    return { QStringLiteral("text/uri-list") };
}

QMimeData *AttachmentModel::mimeData(const QModelIndexList &indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex &index : indexes) {
        if (index.column() != 0) {
            qCWarning(SCRIVEL_LOG) << "column != 0. Possibly duplicate rows passed to mimeData().";
            continue;
        }
        if (index.row() < 0 || index.row() >= d->parts.size()) {
            continue;
        }
        const Medulo::AttachmentPart::Ptr part = d->parts.at(index.row());
        QString fileName = safeFileName(part->fileName());
        if (fileName.isEmpty()) {
            fileName = safeFileName(part->name());
        }
        if (fileName.isEmpty()) {
            fileName = zuvoi18n("unnamed attachment");
        }
        // QTemporaryDir makes its folder readable by the owner only.
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) {
            qCWarning(SCRIVEL_LOG) << "Cannot write attachment:" << dir->errorString();
            continue;
        }
        const QString dirPath = dir->path();
        d->tempDirs[part.data()].push_back(std::move(dir));
        const QString path = dirPath + QLatin1Char('/') + fileName;
        if (QFileInfo(path).absolutePath() != QDir(dirPath).absolutePath()) {
            qCWarning(SCRIVEL_LOG) << "Cannot write attachment:"
                                   << "name leaves the temporary folder";
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qCWarning(SCRIVEL_LOG) << "Cannot write attachment:" << file.errorString();
            continue;
        }
        const QByteArray data = part->data();
        if (file.write(data) < data.size()) {
            qCWarning(SCRIVEL_LOG) << "Failed to write all data to file!";
            continue;
        }
        file.setPermissions(file.permissions() | QFile::ReadOwner | QFile::WriteOwner);
        file.close();
        const QUrl url = QUrl::fromLocalFile(path);
        qCDebug(SCRIVEL_LOG) << " temporary file " << url;
        urls.append(url);
    }
    auto *mimeData = new QMimeData;
    mimeData->setUrls(urls);
    return mimeData;
}

bool AttachmentModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &)
{
    qCDebug(SCRIVEL_LOG) << "data has formats" << data->formats() << "urls" << data->urls()
                         << "action" << int(action);
    if (action == Qt::IgnoreAction) {
        return true;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty()) {
        return false;
    }
    Olvenda::Item::List items;
    for (const QUrl &url : urls) {
        const Olvenda::Item item = Olvenda::Item::fromUrl(url);
        if (item.isValid()) {
            items.append(item);
        }
    }
    if (!items.isEmpty()) {
        Q_EMIT attachItemsRequester(items);
    } else {
        Q_EMIT attachUrlsRequested(urls);
    }
    return true;
}

Qt::DropActions AttachmentModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::ItemFlags AttachmentModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = QAbstractItemModel::flags(index);
    if (!index.isValid()) {
        return base | Qt::ItemIsDropEnabled;
    }
    Qt::ItemFlags added = Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == NameColumn) {
        added |= Qt::ItemIsEditable;
    } else if (index.column() >= CompressColumn && index.column() < LastColumn) {
        added |= Qt::ItemIsUserCheckable;
    }
    return base | added;
}
