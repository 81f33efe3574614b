/*
 * Keeps what is learnt about a message's nodes: processing marks, encryption and signature states,
 * codecs, mementos, extra contents such as decrypted trees, and temporary files. Node states are
 * keyed by address, so they must be forgotten before the node is destroyed, whereas mementos and
 * files are keyed by the persistent index, a text that contentFromIndex can resolve again. Extra
 * contents are owned here and stay outside the message's own tree; a table of owners leads from
 * them back to it. Files go into per-node folders inside one private message folder, which a
 * holder object removes later.
 */
#include "nodehelper.h"
#include "nodehelper_p.h"

#include "arborel_debug.h"
#include "attachmenttemporaryfilesdirs.h"
#include "bodypartmemento.h"
#include "decodedbody_p.h"
#include "messagepart.h"
#include "partmetadata.h"
#include "util.h"

#include "zuvocharsets/zuvocharsets.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>

#include <map>
#include <vector>

using namespace Arborel;

namespace
{
QString nodeName(const ZuvoMime::Content *node)
{
    return node ? node->index().toString() : QStringLiteral("(null)");
}

// Folds one more state into a running result, going by the letters that are the enums' values. F
// and N in either order give P, equal letters stay as they are, and F after P stays P, because F
// survives only while everything before it was F. A state with some other letter leaves the result
// alone.
template <typename State> State combine(State result, State s)
{
    switch (static_cast<char>(s)) {
    case 'F':
        return static_cast<char>(result) == 'F' ? s : static_cast<State>('P');
    case 'P':
        return s;
    case 'N':
        if (static_cast<char>(result) == 'F' || static_cast<char>(result) == 'P') {
            return static_cast<State>('P');
        }
        return s;
    default:
        return result;
    }
}

// No name from a message may lead out of the directory made for it, or fail on something the file
// system refuses.
QString safeFileName(const QString &fileName)
{
    // Without a slash lastIndexOf gives -1, and the added 1 keeps the whole name. "docs/a.txt"
    // becomes "a.txt", and "docs/" becomes empty and gets its name at the end.
    QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    name.replace(QChar(0), QLatin1Char('_'));
    // A direction control would show the file under another name and extension than it has.
    std::replace_if(name.begin(), name.end(), Util::isBidiControl, QLatin1Char('_'));
    // Both names stand for directories, so no file can be created under them.
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        name.clear();
    }
    constexpr int maximumNameBytes = 255;
    // The limit counts encoded bytes, not characters: a name of 200 two-byte letters takes 400
    // bytes in UTF-8 and has to be shortened.
    if (name.toLocal8Bit().size() > maximumNameBytes) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // A short extension survives the cut, since programs choose how to open a file by it. A
        // leading dot starts no extension, and a tail of more than 16 characters, dot included, is
        // cut with the rest. For 300 letters followed by ".pdf" the stem shrinks to 251 letters,
        // which makes 255 bytes in all.
        const QString suffix = (dot > 0 && name.size() - dot <= 16) ? name.mid(dot) : QString();
        QString stem = name.left(name.size() - suffix.size());
        while (!stem.isEmpty() && (stem + suffix).toLocal8Bit().size() > maximumNameBytes) {
            stem.chop(1);
        }
        name = stem + suffix;
    }
    if (name.isEmpty()) {
        name = QStringLiteral("unnamed");
    }
    return name;
}

// Writes a new file in a directory made for it and leaves it readable by its owner only.
bool writeReadOnlyFile(const QString &path, const QByteArray &data)
{
    // The directory is new and private, so the file cannot exist yet; refusing an existing name
    // keeps a planted link from redirecting the write.
    // Made read-only for its owner as it is created: the open handle still writes it, and no
    // second step can fail to take the other rights away.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner)) {
        qCWarning(ARBOREL_LOG) << "Failed to write note to file:" << file.errorString();
        return false;
    }
    // A short write would leave a truncated attachment behind a valid link.
    if (file.write(data) != data.size() || !file.flush()) {
        qCWarning(ARBOREL_LOG) << "Failed to write note to file:" << file.errorString();
        // The callers register a file with the holder only after success, so a partial one has to
        // be removed here.
        file.close();
        file.remove();
        return false;
    }
    return true;
}
}

// Drops the entries stored under this node's address. A later node may be allocated at the same
// address and would otherwise inherit them. Mementos are not touched, as they are keyed by
// persistent index, and extra contents are removed by deleteExtraContents.
void NodeHelperPrivate::forgetNodeState(const ZuvoMime::Content *node)
{
    mProcessedNodes.remove(node);
    mEncryptionStates.remove(node);
    mSignatureStates.remove(node);
    mPartMetaDatas.remove(node);
    mDisplayEmbeddedNodes.remove(node);
    mDisplayHiddenNodes.remove(node);
    mOverrideCodecs.remove(node);
    mHeaderOverwrite.remove(node);
    mChildPositions.remove(node);
}

// Climbs from the node to the root of its tree and pushes the one-based position at each level, so
// the third child of the second child gives "2.3". The root itself gives an empty index.
ZuvoMime::ContentIndex NodeHelperPrivate::contentIndex(const ZuvoMime::Content *node) const
{
    // A short list is searched faster than a table is kept; an encapsulated message's node gives
    // a new one-entry list on every call.
    constexpr qsizetype shortList = 16;
    ZuvoMime::ContentIndex index;
    const ZuvoMime::Content *current = node;
    while (const ZuvoMime::Content *parent = current->parent()) {
        const QList<ZuvoMime::Content *> children = parent->contents();
        qsizetype position = -1;
        if (children.size() <= shortList) {
            position = children.indexOf(const_cast<ZuvoMime::Content *>(current));
        } else {
            ChildPositions &cached = mChildPositions[parent];
            // The cached copy shares its storage with the parent's list and so keeps that storage
            // from being freed and reused. The same pointer and size therefore mean the same
            // children, while a changed list has storage of its own and causes the table to be
            // rebuilt.
            if (cached.children.constData() != children.constData()
                || cached.children.size() != children.size()) {
                cached.children = children;
                cached.positions.clear();
                cached.positions.reserve(children.size());
                // Backwards, so of two equal entries the first stays, as a search finds it.
                for (qsizetype i = children.size() - 1; i >= 0; --i) {
                    cached.positions.insert(children.at(i), i);
                }
            }
            position = cached.positions.value(current, -1);
        }
        if (position < 0) {
            return ZuvoMime::ContentIndex(); // a node that names a parent which does not hold it
        }
        index.push(static_cast<unsigned int>(position + 1));
        current = parent;
    }
    return index;
}

