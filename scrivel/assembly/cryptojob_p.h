// Private to Scrivel: not installed, not part of its API (tests may include it).
// Not part of the API: what the sign, encrypt and sign-and-encrypt jobs share.
#pragma once

#include "sigvard/enum.h"

#include <QByteArray>
#include <QString>

namespace GpgME
{
class Error;
}
namespace QGpgME
{
class Job;
class Protocol;
}
namespace ZuvoMime
{
class Content;
}

namespace Scrivel
{
class JobBase;

namespace CryptoJob
{
// The back-end of a single format; null for anything but one single format value or when the engine
// is missing.
const QGpgME::Protocol *protocolFor(Sigvard::CryptoMessageFormat format);
// Points the QGpgME job's context at the home (nothing for an empty one).
void applyGnupgHome(QGpgME::Job *job, const QString &home);
// Gives `job` GpgME's code and the crypto front-end's wording of the error; the caller reports.
void setGpgError(JobBase *job, const GpgME::Error &error);
// Makes every line start of the 7bit and quoted-printable text leaves below `content` safe from
// the "From " quoting of mail servers and from dash handling: "From ", "from " and "-" at a line
// start are written quoted-printable ("From=20", "from=20", "=2D"); a 7bit leaf that needs it
// becomes quoted-printable first. Returns whether anything changed.
bool escapeLineStarts(ZuvoMime::Content *content);
}
}
