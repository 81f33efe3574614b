// Private to Vistrel: not installed, not part of its API (tests may include it).
// The values a theme template gets for the message's headers, and their labels. Internal to the
// theme renderer (tests include it).
#pragma once

#include "vistrel/vistrel_export.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace ZuvoMime
{
class Message;
}

namespace Arborel
{
class NodeHelper;
}

namespace Vistrel
{
class VISTREL_EXPORT HeaderFormatter
{
public:
    virtual ~HeaderFormatter();
    virtual QVariant format(
        ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool showEmoticons)
        = 0;
    // Empty when the formatter has no label.
    virtual QString i18nName() = 0;
};

// A shared pointer to the header's address list.
class VISTREL_EXPORT AddressHeaderFormatter : public HeaderFormatter
{
public:
    explicit AddressHeaderFormatter(const QByteArray &name);
    QVariant format(
        ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool showEmoticons) override;
    QString i18nName() override;

private:
    const QByteArray mHeaderName;
};

// The subject as HTML.
class VISTREL_EXPORT SubjectFormatter : public HeaderFormatter
{
public:
    QVariant format(
        ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool showEmoticons) override;
    QString i18nName() override;
};

// The date as a QDateTime (invalid without a Date header).
class VISTREL_EXPORT TessalyHeaderDateFormatter : public HeaderFormatter
{
public:
    QVariant format(
        ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool showEmoticons) override;
    QString i18nName() override;
};

// The identifier as a byte string; an empty variant without the header.
class VISTREL_EXPORT MessageIdFormatter : public HeaderFormatter
{
public:
    QVariant format(
        ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool showEmoticons) override;
    QString i18nName() override;
};

// The header's decoded text as it stands: plain text, which the renderer escapes.
class VISTREL_EXPORT DefaultHeaderFormatter : public HeaderFormatter
{
public:
    explicit DefaultHeaderFormatter(const QByteArray &name);
    QVariant format(
        ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool showEmoticons) override;
    QString i18nName() override;

private:
    const QByteArray mHeaderName;
};
}