// Forgets a tree that is about to be destroyed and deletes the extra contents hanging on its
// nodes. It works in turn with deleteExtraContents, so a decrypted part inside another decrypted
// part is reached too. The tree must still be alive, since its children are read here.
void NodeHelperPrivate::forgetSubtree(const ZuvoMime::Content *node)
{
    forgetNodeState(node);
    deleteExtraContents(node, false);
    const auto children = node->contents();
    for (const ZuvoMime::Content *child : children) {
        forgetSubtree(child);
    }
}

// Destroys a node's extra contents together with what is recorded about the nodes in them.
// keepEntry leaves an empty list behind, so readers of the map have to test for an empty list as
// well as for a missing entry.
void NodeHelperPrivate::deleteExtraContents(const ZuvoMime::Content *node, bool keepEntry)
{
    auto it = mExtraContents.find(node);
    if (it == mExtraContents.end()) {
        return;
    }
    // The list leaves the map first, because forgetSubtree below comes back to this method for
    // nested extra contents and changes the map. The trees die when this local list goes out of
    // scope, after their addresses have been forgotten.
    std::vector<std::unique_ptr<ZuvoMime::Content>> contents = std::move(it->second);
    if (keepEntry) {
        it->second.clear();
    } else {
        mExtraContents.erase(it);
    }
    for (auto &content : contents) {
        mExtraContentOwners.remove(content.get());
        forgetSubtree(content.get());
    }
}

AttachmentTemporaryFilesDirs *NodeHelperPrivate::currentHolder()
{
    if (!mAttachmentFilesDir) {
        // None written yet, or the holder was deleted elsewhere or force-cleaned: start a fresh
        // one, so files written from now on are still removed.
        mAttachmentFilesDir = new AttachmentTemporaryFilesDirs();
        // The list remembers each holder made, so that the destructor can also clean up those that
        // were replaced.
        mListAttachmentTemporaryDirs.append(mAttachmentFilesDir);
        resetTempFileIndex();
    }
    return mAttachmentFilesDir;
}

// Paths and promises belong to one holder and must not outlive it. The folder name is emptied
// along with the pointer, so messageDir makes a new folder even if the next holder happens to get
// the old one's address.
void NodeHelperPrivate::resetTempFileIndex()
{
    mTempFileByIndex.clear();
    mPromisedTempFiles.clear();
    mMessageDirHolder = nullptr;
    mMessageDir.clear();
}

// Returns the folder that the current holder's per-node folders go into, made on first use and
// again after a change of holder. The result is empty when it cannot be created.
QString NodeHelperPrivate::messageDir()
{
    AttachmentTemporaryFilesDirs *holder = currentHolder();
    // A folder taken away under us (a cleaner of the temporary directory) is made again: the
    // caller forgets it when a folder inside it cannot be made.
    if (mMessageDirHolder == holder && !mMessageDir.isEmpty()) {
        return mMessageDir;
    }
    // Created in one step with a unique name and owner-only access, so no other user can take
    // the name or look inside.
    QTemporaryDir dir(QDir::tempPath() + QLatin1String("/pelorin_vistrel_XXXXXX"));
    if (!dir.isValid()) {
        qCWarning(ARBOREL_LOG) << "Cannot create temporary directory:" << dir.errorString();
        return QString();
    }
    // Otherwise the folder would be deleted as soon as dir goes out of scope; removing it is left
    // to the holder.
    dir.setAutoRemove(false);
    mMessageDir = dir.path();
    mMessageDirHolder = holder;
    // Registered before the folders inside it, which the holder removes first.
    holder->addTempDir(mMessageDir);
    return mMessageDir;
}

// Reads the persistent index back from a folder name made by createTempDir:
// "/tmp/m/7.index.2.1/a.txt" gives "2.1". An empty result has two meanings, either no such folder
// or the message's root, whose folder name ends in ".index.".
QString NodeHelperPrivate::indexFromTempPath(const QString &path)
{
    const qsizetype right = path.lastIndexOf(QLatin1Char('/'));
    if (right < 0) {
        return QString();
    }
    const qsizetype found = path.lastIndexOf(QLatin1String(".index."), right);
    if (found < 0) {
        return QString();
    }
    // 7 is the length of ".index.".
    const qsizetype left = found + 7;
    if (left > right) {
        return QString();
    }
    return path.mid(left, right - left);
}

// Combines the state of a node with those of its following siblings. A node whose own state is N
// takes that of its children, and if that is N as well, that of its first extra content. The
// recursion starts at the first child only, since it walks on over the siblings by itself. A null
// node, or one its parent does not list, gives the blank state.
template <typename State>
State NodeHelperPrivate::overallState(
    ZuvoMime::Content *node, const QHash<const ZuvoMime::Content *, State> &states) const
{
    State result = static_cast<State>(' ');
    if (!node) {
        return result;
    }
    QList<ZuvoMime::Content *> list;
    if (ZuvoMime::Content *parent = node->parent()) {
        list = parent->contents();
    }
    // A root, such as that of a decrypted tree, has no parent to list it and is looked at alone.
    if (list.isEmpty()) {
        list = { node };
    }
    const qsizetype position = list.indexOf(node);
    if (position < 0) {
        return result;
    }
    for (qsizetype i = position; i < list.size(); ++i) {
        ZuvoMime::Content *item = list.at(i);
        State s = states.value(item, static_cast<State>('N'));
        if (static_cast<char>(s) == 'N') {
            const auto children = item->contents();
            if (!children.isEmpty()) {
                s = overallState(children.first(), states);
            }
        }
        if (static_cast<char>(s) == 'N') {
            const auto it = mExtraContents.find(item);
            if (it != mExtraContents.end() && !it->second.empty()) {
                s = overallState(it->second.front().get(), states);
            }
        }
        // The walk starts at the node itself, so this sets the result in the first round, and
        // combining it with itself changes nothing. Combining with the initial blank instead would
        // turn a lone F into P.
        if (item == node) {
            result = s;
        }
        result = combine(result, s);
    }
    return result;
}

// The holder of temporary files is made when the first file or folder is written: most messages
// write none.
NodeHelper::NodeHelper()
    : d(std::make_unique<NodeHelperPrivate>(this))
{ }

// The list also holds holders that removeTempFiles has replaced. Its entries turn null when a
// holder is deleted elsewhere, as forceCleanTempFiles does, so no holder is deleted twice.
NodeHelper::~NodeHelper()
{
    for (const auto &holder : std::as_const(d->mListAttachmentTemporaryDirs)) {
        if (holder) {
            holder->forceCleanTempFiles();
            delete holder.data();
        }
    }
    d->mListAttachmentTemporaryDirs.clear();
    clear();
}

