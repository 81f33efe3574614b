// What a convert-text plug-in is told when a composer window opens: the message, shared with
// the window, and whether it is a new one.
#pragma once

#include "scrivel/scrivel_export.h"

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class SCRIVEL_EXPORT PluginEditorConverterInitialData
{
public:
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> mewMsg() const;
    void setMewMsg(const std::shared_ptr<ZuvoMime::Message> &message);
    [[nodiscard]] bool newMessage() const;
    void setNewMessage(bool newMessage);

private:
    std::shared_ptr<ZuvoMime::Message> mMessage;
    bool mNewMessage = true;
};

// What a convert-text plug-in is told before the text is converted for sending.
class SCRIVEL_EXPORT PluginEditorConverterBeforeConvertingData
{
public:
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> message() const;
    void setMessage(const std::shared_ptr<ZuvoMime::Message> &message);
    [[nodiscard]] bool newMessage() const;
    void setNewMessage(bool newMessage);

private:
    std::shared_ptr<ZuvoMime::Message> mMessage;
    bool mNewMessage = true;
};
}
