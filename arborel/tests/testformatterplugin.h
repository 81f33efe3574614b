// Formatters of the test plug-ins: each answers with a part whose text names it.
#pragma once

#include "arborel/bodypart.h"
#include "arborel/bodypartformatter.h"
#include "arborel/messagepart.h"

class NamedTestFormatter : public Arborel::Interface::BodyPartFormatter
{
public:
    explicit NamedTestFormatter(const QString &name)
        : mName(name)
    { }

    QSharedPointer<Arborel::MessagePart> process(Arborel::Interface::BodyPart &part) const override
    {
        return QSharedPointer<Arborel::MessagePart>::create(
            part.objectTreeParser(), QStringLiteral("plugin:") + mName);
    }

private:
    const QString mName;
};