// Deletes mementos and extra contents along with the node states, so pointers obtained from
// bodyPartMemento or extraContents are dangling afterwards. Temporary files are left alone.
void NodeHelper::clear()
{
    d->mProcessedNodes.clear();
    d->mEncryptionStates.clear();
    d->mSignatureStates.clear();
    d->mOverrideCodecs.clear();
    // The map is moved out before anything is deleted, so code run by detach() or a destructor
    // cannot find a deleted memento through this helper.
    const auto mementoMap = std::exchange(d->mBodyPartMementoMap, {});
    for (const auto &mementos : mementoMap) {
        for (Interface::BodyPartMemento *memento : mementos) {
            memento->detach();
            delete memento;
        }
    }
    // With the member map already empty, forgetSubtree finds no nested contents to delete; those
    // are entries of extraContents themselves and get their own turn. The trees are destroyed
    // together after the loop, because the walk has to read trees that are still alive.
    auto extraContents = std::exchange(d->mExtraContents, {});
    d->mExtraContentOwners.clear();
    for (auto &entry : extraContents) {
        for (auto &content : entry.second) {
            d->forgetSubtree(content.get());
        }
    }
    extraContents.clear();
    d->mDisplayEmbeddedNodes.clear();
    d->mDisplayHiddenNodes.clear();
    d->mChildPositions.clear();
}

// Raises a count, but nodeProcessed only asks whether an entry exists, so marking a node twice
// makes no difference there. Null is ignored, which lets the multipart/alternative formatter pass
// an alternative that the message lacks.
void NodeHelper::setNodeProcessed(const ZuvoMime::Content *node, bool recursive)
{
    if (!node) {
        return;
    }
    ++d->mProcessedNodes[node];
    if (const auto ct = node->contentType(false)) {
        qCDebug(ARBOREL_LOG) << "Node processed: " << nodeName(node) << ct->as7BitString(false);
    }
    if (recursive) {
        const auto children = node->contents();
        for (const ZuvoMime::Content *child : children) {
            setNodeProcessed(child, true);
        }
    }
}

// Removes the mark however often it was set. The node's extra contents go as well, so pointers
// into a decrypted tree and persistent indexes that lead through it stop being valid. Mementos
// stay and can be picked up by the next parse.
void NodeHelper::setNodeUnprocessed(const ZuvoMime::Content *node, bool recursive)
{
    if (!node) {
        return;
    }
    d->mProcessedNodes.remove(node);
    if (d->mExtraContents.count(node)) {
        qCDebug(ARBOREL_LOG) << "mExtraContents deleted for" << nodeName(node);
        d->deleteExtraContents(node, false);
    }
    qCDebug(ARBOREL_LOG) << "Node UNprocessed: " << nodeName(node);
    if (recursive) {
        const auto children = node->contents();
        for (const ZuvoMime::Content *child : children) {
            setNodeUnprocessed(child, true);
        }
    }
}

// A null node counts as processed, since there is nothing left to do for it.
bool NodeHelper::nodeProcessed(const ZuvoMime::Content *node) const
{
    if (!node) {
        return true;
    }
    return d->mProcessedNodes.contains(node);
}

void NodeHelper::setEncryptionState(const ZuvoMime::Content *node, PelorinMsgEncryptionState state)
{
    d->mEncryptionStates[node] = state;
}

void NodeHelper::setSignatureState(const ZuvoMime::Content *node, PelorinMsgSignatureState state)
{
    d->mSignatureStates[node] = state;
}

// Looks at this node alone; without an entry it counts as not encrypted. For children, siblings
// and extra contents use overallEncryptionState.
PelorinMsgEncryptionState NodeHelper::encryptionState(const ZuvoMime::Content *node) const
{
    return d->mEncryptionStates.value(node, PelorinMsgNotEncrypted);
}

PelorinMsgSignatureState NodeHelper::signatureState(const ZuvoMime::Content *node) const
{
    return d->mSignatureStates.value(node, PelorinMsgNotSigned);
}

// The answer covers the siblings after the node as well as what is inside it. For a root, which
// has no siblings, it is the state of the whole tree.
PelorinMsgEncryptionState NodeHelper::overallEncryptionState(ZuvoMime::Content *node) const
{
    const PelorinMsgEncryptionState result = d->overallState(node, d->mEncryptionStates);
    qCDebug(ARBOREL_LOG) << "\n\n  PelorinMsgEncryptionState:" << static_cast<int>(result);
    return result;
}

PelorinMsgSignatureState NodeHelper::overallSignatureState(ZuvoMime::Content *node) const
{
    const PelorinMsgSignatureState result = d->overallState(node, d->mSignatureStates);
    qCDebug(ARBOREL_LOG) << "\n\n  PelorinMsgSignatureState:" << static_cast<int>(result);
    return result;
}

// Returns a copy, so changes to it take effect only through setPartMetaData. A node without an
// entry gives default metadata.
PartMetaData NodeHelper::partMetaData(const ZuvoMime::Content *node)
{
    return d->mPartMetaDatas.value(node);
}

void NodeHelper::setPartMetaData(const ZuvoMime::Content *node, const PartMetaData &metaData)
{
    d->mPartMetaDatas.insert(node, metaData);
}

void NodeHelper::setNodeDisplayedEmbedded(const ZuvoMime::Content *node, bool displayedEmbedded)
{
    qCDebug(ARBOREL_LOG) << "SET NODE: " << nodeName(node) << displayedEmbedded;
    if (displayedEmbedded) {
        d->mDisplayEmbeddedNodes.insert(node);
    } else {
        d->mDisplayEmbeddedNodes.remove(node);
    }
}

bool NodeHelper::isNodeDisplayedEmbedded(const ZuvoMime::Content *node) const
{
    const bool embedded = d->mDisplayEmbeddedNodes.contains(node);
    qCDebug(ARBOREL_LOG) << "IS NODE: " << embedded;
    return embedded;
}

void NodeHelper::setNodeDisplayedHidden(const ZuvoMime::Content *node, bool displayedHidden)
{
    if (displayedHidden) {
        d->mDisplayHiddenNodes.insert(node);
    } else {
        d->mDisplayHiddenNodes.remove(node);
    }
}

bool NodeHelper::isNodeDisplayedHidden(const ZuvoMime::Content *node) const
{
    return d->mDisplayHiddenNodes.contains(node);
}

// Storing an empty codec works like having none: codecName then goes back to the declared charset.
void NodeHelper::setOverrideCodec(const ZuvoMime::Content *node, const QByteArray &codec)
{
    if (!node) {
        return;
    }
    d->mOverrideCodecs[node] = codec;
}

