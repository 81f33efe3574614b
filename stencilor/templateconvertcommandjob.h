// A holder of a text and its original message for converting template commands; the
// conversion itself is not provided and gives an empty text.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QObject>

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Stencilor
{
class STENCILOR_EXPORT TemplateConvertCommandJob : public QObject
{
    Q_OBJECT
public:
    explicit TemplateConvertCommandJob(QObject *parent = nullptr);
    ~TemplateConvertCommandJob() override;

    [[nodiscard]] QString convertText() const;

    [[nodiscard]] QString currentText() const;
    void setCurrentText(const QString &currentText);

    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> originalMessage() const;
    void setOriginalMessage(const std::shared_ptr<ZuvoMime::Message> &originalMessage);

private:
    QString mCurrentText;
    std::shared_ptr<ZuvoMime::Message> mOriginalMessage;
};
}
