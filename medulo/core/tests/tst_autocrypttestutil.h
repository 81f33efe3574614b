// Helpers of the autocrypt tests: fixture messages filled in at test time with real keys from the
// GnuPG fixture, parsed (and decrypted) the way the viewer parses them, and the peer files the
// store writes.
#pragma once

#include "medulo/core/autocryptstorage.h"
#include "medulo/core/headermixupnodehelper.h"

#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"
#include "zuvomime/message.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <utility>

namespace AutocryptTest
{
inline ZuvoTest::GnuPGFixture *fixture()
{
    return ZuvoTest::GnuPGFixture::instance();
}

inline QString storeDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/autocrypt");
}

inline QString peerFilePath(const QByteArray &fileName)
{
    return storeDir() + QLatin1Char('/') + QString::fromLatin1(fileName);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// The peer file of an address as the store names it; an empty object when it cannot be read.
inline QJsonObject peerFile(const QByteArray &fileName)
{
    return QJsonDocument::fromJson(readFile(peerFilePath(fileName))).object();
}

// Forget every peer in memory and on disk, so each test starts with an empty store.
inline void clearStore()
{
    ZuvoTest::resetSingletons();
    QDir(storeDir()).removeRecursively();
    QDir().mkpath(QFileInfo(storeDir()).path());
}

// The public key of a fixture identity, binary, as Autocrypt carries it before base64.
inline QByteArray exportedKey(const ZuvoTest::GnuPGIdentity &identity)
{
    bool ok = false;
    const QByteArray key = fixture()->gpg(
        { QStringLiteral("--export"), QString::fromLatin1(identity.fingerprint) }, {}, &ok);
    if (!ok || key.isEmpty()) {
        qWarning() << "cannot export" << identity.userId;
        return {};
    }
    return key;
}

// Base64 folded over header continuation lines, as mail programs write keydata.
inline QByteArray foldedBase64(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 72) {
        out += "\n " + b64.mid(i, 72);
    }
    return out;
}

inline QByteArray armouredEncryption(const QByteArray &plain, const ZuvoTest::GnuPGIdentity &to)
{
    bool ok = false;
    const QByteArray out
        = fixture()->gpg({ QStringLiteral("--armor"), QStringLiteral("--trust-model"),
                             QStringLiteral("always"), QStringLiteral("--recipient"),
                             QString::fromLatin1(to.fingerprint), QStringLiteral("--encrypt") },
            plain, &ok);
    if (!ok) {
        qWarning() << "gpg could not encrypt";
        return {};
    }
    return out;
}

using Substitutions = QList<std::pair<QByteArray, QByteArray>>;

// A fixture message with its placeholders replaced. A placeholder stands alone on its line, and
// an empty replacement removes that line, so it never ends the header block early.
inline QByteArray fillTemplate(const QString &path, const Substitutions &substitutions)
{
    QByteArray text = readFile(path);
    if (text.isEmpty()) {
        qWarning() << "cannot read" << path;
    }
    for (const auto &[placeholder, value] : substitutions) {
        if (value.isEmpty()) {
            text.replace(placeholder + '\n', QByteArray());
        } else {
            text.replace(placeholder, value);
        }
    }
    return text;
}

inline QByteArray dateLine(const QByteArray &date)
{
    return date.isEmpty() ? QByteArray() : "Date: " + date;
}

// A message as the viewer holds it after rendering: parsed, decrypted when it can be, with its
// node helper knowing the decrypted part's headers.
struct ParsedMessage
{
    std::shared_ptr<ZuvoMime::Message> message;
    std::unique_ptr<Arborel::NodeHelper> nodeHelper;
    std::unique_ptr<Arborel::SimpleObjectTreeSource> source;
    std::unique_ptr<Arborel::ObjectTreeParser> parser;

    Medulo::HeaderMixupNodeHelper mixup() const
    {
        return Medulo::HeaderMixupNodeHelper(nodeHelper.get(), message.get());
    }
};

inline ParsedMessage parseMessage(const QByteArray &bytes)
{
    ParsedMessage parsed;
    parsed.message = std::make_shared<ZuvoMime::Message>();
    parsed.message->setContent(bytes);
    parsed.message->parse();
    parsed.nodeHelper = std::make_unique<Arborel::NodeHelper>();
    parsed.source = std::make_unique<Arborel::SimpleObjectTreeSource>();
    parsed.source->setDecryptMessage(true);
    parsed.parser
        = std::make_unique<Arborel::ObjectTreeParser>(parsed.source.get(), parsed.nodeHelper.get());
    parsed.parser->parseObjectTree(parsed.message.get());
    return parsed;
}
}
