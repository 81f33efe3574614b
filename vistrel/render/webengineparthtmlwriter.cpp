#include "webengineparthtmlwriter.h"

#include "vistrel/render/webengineembedpart.h"
#include "vistrel/support/vistrel_debug.h"

#include "prismar/localfileaccess.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <QWebEngineView>

using namespace Vistrel;

namespace
{
constexpr qsizetype kMaxInlinePageSize = 1000000;

// setContent() hands the page to the engine as a data: URL, percent-encoded, and the engine drops
// a URL longer than 2 MiB: a blank page with no word. What it limits is the encoded form, in which
// every byte but the unreserved ones takes three characters, so 750 KB of CJK text (three bytes a
// character, none unreserved) is already too long while 1 MB of ASCII is not.
constexpr qsizetype kMaxEngineUrlSize = 2 * 1024 * 1024;
constexpr char kContentType[] = "text/html;charset=UTF-8";

qsizetype dataUrlSize(const QByteArray &html)
{
    qsizetype size = qsizetype(sizeof("data:") - 1) + qsizetype(sizeof(kContentType) - 1) + 1;
    for (const char c : html) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        size += unreserved ? 1 : 3;
    }
    return size;
}

bool fitsInline(const QByteArray &html)
{
    return html.size() <= kMaxInlinePageSize && dataUrlSize(html) <= kMaxEngineUrlSize;
}
}

namespace Vistrel
{
class WebEnginePartHtmlWriterPrivate
{
public:
    enum State
    {
        Begun,
        Queued,
        Ended,
    };

    QWebEngineView *mHtmlView = nullptr;
    QString mExtraHead;
    QString mStyleBody;
    State mState = Ended;
    // The big page's file lies in a directory of its own, so that the view may load it without
    // a message being allowed to read everything else in the temporary directory.
    std::unique_ptr<QTemporaryDir> mTempDir;
    std::unique_ptr<QTemporaryFile> mTempFile;

    void createTemporaryFile();
    void removeTemporaryFile();
};

void WebEnginePartHtmlWriterPrivate::createTemporaryFile()
{
    QString directory = QDir::tempPath();
    mTempDir
        = std::make_unique<QTemporaryDir>(directory + QLatin1String("/pelorin_vistrel_XXXXXX"));
    if (mTempDir->isValid()) {
        directory = mTempDir->path();
        Prismar::LocalFileAccess::addAllowedDirectory(directory);
    } else {
        mTempDir.reset();
    }
    mTempFile = std::make_unique<QTemporaryFile>(
        directory + QLatin1String("/pelorin_vistrel_XXXXXX.html"));
}

void WebEnginePartHtmlWriterPrivate::removeTemporaryFile()
{
    mTempFile.reset();
    if (mTempDir) {
        Prismar::LocalFileAccess::removeAllowedDirectory(mTempDir->path());
        mTempDir.reset();
    }
}
}

WebEnginePartHtmlWriter::WebEnginePartHtmlWriter(QWebEngineView *view, QObject *parent)
    : QObject(parent)
    , d(new WebEnginePartHtmlWriterPrivate)
{
    d->mHtmlView = view;
}

WebEnginePartHtmlWriter::~WebEnginePartHtmlWriter()
{
    d->removeTemporaryFile();
}

void WebEnginePartHtmlWriter::begin()
{
    if (d->mState != WebEnginePartHtmlWriterPrivate::Ended) {
        qCWarning(VISTREL_LOG) << "begin() called on non-ended session!";
        reset();
    }
    d->removeTemporaryFile();
    BufferedHtmlWriter::begin();
    WebEngineEmbedPart::self()->clearContentUrls();
    d->mState = WebEnginePartHtmlWriterPrivate::Begun;
}

void WebEnginePartHtmlWriter::end()
{
    BufferedHtmlWriter::end();
    if (d->mState != WebEnginePartHtmlWriterPrivate::Begun) {
        qCWarning(VISTREL_LOG) << "Called on non-begun or queued session!";
    }
    QByteArray &html = buffer();
    if (!d->mExtraHead.isEmpty()) {
        const int pos = html.indexOf("<head>");
        if (pos != -1) {
            html.insert(pos + 6, d->mExtraHead.toUtf8());
        }
        d->mExtraHead.clear();
    }
    if (!d->mStyleBody.isEmpty()) {
        const int pos = html.indexOf("<body>");
        if (pos != -1) {
            html.insert(pos + 5, d->mStyleBody.toUtf8());
        }
        d->mStyleBody.clear();
    }

    if (fitsInline(html)) {
        d->mHtmlView->setContent(
            html, QString::fromLatin1(kContentType), QUrl(QStringLiteral("file:///")));
        d->mHtmlView->show();
    } else {
        // The engine refuses pages beyond its URL limit; a file has none.
        d->createTemporaryFile();
        if (!d->mTempFile->open()) {
            qCWarning(VISTREL_LOG) << "Impossible to open temporary file";
        }
        d->mTempFile->write(html);
        d->mTempFile->flush();
        d->mHtmlView->load(QUrl::fromLocalFile(d->mTempFile->fileName()));
        d->mHtmlView->show();
        d->mTempFile->close();
    }
    html.clear();
    d->mHtmlView->setUpdatesEnabled(true);
    d->mHtmlView->update();
    d->mState = WebEnginePartHtmlWriterPrivate::Ended;
    Q_EMIT finished();
}

void WebEnginePartHtmlWriter::reset()
{
    BufferedHtmlWriter::reset();
    if (d->mState != WebEnginePartHtmlWriterPrivate::Ended) {
        d->mState = WebEnginePartHtmlWriterPrivate::Begun;
        end();
        d->mState = WebEnginePartHtmlWriterPrivate::Ended;
    }
}

void WebEnginePartHtmlWriter::embedPart(const QByteArray &contentId, const QString &url)
{
    WebEngineEmbedPart::self()->insertContentUrl(contentId, url);
}

void WebEnginePartHtmlWriter::setExtraHead(const QString &extraHead)
{
    d->mExtraHead = extraHead;
}

void WebEnginePartHtmlWriter::setStyleBody(const QString &styleBody)
{
    d->mStyleBody = styleBody;
}

QString WebEnginePartHtmlWriter::temporaryFileName() const
{
    return d->mTempFile ? d->mTempFile->fileName() : QString();
}
