#include "plugineditorconverterinitialdata.h"

using namespace Scrivel;

std::shared_ptr<ZuvoMime::Message> PluginEditorConverterInitialData::mewMsg() const
{
    return mMessage;
}

void PluginEditorConverterInitialData::setMewMsg(const std::shared_ptr<ZuvoMime::Message> &message)
{
    mMessage = message;
}

bool PluginEditorConverterInitialData::newMessage() const
{
    return mNewMessage;
}

void PluginEditorConverterInitialData::setNewMessage(bool newMessage)
{
    mNewMessage = newMessage;
}

std::shared_ptr<ZuvoMime::Message> PluginEditorConverterBeforeConvertingData::message() const
{
    return mMessage;
}

void PluginEditorConverterBeforeConvertingData::setMessage(
    const std::shared_ptr<ZuvoMime::Message> &message)
{
    mMessage = message;
}

bool PluginEditorConverterBeforeConvertingData::newMessage() const
{
    return mNewMessage;
}

void PluginEditorConverterBeforeConvertingData::setNewMessage(bool newMessage)
{
    mNewMessage = newMessage;
}
