// The reply template on big originals, in a Release build: a UTF-16 text original and an HTML
// original at doubling sizes go through the template job with the default reply template, as the
// message factory runs it. Prints the time from the start to the report for each size, so a
// growth faster than the size shows; a run that fails or exceeds the job's limits says so.
//
//     build-rel/bin/bench_stencilor [runs]
#include "stencilor/defaulttemplates.h"
#include "stencilor/stencilorjob.h"
#include "stencilor/stencilorsettings.h"

#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>

using namespace Stencilor;

namespace
{
// Prose with some non-Latin text, as a long letter in UTF-16 would have it.
QString makeText(qsizetype bytes)
{
    const QString line = QStringLiteral("Die Übersicht für das Quartal, 第一季度的概况, Zeile ");
    QString text;
    for (int i = 0; text.size() * 2 < bytes; ++i) {
        text += line + QString::number(i) + u'\n';
    }
    return text;
}

std::shared_ptr<ZuvoMime::Message> utf16Original(qsizetype bytes)
{
    const QString text = makeText(bytes);
    QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // Little-endian with its byte-order mark, as mailers write it.
    utf16.prepend("\xff\xfe", 2);
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent(
        "From: Ann <ann@example.org>\nTo: Bob <bob@example.org>\nSubject: Big\n"
        "Message-ID: <big@example.org>\nMIME-Version: 1.0\n"
        "Content-Type: text/plain; charset=utf-16\nContent-Transfer-Encoding: base64\n\n"
        + utf16.toBase64(QByteArray::Base64Encoding) + "\n");
    msg->parse();
    return msg;
}

std::shared_ptr<ZuvoMime::Message> htmlOriginal(qsizetype bytes)
{
    QByteArray html = "<html><body>";
    const QByteArray paragraph = "<p>Die <b>Übersicht</b> für das Quartal, Zeile.</p>\n";
    while (html.size() < bytes) {
        html += paragraph;
    }
    html += "</body></html>\n";
    auto msg = std::make_shared<ZuvoMime::Message>();
    msg->setContent("From: Ann <ann@example.org>\nTo: Bob <bob@example.org>\nSubject: Big\n"
                    "Message-ID: <bigh@example.org>\nMIME-Version: 1.0\n"
                    "Content-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n"
        + html);
    msg->parse();
    return msg;
}

// Milliseconds until the job reported; negative when it failed.
qint64 runReply(const std::shared_ptr<ZuvoMime::Message> &original,
    ZuvoIdentityManagementCore::IdentityManager *identities, qsizetype *quotedSize)
{
    auto reply = std::make_shared<ZuvoMime::Message>();
    reply->setContent(
        "From: Bob <bob@example.org>\nTo: Ann <ann@example.org>\nSubject: Re: Big\n\n");
    reply->parse();
    auto job = new StencilorJob(reply, StencilorJob::Reply);
    job->setIdentityManager(identities);
    job->setWordWrap(true, 78);
    QEventLoop loop;
    bool failed = false;
    QObject::connect(job, &ZuvoJob::result, &loop, [&] {
        failed = job->error() != ZuvoJob::NoError;
        if (failed) {
            std::fprintf(stderr, "  failed: %s\n", qPrintable(job->errorText()));
        }
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    job->process(original, -1);
    loop.exec();
    const qint64 elapsed = timer.elapsed();
    // The job and its pages go now, not at exit after their profiles.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    reply->assemble();
    *quotedSize = reply->encodedContent().size();
    return failed ? -elapsed : elapsed;
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    StencilorSettings::self()->setTemplateReply(DefaultTemplates::defaultReply());
    ZuvoIdentityManagementCore::IdentityManager identities;
    identities.addIdentity(ZuvoIdentityManagementCore::Identity(
        QStringLiteral("Bob"), QStringLiteral("Bob"), QStringLiteral("bob@example.org")));

    struct Case
    {
        const char *name;
        std::shared_ptr<ZuvoMime::Message> (*make)(qsizetype);
    };
    const Case cases[] = { { "utf-16 text", &utf16Original }, { "html", &htmlOriginal } };
    for (const Case &c : cases) {
        for (qsizetype kb : { 225, 450, 900, 1800 }) {
            const auto original = c.make(kb * 1024);
            qint64 best = -1;
            qsizetype size = 0;
            bool failed = false;
            for (int i = 0; i < runs; ++i) {
                const qint64 ms = runReply(original, &identities, &size);
                failed = failed || ms < 0;
                best = best < 0 ? std::abs(ms) : std::min(best, std::abs(ms));
            }
            std::printf("%-12s %5lld KB original: %6lld ms, reply %lld KB%s\n", c.name,
                qlonglong(kb), qlonglong(best), qlonglong(size / 1024), failed ? " (FAILED)" : "");
            std::fflush(stdout);
        }
    }
    return 0;
}
