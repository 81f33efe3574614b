// Helpers that the store's tests share: a message item made from bytes, a folder's files as one
// hash.
#pragma once

#include "olvenda/item.h"
#include "zuvomime/message.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

#include <memory>

namespace StoreTest
{

inline Olvenda::Item messageItem(const QByteArray &bytes)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(bytes);
    message->parse();
    Olvenda::Item item(QStringLiteral("message/rfc822"));
    item.setPayload<std::shared_ptr<ZuvoMime::Message>>(message);
    return item;
}

// The files below a folder, their names and bytes, as one hash: equal only when nothing changed.
inline QByteArray treeHashOf(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        files.append(it.next());
    }
    files.sort();
    for (const QString &name : std::as_const(files)) {
        QFile file(name);
        hash.addData(name.toUtf8());
        if (file.open(QIODevice::ReadOnly)) {
            hash.addData(file.readAll());
        }
    }
    return hash.result();
}

} // namespace StoreTest
