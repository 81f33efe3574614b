// The interface a formatter plug-in's root object answers to.
#pragma once

#include "arborel/arborel_export.h"

#include <QObject>

#include <memory>

namespace Arborel
{
namespace Interface
{
class BodyPartFormatter;

class ARBOREL_EXPORT BodyPartFormatterPlugin
{
public:
    BodyPartFormatterPlugin();
    virtual ~BodyPartFormatterPlugin();

    // The plug-in's formatter number index, counted from 0; null after the last one.
    virtual std::unique_ptr<const BodyPartFormatter> bodyPartFormatter(int index) = 0;

private:
    Q_DISABLE_COPY(BodyPartFormatterPlugin)
};
}
}

#define Arborel_BodyPartFormatterPlugin_iid "org.zuvo.vistrel.bodypartformatter/1.1"
Q_DECLARE_INTERFACE(
    Arborel::Interface::BodyPartFormatterPlugin, Arborel_BodyPartFormatterPlugin_iid)
