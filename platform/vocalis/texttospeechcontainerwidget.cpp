/*
 * Shows a label and a stop button while texts are queued, and speaks them if Qt's speech module
 * was compiled in and an engine opens. enqueue records the text and shows the bar before it turns
 * to the engine, so the visible behaviour doesn't depend on audio. stop silences the engine,
 * empties the queue and hides the bar.
 */
#include "vocalis/texttospeechcontainerwidget.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#ifdef VOCALIS_HAVE_QTSPEECH
#include <QTextToSpeech>
#endif

using namespace Vocalis;

namespace Vocalis
{
class TextToSpeechContainerWidgetPrivate
{
public:
    // Speaking a text doesn't remove it; only stop() empties the list.
    QStringList mQueue;
    QLabel *mLabel = nullptr;
#ifdef VOCALIS_HAVE_QTSPEECH
    // Made on first use: opening an engine may talk to a speech daemon, which a widget that is
    // never used must not do.
    QTextToSpeech *mSpeech = nullptr;
    // Set even when no engine was found, so a failed lookup isn't repeated on each call.
    bool mEngineLookedUp = false;
#endif
};
}

TextToSpeechContainerWidget::TextToSpeechContainerWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<TextToSpeechContainerWidgetPrivate>())
{
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    d->mLabel = new QLabel(this);
    d->mLabel->setObjectName(QStringLiteral("speechlabel"));
    layout->addWidget(d->mLabel, 1);
    auto stopButton = new QToolButton(this);
    stopButton->setObjectName(QStringLiteral("stopbutton"));
    stopButton->setText(zuvoi18nc("@action:button", "Stop"));
    layout->addWidget(stopButton);
    connect(stopButton, &QToolButton::clicked, this, &TextToSpeechContainerWidget::stop);
    // An explicit hide keeps the bar hidden when the parent is shown later.
    hide();
}

// Defined here because unique_ptr needs the complete private class to delete it.
TextToSpeechContainerWidget::~TextToSpeechContainerWidget() = default;

bool TextToSpeechContainerWidget::hasEngine() const
{
#ifdef VOCALIS_HAVE_QTSPEECH
    if (!d->mEngineLookedUp) {
        d->mEngineLookedUp = true;
        if (!QTextToSpeech::availableEngines().isEmpty()) {
            // The engine becomes a child of this widget, which takes a non-const parent although
            // the lookup is const.
            auto *self = const_cast<TextToSpeechContainerWidget *>(this);
            d->mSpeech = new QTextToSpeech(self);
            // An engine that fails to open is dropped, so a null mSpeech stands for "no engine"
            // everywhere.
            if (d->mSpeech->state() == QTextToSpeech::Error) {
                delete d->mSpeech;
                d->mSpeech = nullptr;
            }
        }
    }
    return d->mSpeech;
#else
    return false;
#endif
}

void TextToSpeechContainerWidget::enqueue(const QString &text)
{
    // Trimming serves only the test; the text is queued with its blanks.
    if (text.trimmed().isEmpty()) {
        return;
    }
    d->mQueue.append(text);
    d->mLabel->setText(zuvoi18n("Reading aloud..."));
    show();
#ifdef VOCALIS_HAVE_QTSPEECH
    if (hasEngine()) {
        // The engine speaks one text at a time; a new text waits until the last one ends.
        if (d->mSpeech->state() == QTextToSpeech::Speaking) {
            connect(
                d->mSpeech, &QTextToSpeech::stateChanged, this,
                [this, text](QTextToSpeech::State state) {
                    if (state == QTextToSpeech::Ready && d->mQueue.contains(text)) {
                        d->mSpeech->say(text);
                    }
                },
                Qt::SingleShotConnection);
        } else {
            d->mSpeech->say(text);
        }
    }
#endif
    // Sent last, so a directly connected slot already finds the text in queuedTexts().
    Q_EMIT textQueued(text);
}

QStringList TextToSpeechContainerWidget::queuedTexts() const
{
    return d->mQueue;
}

void TextToSpeechContainerWidget::stop()
{
#ifdef VOCALIS_HAVE_QTSPEECH
    // Tests the pointer instead of calling hasEngine(), which could open an engine just to stop
    // it.
    if (d->mSpeech) {
        d->mSpeech->stop();
    }
#endif
    d->mQueue.clear();
    hide();
}
