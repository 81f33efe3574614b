/*
 * Helpers around the crypto engine: they pick the back-end for a format, set its home directory,
 * pass its errors on to a job, and rewrite line starts that could change in transport.
 * escapeLineStarts() descends through multiparts to the text leaves and edits them in place, so a
 * caller that gets true back has to assemble the tree again before it reads the bytes.
 */
#include "cryptojob_p.h"

#include "jobbase.h"
#include "scrivel_debug.h"

#include "qgpgme/job.h"
#include "qgpgme/protocol.h"
#include "sigvard/formatting.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <gpgme++/context.h>
#include <gpgme++/error.h>

using namespace ZuvoMime;

namespace Scrivel::CryptoJob
{

const QGpgME::Protocol *protocolFor(Sigvard::CryptoMessageFormat format)
{
    // Lets through exactly four values. Two formats combined match no case and end in the default,
    // although the bit tests further down would accept them.
    switch (format) {
    case Sigvard::FormatInlineOpenPgp:
    case Sigvard::FormatOpenPgpMime:
    case Sigvard::FormatSmime:
    case Sigvard::FormatSmimeOpaque:
        break;
    default:
        // A mask leaves open which structure to build.
        return nullptr;
    }
    if (format & Sigvard::OpenPgpFormatsMask) {
        return QGpgME::openpgp();
    }
    if (format & Sigvard::SmimeFormatsMask) {
        return QGpgME::smime();
    }
    return nullptr;
}

void applyGnupgHome(QGpgME::Job *job, const QString &home)
{
    if (home.isEmpty() || !job) {
        return;
    }
    // A job without a context is skipped without notice and keeps the engine's default home.
    if (GpgME::Context *context = QGpgME::Job::context(job)) {
        context->setEngineHomeDirectory(home.toUtf8().constData());
    }
}

void setGpgError(JobBase *job, const GpgME::Error &error)
{
    job->setError(error.code());
    job->setErrorText(Sigvard::Formatting::errorAsString(error));
}

namespace
{
bool needsEscape(const QByteArray &body, qsizetype lineStart)
{
    // Looks at everything from the line start on, not at the line alone. That is enough, because
    // none of the patterns contains a line break and so a match cannot run into the next line. The
    // start must lie within the body.
    const QByteArrayView rest = QByteArrayView(body).sliced(lineStart);
    return rest.startsWith("From ") || rest.startsWith("from ") || rest.startsWith("-");
}

bool anyLineNeedsEscape(const QByteArray &body)
{
    for (qsizetype pos = 0; pos < body.size();) {
        if (needsEscape(body, pos)) {
            return true;
        }
        const qsizetype nl = body.indexOf('\n', pos);
        if (nl < 0) {
            break;
        }
        // After a final line break this equals the body size and the loop ends, so no empty last
        // line is tested.
        pos = nl + 1;
    }
    return false;
}

// Only for quoted-printable text: each replacement decodes to the bytes it replaces.
QByteArray escapedQuotedPrintable(const QByteArray &body)
{
    QByteArray out;
    // Each escape adds two bytes ("From " grows from 5 to 7, "-" from 1 to 3), so the spare 16
    // hold eight escaped lines before the array has to grow.
    out.reserve(body.size() + 16);
    for (qsizetype pos = 0; pos < body.size();) {
        qsizetype nl = body.indexOf('\n', pos);
        // The line keeps its line break, which is copied along with the rest: "From me\n" becomes
        // "From=20me\n".
        const qsizetype end = nl < 0 ? body.size() : nl + 1;
        const QByteArrayView line = QByteArrayView(body).sliced(pos, end - pos);
        if (line.startsWith("From ")) {
            out += "From=20";
            out += line.sliced(5);
        } else if (line.startsWith("from ")) {
            out += "from=20";
            out += line.sliced(5);
        } else if (line.startsWith("-")) {
            out += "=2D";
            out += line.sliced(1);
        } else {
            out += line;
        }
        pos = end;
    }
    return out;
}
}

bool escapeLineStarts(Content *content)
{
    if (!content) {
        return false;
    }
    const Headers::ContentType *ct = content->contentType(false);
    if (ct && ct->isMultipart()) {
        bool changed = false;
        const QList<Content *> children = content->contents();
        for (Content *child : children) {
            // Uses |= so that each child is visited even after one has changed; a short-circuiting
            // || would leave the later ones unescaped.
            changed |= escapeLineStarts(child);
        }
        return changed;
    }
    // An attached message may not be re-encoded (RFC 2046), and base64 or 8bit bodies are no
    // line-oriented 7bit text to begin with.
    if (ct && ct->isMediatype("message")) {
        return false;
    }
    Headers::ContentTransferEncoding *cte = content->contentTransferEncoding(false);
    // A leaf without the header counts as 7bit, which is the MIME default.
    const Headers::contentEncoding encoding = cte ? cte->encoding() : Headers::CE7Bit;
    if (encoding != Headers::CE7Bit && encoding != Headers::CEquPr) {
        return false;
    }

    QByteArray body = content->encodedBody();
    if (!anyLineNeedsEscape(body)) {
        return false;
    }
    if (encoding == Headers::CE7Bit) {
        // Read before the encoding is switched, as the old text would otherwise be decoded as
        // quoted-printable. The leaf has to be re-encoded as a whole: in a 7bit body "=20" would
        // be shown literally, and an "=" already in the text needs escaping too.
        const QByteArray decoded = content->decodedBody();
        content->contentTransferEncoding()->setEncoding(Headers::CEquPr);
        content->setBody(decoded);
        content->assemble();
        body = content->encodedBody();
    }
    const QByteArray escaped = escapedQuotedPrintable(body);
    qCDebug(SCRIVEL_LOG) << "Content changed";
    // The text is already quoted-printable, so it is set as the encoded body; encoding it once
    // more would turn "=20" into "=3D20".
    content->setEncodedBody(escaped);
    return true;
}
}