// Chooses the codec for decoding the node's text: the override first, then the declared charset,
// and UTF-8 where the declaration is missing or cannot be used.
QByteArray NodeHelper::codecName(const ZuvoMime::Content *node) const
{
    if (!node) {
        return QByteArrayLiteral("utf-8");
    }
    const auto ct = node->contentType(false);
    if (!ct) {
        return QByteArrayLiteral("utf-8");
    }
    const QByteArray overrideCodec = d->mOverrideCodecs.value(node);
    if (!overrideCodec.isEmpty()) {
        return overrideCodec;
    }
    const QByteArray charset = ct->charset();
    // ASCII is a subset of UTF-8, so real ASCII text reads the same, and text wrongly declared as
    // ASCII may still decode.
    if (charset.compare("us-ascii", Qt::CaseInsensitive) == 0) {
        return QByteArrayLiteral("utf-8");
    }
    // The charset comes from the message and can be any string, so it is returned only if Qt has a
    // decoder for it.
    if (!QStringDecoder(charset.constData()).isValid()) {
        return QByteArrayLiteral("utf-8");
    }
    return charset;
}

// Gives the charset as declared, without the override and the decoder check that codecName
// applies.
QByteArray NodeHelper::charset(const ZuvoMime::Content *node)
{
    if (const auto ct = node ? node->contentType(false) : nullptr) {
        return ct->charset();
    }
    return QByteArrayLiteral("utf-8");
}

QString NodeHelper::encodingForName(const QString &descriptiveName)
{
    return fixEncoding(ZuvoCharsets::charsets()->encodingForName(descriptiveName));
}

// "iso 8859-1" becomes "ISO-8859-1". A name without "ISO " comes back in its own case, so "utf-8"
// stays "utf-8"; the upper-case copy serves only the test and the replacement.
QString NodeHelper::fixEncoding(const QString &encoding)
{
    QString returnEncoding = encoding.toUpper();
    if (returnEncoding.contains(QLatin1String("ISO "))) {
        returnEncoding.replace(QLatin1String("ISO "), QLatin1String("ISO-"));
        return returnEncoding;
    }
    return encoding;
}

QStringList NodeHelper::supportedEncodings()
{
    ZuvoCharsets *charsets = ZuvoCharsets::charsets();
    const QStringList encodingNames = charsets->availableEncodingNames();
    QStringList encodings;
    QSet<QString> seen;
    for (const QString &name : encodingNames) {
        const QByteArray latin1 = name.toLatin1();
        QStringDecoder decoder(latin1.constData());
        // Aliases of one codec share the decoder's name, so only the first alias gets an entry. A
        // name that Qt has no decoder for is its own key and is still listed.
        const QString key
            = decoder.isValid() ? QString::fromLatin1(decoder.name()).toLower() : name;
        if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        encodings.append(charsets->descriptionForEncoding(name));
    }
    encodings.sort();
    return encodings;
}

// Looks up by persistent index instead of address, so a memento is found again after the extra
// contents were dropped and rebuilt at the same positions. The case of the name does not matter.
Interface::BodyPartMemento *NodeHelper::bodyPartMemento(
    const ZuvoMime::Content *node, const QByteArray &name) const
{
    const auto it = d->mBodyPartMementoMap.constFind(persistentIndex(node));
    if (it == d->mBodyPartMementoMap.constEnd()) {
        return nullptr;
    }
    return it->value(name.toLower(), nullptr);
}

// Takes ownership of the memento; null removes the stored one. The map is changed before the old
// memento is deleted, so it does not hold a pointer to a deleted object.
void NodeHelper::setBodyPartMemento(
    const ZuvoMime::Content *node, const QByteArray &name, Interface::BodyPartMemento *memento)
{
    const QString index = persistentIndex(node);
    const QByteArray key = name.toLower();
    auto &mementos = d->mBodyPartMementoMap[index];
    const auto it = mementos.find(key);
    if (it != mementos.end()) {
        Interface::BodyPartMemento *old = it.value();
        // Storing the same memento again has to stop here, or the delete below would destroy the
        // one being kept.
        if (old == memento) {
            return;
        }
        if (memento) {
            it.value() = memento;
        } else {
            mementos.erase(it);
        }
        delete old;
    } else if (memento) {
        mementos.insert(key, memento);
    }
    // The lookup above creates an entry even when null was passed for a name that has no memento,
    // so an empty one is taken out again.
    if (mementos.isEmpty()) {
        d->mBodyPartMementoMap.remove(index);
    }
}

// Takes ownership of a tree that belongs to the node without being one of its children, and
// records the way back from it to the node. Null is ignored.
void NodeHelper::attachExtraContent(
    const ZuvoMime::Content *node, std::unique_ptr<ZuvoMime::Content> &&content)
{
    if (!content) {
        return;
    }
    qCDebug(ARBOREL_LOG) << "mExtraContents added for" << nodeName(node)
                         << " extra content: " << content.get();
    auto &list = d->mExtraContents[node];
    // The size before the push is the new content's position, so the first one gets 0 and appears
    // as "e0" in persistentIndex. Lists grow at the end or are emptied whole, which keeps recorded
    // positions right.
    d->mExtraContentOwners.insert(
        content.get(), NodeHelperPrivate::ExtraContentOwner { node, int(list.size()) });
    list.push_back(std::move(content));
}

// Leaves an empty list for the node, which the lookups here treat like a missing entry.
void NodeHelper::cleanExtraContent(const ZuvoMime::Content *node)
{
    qCDebug(ARBOREL_LOG) << "remove all extraContents for" << nodeName(node);
    d->deleteExtraContents(node, true);
}

// The contents remain owned by this helper, so the pointers are good only until the node's extra
// contents are deleted.
QList<ZuvoMime::Content *> NodeHelper::extraContents(const ZuvoMime::Content *node) const
{
    QList<ZuvoMime::Content *> result;
    const auto it = d->mExtraContents.find(node);
    if (it != d->mExtraContents.end()) {
        for (const auto &content : it->second) {
            result.append(content.get());
        }
    }
    return result;
}

// Only a single extra content can stand for the decrypted node. With two or more there is no
// telling which one is meant, so the result is null, as it is with none.
ZuvoMime::Content *NodeHelper::decryptedNodeForContent(const ZuvoMime::Content *node) const
{
    const auto it = d->mExtraContents.find(node);
    if (it == d->mExtraContents.end() || it->second.empty()) {
        return nullptr;
    }
    if (it->second.size() > 1) {
        qCWarning(ARBOREL_LOG) << "WTF, encrypted node has multiple extra contents?";
        return nullptr;
    }
    return it->second.front().get();
}

