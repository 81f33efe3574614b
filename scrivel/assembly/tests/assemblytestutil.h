// Helpers of the assembly tests: reading a produced node back through ZuvoMime, joining a head
// and a body the way a finished message is made, and asking Python's email package what it makes
// of the bytes.
#pragma once

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <memory>

namespace AssemblyTest
{
// A fresh parse of the node's encoded form, so a test checks what a receiver sees, not the
// objects the job built.
inline std::unique_ptr<ZuvoMime::Content> reparsed(const ZuvoMime::Content &node)
{
    auto copy = std::make_unique<ZuvoMime::Content>();
    copy->setContent(node.encodedContent());
    copy->parse();
    return copy;
}

// The head's header block followed by the node's own headers and body: one top-level header
// block, as the composer makes a finished message.
inline QByteArray joinHeadAndContent(ZuvoMime::Message &head, ZuvoMime::Content &node)
{
    head.assemble();
    node.assemble();
    return head.head() + node.encodedContent();
}

inline std::shared_ptr<ZuvoMime::Message> parseMessage(const QByteArray &bytes)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(bytes);
    message->parse();
    return message;
}

// Debian's own interpreter first: the oracle is the email package as the system ships it.
inline QString pythonExecutable()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFile::exists(system) ? system
                                 : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

inline QString oracleScript()
{
    return QStringLiteral(ZUVO_TEST_DATA_DIR "/email_oracle.py");
}

inline bool pythonAvailable()
{
    return !pythonExecutable().isEmpty() && QFile::exists(oracleScript());
}

// What Python's email package reads from the bytes (see data/email_oracle.py); an empty object
// when it could not run.
inline QJsonObject pythonParse(const QByteArray &bytes, QString *error = nullptr)
{
    QProcess python;
    python.start(pythonExecutable(), { oracleScript() });
    if (!python.waitForStarted(10000)) {
        if (error) {
            *error = QStringLiteral("python3 did not start");
        }
        return {};
    }
    python.write(bytes);
    python.closeWriteChannel();
    python.waitForFinished(60000);
    if (python.exitCode() != 0) {
        if (error) {
            *error = QString::fromUtf8(python.readAllStandardError());
        }
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The node at a path of child indices in the oracle's answer.
inline QJsonObject pythonNode(const QJsonObject &answer, const QList<int> &path)
{
    const QJsonArray nodes = answer.value(QStringLiteral("nodes")).toArray();
    for (const QJsonValue &value : nodes) {
        const QJsonArray nodePath = value.toObject().value(QStringLiteral("path")).toArray();
        if (nodePath.size() != path.size()) {
            continue;
        }
        bool same = true;
        for (int i = 0; i < path.size() && same; ++i) {
            same = nodePath.at(i).toInt() == path.at(i);
        }
        if (same) {
            return value.toObject();
        }
    }
    return {};
}

inline QByteArray pythonBody(const QJsonObject &node)
{
    return QByteArray::fromBase64(node.value(QStringLiteral("body")).toString().toLatin1());
}

// All values of a top-level header in the oracle's answer.
inline QStringList pythonHeader(const QJsonObject &answer, const QString &name)
{
    QStringList values;
    const QJsonArray headers = answer.value(QStringLiteral("headers")).toArray();
    for (const QJsonValue &value : headers) {
        const QJsonObject header = value.toObject();
        if (header.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive)
            == 0) {
            values.append(header.value(QStringLiteral("value")).toString());
        }
    }
    return values;
}

// The mailboxes of the first top-level header of that name, as "Name <addr>" or "addr".
inline QStringList pythonAddresses(const QJsonObject &answer, const QString &name)
{
    QStringList mailboxes;
    const QJsonArray headers = answer.value(QStringLiteral("headers")).toArray();
    for (const QJsonValue &value : headers) {
        const QJsonObject header = value.toObject();
        if (header.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive)
            != 0) {
            continue;
        }
        const QJsonArray addresses = header.value(QStringLiteral("addresses")).toArray();
        for (const QJsonValue &address : addresses) {
            const QString displayName = address.toArray().at(0).toString();
            const QString addrSpec = address.toArray().at(1).toString();
            mailboxes.append(displayName.isEmpty()
                    ? addrSpec
                    : displayName + QStringLiteral(" <") + addrSpec + u'>');
        }
        break;
    }
    return mailboxes;
}
}
