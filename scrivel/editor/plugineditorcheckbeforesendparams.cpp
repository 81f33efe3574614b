#include "plugineditorcheckbeforesendparams.h"

using namespace Scrivel;

class Scrivel::PluginEditorCheckBeforeSendParamsPrivate
{
public:
    QString ccAddresses;
    QString bccAddresses;
    QString toAddresses;
    QString plainText;
    QString subject;
    QString defaultDomain;
    int transportId = -1;
    bool isHtmlMail = false;
    uint identity = 0;
    bool hasAttachment = false;
};

PluginEditorCheckBeforeSendParams::PluginEditorCheckBeforeSendParams()
    : d(new PluginEditorCheckBeforeSendParamsPrivate)
{ }

PluginEditorCheckBeforeSendParams::PluginEditorCheckBeforeSendParams(
    const PluginEditorCheckBeforeSendParams &other)
    : d(new PluginEditorCheckBeforeSendParamsPrivate(*other.d))
{ }

PluginEditorCheckBeforeSendParams &PluginEditorCheckBeforeSendParams::operator=(
    const PluginEditorCheckBeforeSendParams &other)
{
    if (this != &other) {
        *d = *other.d;
    }
    return *this;
}

PluginEditorCheckBeforeSendParams::~PluginEditorCheckBeforeSendParams() = default;

bool PluginEditorCheckBeforeSendParams::operator==(
    const PluginEditorCheckBeforeSendParams &other) const
{
    return d->ccAddresses == other.d->ccAddresses && d->bccAddresses == other.d->bccAddresses
        && d->toAddresses == other.d->toAddresses && d->plainText == other.d->plainText
        && d->subject == other.d->subject && d->defaultDomain == other.d->defaultDomain
        && d->transportId == other.d->transportId && d->isHtmlMail == other.d->isHtmlMail
        && d->identity == other.d->identity && d->hasAttachment == other.d->hasAttachment;
}

void PluginEditorCheckBeforeSendParams::setCcAddresses(const QString &text)
{
    d->ccAddresses = text;
}

QString PluginEditorCheckBeforeSendParams::ccAddresses() const
{
    return d->ccAddresses;
}

void PluginEditorCheckBeforeSendParams::setBccAddresses(const QString &text)
{
    d->bccAddresses = text;
}

QString PluginEditorCheckBeforeSendParams::bccAddresses() const
{
    return d->bccAddresses;
}

void PluginEditorCheckBeforeSendParams::setToAddresses(const QString &text)
{
    d->toAddresses = text;
}

QString PluginEditorCheckBeforeSendParams::toAddresses() const
{
    return d->toAddresses;
}

void PluginEditorCheckBeforeSendParams::setPlainText(const QString &text)
{
    d->plainText = text;
}

QString PluginEditorCheckBeforeSendParams::plainText() const
{
    return d->plainText;
}

void PluginEditorCheckBeforeSendParams::setSubject(const QString &text)
{
    d->subject = text;
}

QString PluginEditorCheckBeforeSendParams::subject() const
{
    return d->subject;
}

void PluginEditorCheckBeforeSendParams::setDefaultDomain(const QString &domain)
{
    d->defaultDomain = domain;
}

QString PluginEditorCheckBeforeSendParams::defaultDomain() const
{
    return d->defaultDomain;
}

void PluginEditorCheckBeforeSendParams::setTransportId(int id)
{
    d->transportId = id;
}

int PluginEditorCheckBeforeSendParams::transportId() const
{
    return d->transportId;
}

void PluginEditorCheckBeforeSendParams::setHtmlMail(bool html)
{
    d->isHtmlMail = html;
}

bool PluginEditorCheckBeforeSendParams::isHtmlMail() const
{
    return d->isHtmlMail;
}

void PluginEditorCheckBeforeSendParams::setIdentity(uint uoid)
{
    d->identity = uoid;
}

uint PluginEditorCheckBeforeSendParams::identity() const
{
    return d->identity;
}

void PluginEditorCheckBeforeSendParams::setHasAttachment(bool b)
{
    d->hasAttachment = b;
}

bool PluginEditorCheckBeforeSendParams::hasAttachment() const
{
    return d->hasAttachment;
}