// Extra contents nested in other extra contents have entries of their own in the map, so one pass
// over it covers them too.
QList<ZuvoMime::Content *> NodeHelper::attachmentsOfExtraContents() const
{
    QList<ZuvoMime::Content *> result;
    for (const auto &entry : d->mExtraContents) {
        for (const auto &content : entry.second) {
            if (ZuvoMime::isAttachment(content.get())) {
                result.append(content.get());
            } else {
                result += content->attachments();
            }
        }
    }
    return result;
}

// Builds a new message that contains the extra contents as ordinary parts. The caller owns the
// result; null gives null.
ZuvoMime::Message *NodeHelper::messageWithExtraContent(ZuvoMime::Content *topLevelNode)
{
    if (!topLevelNode) {
        return nullptr;
    }
    // The extra contents are hung into a copy: the caller's tree is never changed, so nothing has
    // to be taken out again afterwards, and a genuine child that happens to hold the same bytes as
    // an extra content cannot be mistaken for one.
    std::unique_ptr<ZuvoMime::Content> copy(topLevelNode->clone());
    // Walks both trees in step, because extra contents are found by the original's addresses while
    // the changes go into the copy. The lambda calls itself, hence the std::function.
    std::function<void(const ZuvoMime::Content *, ZuvoMime::Content *)> merge
        = [&](const ZuvoMime::Content *node, ZuvoMime::Content *target) {
              // Listed before anything is appended, so the copy's children still match the
              // original's by position in the loop below.
              const auto copiedChildren = target->contents();
              const auto it = d->mExtraContents.find(node);
              if (it != d->mExtraContents.end()) {
                  for (const auto &extra : it->second) {
                      if (target->bodyIsMessage()) {
                          qCWarning(ARBOREL_LOG)
                              << "Asked to attach extra content to a zuvomime::message, this does "
                                 "not make sense. Attaching to:"
                              << node << node->encodedContent() << "\n====== with =======\n"
                              << extra.get() << extra->encodedContent();
                          continue;
                      }
                      auto *extraCopy = new ZuvoMime::Content;
                      // The extra content stays owned by the map, so the new tree gets an object
                      // of its own, made from the same bytes.
                      extraCopy->setContent(ZuvoMime::losslessContent(*extra));
                      extraCopy->parse();
                      target->appendContent(extraCopy);
                  }
              }
              const auto children = node->contents();
              for (qsizetype i = 0; i < children.size() && i < copiedChildren.size(); ++i) {
                  merge(children.at(i), copiedChildren.at(i));
              }
          };
    merge(topLevelNode, copy.get());

    // Read from the form that keeps a CR before a line end: the parts saved from the tree made
    // of it are the message's bytes.
    auto *message = new ZuvoMime::Message;
    message->setContent(ZuvoMime::losslessContent(*copy));
    message->parse();
    return message;
}

namespace
{
// Appends the node to out as message text, with decrypted trees in the place of encrypted ones,
// and returns whether anything was replaced. addHeaders is false when the caller has already
// written a header for this node. A null node writes nothing.
bool unencryptedVisit(
    NodeHelper *helper, ZuvoMime::Content *node, bool addHeaders, int level, QByteArray &out)
{
    if (!node) {
        return false;
    }
    const auto ct = node->contentType(false);
    const QByteArray type = ct ? ct->mediaType().toLower() : QByteArrayLiteral("text");
    const QByteArray subType = ct ? ct->subType().toLower() : QByteArrayLiteral("plain");
    qCDebug(ARBOREL_LOG) << "(" << level << ") Looking at" << type << "/" << subType;

    enum Action
    {
        Recurse,
        Replace,
        KeepAsIs,
        Leaf
    } action
        = Leaf;
    ZuvoMime::Content *decrypted = helper->decryptedNodeForContent(node);
    if (ct && ct->isMultipart()) {
        // If the decrypted tree hangs on a child instead, decrypted is null here and the multipart
        // is walked like any other; the octet-stream case below then replaces that child.
        if (subType == "encrypted" && decrypted) {
            action = Replace;
        } else if (subType == "signed") {
            // A change inside a signed part would break its signature, so the part is copied
            // unchanged and not searched for encrypted parts.
            action = KeepAsIs;
        } else {
            action = Recurse;
        }
    } else if (type == "application") {
        if (subType == "octet-stream" && decrypted) {
            action = Replace;
        } else if (subType == "pkcs7-mime" && decrypted
            && helper->encryptionState(node) != PelorinMsgNotEncrypted) {
            // This S/MIME type is also used for data that is only signed, so an extra content
            // alone does not prove a decryption; the recorded state has to confirm it.
            action = Replace;
        } else if (subType == "pkcs7-signature") {
            action = KeepAsIs;
        }
    }

    bool replaced = false;
    switch (action) {
    case Recurse: {
        qCDebug(ARBOREL_LOG) << "Current node is a multipart node, adding its header and then "
                                "processing all children.";
        if (addHeaders) {
            out += node->head() + '\n';
        }
        const QByteArray boundary = ct->boundary();
        const auto children = node->contents();
        for (ZuvoMime::Content *child : children) {
            out += "\n--" + boundary + '\n';
            // The |= operator does not short-circuit, so the remaining children are still written
            // after one has been replaced. For boundary "b" and two children, "--b" precedes each
            // child and "--b--" follows the last.
            replaced |= unencryptedVisit(helper, child, true, level + 1, out);
        }
        out += "\n--" + boundary + "--\n\n";
        break;
    }
    case Replace: {
        qCDebug(ARBOREL_LOG) << "Current node has an associated decrypted node, adding a modified "
                                "header and then processing the children.";
        ZuvoMime::Content header;
        header.setHead(node->head());
        header.parse();
        // Fields such as From and Subject stay those of the encrypted node, while these four
        // describe the body and must fit the decrypted one. A field the decrypted node lacks is
        // removed, or a Content-Type of multipart/encrypted, for example, would be left above
        // decrypted text.
        static const char *const contentHeaders[] = { "Content-Type", "Content-Transfer-Encoding",
            "Content-Disposition", "Content-Description" };
        for (const char *name : contentHeaders) {
            if (const ZuvoMime::Headers::Base *h = decrypted->headerByType(name)) {
                ZuvoMime::Headers::Base *copy = ZuvoMime::Headers::createHeader(name);
                copy->from7BitString(h->as7BitString(false));
                header.setHeader(copy);
            } else {
                header.removeHeader(name);
            }
        }
        header.assemble();
        out += header.head() + '\n';
        // The header has just been written, hence false for addHeaders. The return value is not
        // needed, since this node counts as replaced in either case.
        unencryptedVisit(helper, decrypted, false, level + 1, out);
        replaced = true;
        break;
    }
    case KeepAsIs:
        qCDebug(ARBOREL_LOG) << "Current node is a signature, adding it as-is.";
        if (addHeaders) {
            out += node->head() + '\n';
        }
        out += node->encodedBody();
        break;
    case Leaf:
        if (node->bodyIsMessage()) {
            qCDebug(ARBOREL_LOG)
                << "Current node is a message, adding the header and then processing the child.";
            if (addHeaders) {
                out += node->head() + '\n';
            }
            // An attached message is a leaf of this tree with a tree of its own, which has to be
            // entered to find encrypted parts in it.
            replaced = unencryptedVisit(helper, node->bodyAsMessage().get(), true, level + 1, out);
        } else {
            qCDebug(ARBOREL_LOG) << "Current node is an ordinary leaf node, adding it as-is.";
            if (addHeaders) {
                out += node->head() + '\n';
            }
            out += node->body();
        }
        break;
    }
    qCDebug(ARBOREL_LOG) << "(" << level << ") done.";
    return replaced;
}
}

