// dkimpy (Debian's python3-dkim, run by /usr/bin/python3) as the outside judge of copies of
// signed mail, and the signed messages to copy: each has a line that ends in a CR before its
// CRLF ("\r\r\n", in a body, a signed header field, a soft line break, a delimiter line), which a
// copy that goes through the LF form and back loses, and with it the signature.
// data/makesigned.py wrote them, signed with a test-only key (its record: data/dkim-record.txt).
#pragma once

#include "testsupport/requirements.h"
#include "testsupport/zuvotestsupport_export.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ZuvoTest
{
struct SignedMessage
{
    QString name;
    // The bytes as signed (CRLF line ends).
    QByteArray bytes;
};

ZUVOTESTSUPPORT_EXPORT QList<SignedMessage> signedMessagesWithCarriageReturns();

// Whether python3 and its dkim module can run here.
ZUVOTESTSUPPORT_EXPORT bool hasDkimpy();

// dkimpy's verdict on each message as it stands (give the wire form: CRLF line ends), with the
// key of the messages above served for s2048._domainkey.example.org. An empty list when dkimpy
// did not run.
ZUVOTESTSUPPORT_EXPORT QList<bool> dkimpyVerdicts(const QList<QByteArray> &messages);

// Bytes read from a file the way mail programs read one for the wire: each line end, "\n" or
// "\r\n", becomes "\r\n".
ZUVOTESTSUPPORT_EXPORT QByteArray fileToWire(const QByteArray &bytes);
}

// Skips, or fails under CI=true, when dkimpy cannot run.
#define ZUVO_REQUIRE_DKIMPY() ZUVO_REQUIRE(ZuvoTest::hasDkimpy(), "python3-dkim is not installed")
