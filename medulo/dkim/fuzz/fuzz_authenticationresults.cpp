// libFuzzer entry point for the Authentication-Results parser: both parsing modes, and the
// records the check makes of what it read. Whatever the value, the authserv-id read is a token
// the value starts with (after comments and blanks).
#include "medulo/dkim/dkimauthenticationstatusinfo.h"
#include "medulo/dkim/dkimcheckauthenticationstatusjob.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

namespace
{
bool quietLogs()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = quietLogs();
    Q_UNUSED(quiet);
    const QString value
        = QString::fromUtf8(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const bool relaxed : { false, true }) {
        Medulo::DKIMAuthenticationStatusInfo info;
        (void)info.parseAuthenticationStatus(value, relaxed);
        const QString id = info.authservId();
        if (!id.isEmpty() && !value.contains(id)) {
            std::abort();
        }
        (void)Medulo::convertAuthenticationStatusInfo(info);
        Medulo::DKIMAuthenticationStatusInfo copy = info;
        if (!(copy == info)) {
            std::abort();
        }
    }
    return 0;
}
