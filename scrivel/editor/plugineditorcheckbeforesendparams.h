// The message about to be sent, as check-before-send plug-ins see it.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QString>

#include <memory>

namespace Scrivel
{
class PluginEditorCheckBeforeSendParamsPrivate;

class SCRIVEL_EXPORT PluginEditorCheckBeforeSendParams
{
public:
    PluginEditorCheckBeforeSendParams();
    PluginEditorCheckBeforeSendParams(const PluginEditorCheckBeforeSendParams &other);
    PluginEditorCheckBeforeSendParams &operator=(const PluginEditorCheckBeforeSendParams &other);
    ~PluginEditorCheckBeforeSendParams();

    // All ten fields equal, texts compared exactly.
    bool operator==(const PluginEditorCheckBeforeSendParams &other) const;

    void setCcAddresses(const QString &text);
    [[nodiscard]] QString ccAddresses() const;
    void setBccAddresses(const QString &text);
    [[nodiscard]] QString bccAddresses() const;
    void setToAddresses(const QString &text);
    [[nodiscard]] QString toAddresses() const;
    void setPlainText(const QString &text);
    [[nodiscard]] QString plainText() const;
    void setSubject(const QString &text);
    [[nodiscard]] QString subject() const;
    void setDefaultDomain(const QString &domain);
    [[nodiscard]] QString defaultDomain() const;
    // -1 when none is chosen.
    void setTransportId(int id);
    [[nodiscard]] int transportId() const;
    void setHtmlMail(bool html);
    [[nodiscard]] bool isHtmlMail() const;
    void setIdentity(uint uoid);
    [[nodiscard]] uint identity() const;
    void setHasAttachment(bool b);
    [[nodiscard]] bool hasAttachment() const;

private:
    std::unique_ptr<PluginEditorCheckBeforeSendParamsPrivate> d;
};
}
