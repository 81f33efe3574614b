// The bar that reads text aloud above a text view: hidden until something is queued, with a stop
// button; the queue is kept in order. Where the system has no speech engine the texts are only
// kept, so that a caller sees the same behaviour without audio.
#pragma once

#include "vocalis/vocalis_export.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace Vocalis
{
class TextToSpeechContainerWidgetPrivate;

class VOCALIS_EXPORT TextToSpeechContainerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TextToSpeechContainerWidget(QWidget *parent = nullptr);
    ~TextToSpeechContainerWidget() override;

    // Empty or blank text is ignored.
    void enqueue(const QString &text);
    // Every text queued since construction or the last stop, in order.
    [[nodiscard]] QStringList queuedTexts() const;
    // Whether a real engine speaks; false means texts are only recorded.
    [[nodiscard]] bool hasEngine() const;

public Q_SLOTS:
    // Stops speaking, forgets the queue and hides the bar.
    void stop();

Q_SIGNALS:
    void textQueued(const QString &text);

private:
    std::unique_ptr<TextToSpeechContainerWidgetPrivate> const d;
};
}
