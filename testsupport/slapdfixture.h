// A throw-away OpenLDAP server for tests: its configuration and mdb directory below the test's
// temporary tree, listening on a free loopback port, stopped when the fixture goes. Entries are
// loaded through ldapadd as a client would.
#pragma once

#include "testsupport/zuvotestsupport_export.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace ZuvoTest
{
class ZUVOTESTSUPPORT_EXPORT SlapdFixture
{
public:
    // The directory's suffix and the administrator's name and password.
    static QString baseDn() { return QStringLiteral("dc=example,dc=org"); }
    static QString adminDn() { return QStringLiteral("cn=admin,dc=example,dc=org"); }
    static QString adminPassword() { return QStringLiteral("secret"); }

    SlapdFixture();
    ~SlapdFixture();

    // True when slapd and ldapadd are on this machine (or in /usr/sbin).
    static bool toolsAvailable();

    // Starts the server with the base entry "dc=example,dc=org" loaded; false (and errorString())
    // when it does not come up.
    bool start();
    void stop();
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] int port() const;
    [[nodiscard]] QString errorString() const;

    // Adds the LDIF's entries through ldapadd as the administrator.
    bool addEntries(const QByteArray &ldif);

private:
    class Private;
    std::unique_ptr<Private> const d;
};
}