// Relies on the decrypted trees having been attached with attachExtraContent beforehand. Returns
// null when nothing was replaced, which tells the caller that there is no differing version;
// otherwise the written text is parsed into a new message.
std::shared_ptr<ZuvoMime::Message> NodeHelper::unencryptedMessage(
    const std::shared_ptr<ZuvoMime::Message> &originalMessage)
{
    QByteArray resultingData;
    if (!unencryptedVisit(this, originalMessage.get(), true, 1, resultingData)) {
        return {};
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(resultingData);
    message->parse();
    return message;
}

// The shared pointer keeps the part alive until the overrides are cleared or the node is
// forgotten. The order of registration matters, because the first part that has a header answers
// for it.
void NodeHelper::registerOverrideHeader(
    const ZuvoMime::Content *node, const QSharedPointer<MessagePart> &part)
{
    d->mHeaderOverwrite[node].append(part);
}

void NodeHelper::clearOverrideHeaders()
{
    d->mHeaderOverwrite.clear();
}

// A part registered for the node can supply a header that the node itself lacks, so both are
// asked.
bool NodeHelper::hasMailHeader(const char *header, const ZuvoMime::Content *node) const
{
    if (!messagePartsOfMailHeader(header, node).isEmpty()) {
        return true;
    }
    return node && node->hasHeader(header);
}

QList<QSharedPointer<MessagePart>> NodeHelper::messagePartsOfMailHeader(
    const char *header, const ZuvoMime::Content *node) const
{
    QList<QSharedPointer<MessagePart>> result;
    const auto it = d->mHeaderOverwrite.constFind(node);
    if (it != d->mHeaderOverwrite.constEnd()) {
        for (const auto &part : *it) {
            if (part->hasHeader(header)) {
                result.append(part);
            }
        }
    }
    return result;
}

// The first overriding part that has the header answers alone. Its headers are not merged with the
// node's, so the node's own Subject does not turn up beside the part's.
QList<ZuvoMime::Headers::Base *> NodeHelper::headers(
    const char *header, const ZuvoMime::Content *node)
{
    const auto parts = messagePartsOfMailHeader(header, node);
    if (!parts.isEmpty()) {
        return parts.first()->headers(header);
    }
    return node ? node->headersByType(header) : QList<ZuvoMime::Headers::Base *>();
}

ZuvoMime::Headers::Base *NodeHelper::mailHeaderAsBase(
    const char *header, const ZuvoMime::Content *node) const
{
    const auto parts = messagePartsOfMailHeader(header, node);
    if (!parts.isEmpty()) {
        return parts.first()->header(header);
    }
    return node ? node->headerByType(header) : nullptr;
}

// Parses the header's encoded text into a new object, so the result does not depend on the node's
// lifetime and changing it leaves the message as it is. Null means that the header is missing.
QSharedPointer<ZuvoMime::Headers::Generics::AddressList> NodeHelper::mailHeaderAsAddressList(
    const char *header, const ZuvoMime::Content *node) const
{
    const ZuvoMime::Headers::Base *found = mailHeaderAsBase(header, node);
    if (!found) {
        return {};
    }
    // Any address-list class parses the same way; only its value is wanted.
    QSharedPointer<ZuvoMime::Headers::Generics::AddressList> addressList(new ZuvoMime::Headers::To);
    addressList->from7BitString(found->as7BitString(false));
    return addressList;
}

// Gives an invalid QDateTime when neither an overriding part nor the node has a date.
QDateTime NodeHelper::dateHeader(const ZuvoMime::Content *node) const
{
    const ZuvoMime::Headers::Base *found = mailHeaderAsBase("date", node);
    if (!found) {
        return QDateTime();
    }
    if (const auto date = dynamic_cast<const ZuvoMime::Headers::Date *>(found)) {
        return date->dateTime();
    }
    // The header found can be of another class than Date; its text is then parsed again as a date.
    ZuvoMime::Headers::Date date;
    date.from7BitString(found->as7BitString(false));
    return date.dateTime();
}

// Names a node by a path that also leads into extra contents. Node 1.3 in the first extra content
// of node 2 gives "2:e0:1.3", and the root of that content gives "2:e0". The recursion puts the
// owner's path in front, so each nested extra content adds another "e" step. The message's root
// gives an empty string.
QString NodeHelper::persistentIndex(const ZuvoMime::Content *node) const
{
    if (!node) {
        return QString();
    }
    const QString ownIndex = d->contentIndex(node).toString();
    // Extra contents are registered by their root, which is the node itself when it has no index
    // of its own.
    const ZuvoMime::Content *extra = ownIndex.isEmpty() ? node : node->topLevel();
    const auto it = d->mExtraContentOwners.constFind(extra);
    if (it == d->mExtraContentOwners.constEnd()) {
        return ownIndex;
    }
    QString result = QStringLiteral("e%1").arg(it->position);
    if (!ownIndex.isEmpty()) {
        result += QLatin1Char(':') + ownIndex;
    }
    const QString ownerIndex = persistentIndex(it->key);
    if (!ownerIndex.isEmpty()) {
        result = ownerIndex + QLatin1Char(':') + result;
    }
    return result;
}

// Reverses persistentIndex: "2:e0:1.3" goes to child 2 of the top node, then to its first extra
// content, then to 1.3 within that. An empty index gives the top node. A step that leads nowhere
// gives null, as happens when the extra contents have been deleted since the index was made.
ZuvoMime::Content *NodeHelper::contentFromIndex(
    ZuvoMime::Content *node, const QString &persistentIndex) const
{
    if (!node) {
        return nullptr;
    }
    ZuvoMime::Content *current = node->topLevel();
    if (!current) {
        return nullptr;
    }
    const QStringList pieces = persistentIndex.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (piece.startsWith(QLatin1Char('e'))) {
            bool ok = false;
            int n = piece.mid(1).toInt(&ok);
            if (!ok) {
                // An "e" without a readable number is taken as "e0".
                n = 0;
            }
            const auto it = d->mExtraContents.find(current);
            if (n < 0 || it == d->mExtraContents.end() || n >= int(it->second.size())) {
                return nullptr;
            }
            current = it->second.at(n).get();
        } else {
            const ZuvoMime::ContentIndex index(piece);
            if (!index.isValid()) {
                return nullptr;
            }
            current = current->content(index);
        }
        if (!current) {
            return nullptr;
        }
    }
    return current;
}

