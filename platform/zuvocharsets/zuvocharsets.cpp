#include "zuvocharsets.h"

class ZuvoCharsetsPrivate
{
};

ZuvoCharsets::ZuvoCharsets() : d(std::make_unique<ZuvoCharsetsPrivate>()) {}
ZuvoCharsets::~ZuvoCharsets() = default;
ZuvoCharsets *ZuvoCharsets::charsets()
{
    static ZuvoCharsets instance;
    return &instance;
}
QStringList ZuvoCharsets::availableEncodingNames() const { return {}; }
QStringList ZuvoCharsets::descriptiveEncodingNames() const { return {}; }
QString ZuvoCharsets::descriptionForEncoding(const QString &name) const { return name; }
QString ZuvoCharsets::encodingForName(const QString &descriptiveName) const { return descriptiveName; }
