// Shared by the outgoing-mail tests: a small set of identities installed as the process-wide
// manager, messages parsed from text, and Python's email package as an outside reader.
#pragma once

#include "testsupport/requirements.h"

#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"

#include <QProcess>
#include <QTest>

#include <memory>

namespace OutgoingTest
{
// "Mia Me <me@example.org>" is the default identity (uoid 1); "Work" (uoid 2) has transport,
// sent-mail folder, organization, Cc, Bcc and reply-to of its own; "Quiet" (uoid 3) keeps no
// sent copy.
inline ZuvoIdentityManagementCore::IdentityManager *installIdentities()
{
    using ZuvoIdentityManagementCore::Identity;
    static auto manager = new ZuvoIdentityManagementCore::IdentityManager;
    manager->clear();
    Identity me(
        QStringLiteral("Default"), QStringLiteral("Mia Me"), QStringLiteral("me@example.org"));
    manager->addIdentity(me);
    Identity work(QStringLiteral("Work"), QStringLiteral("Mia Work"),
        QStringLiteral("mia@work.example"), QStringLiteral("ACME Corp"),
        QStringLiteral("replies@work.example"));
    work.setTransport(QStringLiteral("3"));
    work.setFcc(QStringLiteral("17"));
    work.setCc(QStringLiteral("boss@work.example"));
    work.setBcc(QStringLiteral("archive@work.example, audit@work.example"));
    manager->addIdentity(work);
    Identity quiet(
        QStringLiteral("Quiet"), QStringLiteral("Mia Quiet"), QStringLiteral("quiet@example.net"));
    quiet.setDisabledFcc(true);
    manager->addIdentity(quiet);
    Q_ASSERT(manager->identityForUoid(3).identityName() == QLatin1String("Quiet"));
    ZuvoIdentityManagementCore::IdentityManager::setSelf(manager);
    return manager;
}

inline std::shared_ptr<ZuvoMime::Message> parse(const QByteArray &bytes)
{
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(bytes);
    msg->parse();
    return msg;
}

inline QString header(const std::shared_ptr<ZuvoMime::Message> &msg, const char *name)
{
    const auto h = msg->headerByType(name);
    return h ? h->asUnicodeString() : QString();
}

// Runs a Python script with the message bytes on standard input and returns its output; the
// script reads them with `email.message_from_bytes(sys.stdin.buffer.read(), policy=default)`.
inline QByteArray python(const QByteArray &script, const QByteArray &input, bool *ok)
{
    QProcess p;
    p.start(QStringLiteral("python3"), { QStringLiteral("-c"), QString::fromUtf8(script) });
    *ok = p.waitForStarted(10000);
    if (!*ok) {
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    *ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!*ok) {
        qWarning() << p.readAllStandardError();
    }
    return p.readAllStandardOutput();
}
}

#define OUTGOING_REQUIRE_PYTHON() ZUVO_REQUIRE_TOOL("python3")