// Returns the sender of the message at the top of the node's tree. If no message is there and the
// node is itself an extra content, the search goes on from the node that owns it. The result is
// empty when the message has no From field or no message is found.
QString NodeHelper::fromAsString(const ZuvoMime::Content *node) const
{
    const ZuvoMime::Content *current = node;
    while (current) {
        if (const auto message = dynamic_cast<const ZuvoMime::Message *>(current->topLevel())) {
            if (const auto from = message->from(false)) {
                return from->asUnicodeString();
            }
            return QString();
        }
        const auto it = d->mExtraContentOwners.constFind(current);
        if (it == d->mExtraContentOwners.constEnd()) {
            break;
        }
        current = it->key;
    }
    return QString();
}

// Prefers the name in Content-Disposition to the one in Content-Type. The result is the sender's
// text and may contain slashes, so safeFileName has to run on it before it goes into a path.
QString NodeHelper::fileName(const ZuvoMime::Content *node)
{
    if (!node) {
        return QString();
    }
    QString name;
    if (const auto cd = node->contentDisposition(false)) {
        name = cd->filename();
    }
    if (name.isEmpty()) {
        if (const auto ct = node->contentType(false)) {
            name = ct->name();
        }
    }
    return name.trimmed();
}

// Overwrites the node's Content-Type with a type detected from its data, so later readers of the
// header see the detected type instead of the declared one.
void NodeHelper::magicSetType(ZuvoMime::Content *node, bool autoDecode)
{
    if (!node) {
        return;
    }
    const QByteArray data = autoDecode ? decodedBody(node) : node->body();
    const QMimeType mime = QMimeDatabase().mimeTypeForData(data);
    node->contentType()->setMimeType(mime.name().toLatin1());
}

// A multipart or an attached message that the MIME layer left as bytes: nested past its depth or
// part limits, or a multipart without its boundary. Walked as a container it would show nothing,
// and hostile mail could hide text from the reader below the limit; as an attachment the reader
// sees that something is there and may save it.
bool NodeHelper::isUnparsedContainer(ZuvoMime::Content *node)
{
    const auto ct = node->contentType(false);
    if (!ct || !node->contents().isEmpty()) {
        return false;
    }
    // Only containers' bodies are read: that of a big attachment is not copied for this.
    if (ct->isMultipart()) {
        // Delimiters alone are an empty multipart, nothing left unread.
        const QByteArray delimiter = "--" + ct->boundary();
        const QByteArray closing = delimiter + "--";
        const QByteArray body = node->body();
        // Looks for a line that is neither blank nor a delimiter. For boundary "b", a body with
        // only the lines "--b" and "--b--" gives false, while a line "Hello" between them gives
        // true. A last line without a line end reaches to the end of the body.
        for (qsizetype start = 0; start < body.size();) {
            qsizetype end = body.indexOf('\n', start);
            if (end < 0) {
                end = body.size();
            }
            // Trimming removes the CR of a CRLF line end and the white space that may follow a
            // delimiter.
            const QByteArrayView line = QByteArrayView(body).sliced(start, end - start).trimmed();
            if (!line.isEmpty() && line != delimiter && line != closing) {
                return true;
            }
            start = end + 1;
        }
        return false;
    }
    return node->bodyIsMessage() && !node->bodyAsMessage() && !node->body().isEmpty();
}

// Climbs towards the root and looks for a message/rfc822 parent below it. The root does not count,
// and neither does the node's own type: an attached message is not encapsulated by itself, but its
// parts are.
bool NodeHelper::isInEncapsulatedMessage(const ZuvoMime::Content *node)
{
    if (!node) {
        return false;
    }
    const ZuvoMime::Content *top = node->topLevel();
    const ZuvoMime::Content *current = node;
    while (current && current != top) {
        const ZuvoMime::Content *parent = current->parent();
        if (parent && parent != top) {
            if (const auto ct = parent->contentType(false);
                ct && ct->mimeType().toLower() == "message/rfc822") {
                return true;
            }
        }
        current = parent;
    }
    return false;
}

// Writes the decoded body and returns the file's path, or an empty string on failure. A second
// call for the same node returns the stored path instead of writing again.
QString NodeHelper::writeNodeToTempFile(const ZuvoMime::Content *node)
{
    if (!node) {
        return QString();
    }
    // Stored paths count only while the holder lives. If it was deleted elsewhere, the table stays
    // stale until currentHolder makes a new one.
    if (d->mAttachmentFilesDir) {
        const QString existing = d->mTempFileByIndex.value(persistentIndex(node));
        if (!existing.isEmpty()) {
            return existing;
        }
    }
    const QString dir = createTempDir(persistentIndex(node));
    if (dir.isEmpty()) {
        return QString();
    }
    const QString path = dir + QLatin1Char('/') + safeFileName(fileName(node));
    qCDebug(ARBOREL_LOG) << "Create temp file: " << path;

    QByteArray data = node->decodedBody();
    // Text gets LF line ends. Other data is written byte for byte, because a CRLF pair in it may
    // be part of the content.
    if (const auto ct = node->contentType(false); ct && ct->isText() && !data.isEmpty()) {
        data = ZuvoMime::CRLFtoLF(data);
    }

    if (!writeReadOnlyFile(path, data)) {
        return QString();
    }
    // Registered only after the write succeeded, so a later call is not given the path of a file
    // that was not written.
    addTempFile(path);
    return path;
}

// Makes an empty file under the given name, in a new folder that carries the node's index. An
// empty result means that the folder or the file could not be made.
QString NodeHelper::writeFileToTempFile(const ZuvoMime::Content *node, const QString &fileName)
{
    const QString dir = createTempDir(persistentIndex(node));
    if (dir.isEmpty()) {
        return QString();
    }
    const QString path = dir + QLatin1Char('/') + safeFileName(fileName);
    if (!writeReadOnlyFile(path, QByteArray())) {
        return QString();
    }
    addTempFile(path);
    return path;
}

// Notes that tempFileUrlFromNode may write this node's file when its URL is first asked for. The
// holder has to exist before the insertion, because making one empties the set of promises.
void NodeHelper::promiseTempFile(const ZuvoMime::Content *node)
{
    if (node) {
        // The promise belongs to the files of the message now shown, and goes with them.
        d->currentHolder();
        d->mPromisedTempFiles.insert(persistentIndex(node));
    }
}

// Asking for a URL writes a file only if one was promised; a node neither written nor promised
// gives an empty URL. Without a holder there are no files or promises to look at.
QUrl NodeHelper::tempFileUrlFromNode(const ZuvoMime::Content *node)
{
    if (!node || !d->mAttachmentFilesDir) {
        return QUrl();
    }
    const QString index = persistentIndex(node);
    QString path = d->mTempFileByIndex.value(index);
    if (path.isEmpty() && d->mPromisedTempFiles.contains(index)) {
        path = writeNodeToTempFile(node);
    }
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

// Makes a folder for one node inside the message's folder, such as "7.index.2.1". The parameter is
// the persistent index and is empty for the message's root. A further call for the same node makes
// another folder with the next serial.
QString NodeHelper::createTempDir(const QString &param)
{
    // The index is part of a file name; it never holds a separator, and whatever does is refused
    // rather than allowed to reach outside the temporary directory.
    if (param.contains(QLatin1Char('/'))) {
        qCWarning(ARBOREL_LOG) << "Refusing temporary directory name" << param;
        return QString();
    }
    // A message folder that a cleaner of the temporary directory took away is made again once,
    // rather than leaving every later part without a file; a page of many pictures does not pay
    // a look at the folder for each.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString parent = d->messageDir();
        if (parent.isEmpty()) {
            return QString();
        }
        // Nobody else may enter the message's folder, so a plain serial keeps the names apart;
        // the index stays in the name, so the path leads back to the node.
        const QString path = parent + QLatin1Char('/') + QString::number(++d->mNodeDirSerial)
            + QLatin1String(".index.") + param;
        if (QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            d->currentHolder()->addTempDir(path);
            return path;
        }
        // If the message's folder still exists, the failure has another cause, such as a full
        // disk, and a second attempt would not help.
        if (attempt > 0 || QFileInfo(parent).isDir()) {
            qCWarning(ARBOREL_LOG) << "Cannot create temporary directory:" << path;
            return QString();
        }
        // Makes messageDir create a new folder in the second round.
        d->mMessageDir.clear();
    }
    return QString();
}

void NodeHelper::addTempFile(const QString &file)
{
    d->currentHolder()->addTempFile(file);
    const QString index = NodeHelperPrivate::indexFromTempPath(file);
    // An empty index comes both from the message's root and from a path outside such folders, so
    // the folder name is tested here again. The first file registered for an index remains the one
    // that later lookups return.
    if (file.lastIndexOf(QLatin1String(".index."), file.lastIndexOf(QLatin1Char('/'))) >= 0
        && !d->mTempFileByIndex.contains(index)) {
        d->mTempFileByIndex.insert(index, file);
    }
}

// The old holder stays in the list for the destructor. New files go to a fresh holder, so they are
// not mixed with those the old one is responsible for.
void NodeHelper::removeTempFiles()
{
    if (d->mAttachmentFilesDir) {
        d->mAttachmentFilesDir->removeTempFiles();
    }
    d->mAttachmentFilesDir = new AttachmentTemporaryFilesDirs();
    d->mListAttachmentTemporaryDirs.append(d->mAttachmentFilesDir);
    d->resetTempFileIndex();
}

// Deletes the current holder as well as its files; holders replaced earlier by removeTempFiles are
// left to the destructor. The next file written gets a new holder from currentHolder.
void NodeHelper::forceCleanTempFiles()
{
    if (d->mAttachmentFilesDir) {
        d->mAttachmentFilesDir->forceCleanTempFiles();
        delete d->mAttachmentFilesDir.data();
    }
    d->mAttachmentFilesDir = nullptr;
    d->resetTempFileIndex();
}

// Node 2.1 with place "body" gives "attachment:2.1?place=body". Both values go in with a single
// arg call, so a percent sign in the first cannot be taken for a place marker.
QString NodeHelper::asHREF(const ZuvoMime::Content *node, const QString &place) const
{
    return QStringLiteral("attachment:%1?place=%2").arg(persistentIndex(node), place);
}

QString NodeHelper::asHREF(const ZuvoMime::Content *node) const
{
    return QStringLiteral("attachment:%1").arg(persistentIndex(node));
}

// Resolves the two kinds of URL made here: attachment links, whose path is the persistent index,
// and file URLs, whose folder name contains it. The query with the place is not part of the path
// and has no influence. An empty URL, or a file path without an index, gives the message itself,
// while an index that leads nowhere gives null.
ZuvoMime::Content *NodeHelper::fromHREF(
    const std::shared_ptr<ZuvoMime::Message> &message, const QUrl &url) const
{
    if (!message) {
        return nullptr;
    }
    if (url.isEmpty()) {
        return message.get();
    }
    if (!url.isLocalFile()) {
        QString path = url.path(QUrl::FullyDecoded);
        // The slash is no part of an index: "2.1/" is looked up as "2.1".
        if (path.endsWith(QLatin1Char('/'))) {
            path.chop(1);
        }
        return contentFromIndex(message.get(), path);
    }
    const QString index = extractAttachmentIndex(url.toLocalFile());
    if (index.isEmpty()) {
        return message.get();
    }
    return contentFromIndex(message.get(), index);
}

// In "7.index.2.1/a.txt" the pattern matches the "x", the dot after it, the index "2.1" and the
// slash. The last match wins, so the node's folder overrides a similar name higher up in the path.
QString NodeHelper::extractAttachmentIndex(const QString &path) const
{
    static const QRegularExpression re(QStringLiteral("\\D\\.([e0-9.:]+)/"));
    QString result;
    auto it = re.globalMatch(path);
    while (it.hasNext()) {
        result = it.next().captured(1);
    }
    return result;
}

void NodeHelper::setLinkSecret(const QString &secret)
{
    d->mLinkSecret = secret;
}

QString NodeHelper::linkSecret() const
{
    return d->mLinkSecret;
}
