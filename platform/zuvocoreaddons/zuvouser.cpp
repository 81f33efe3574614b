/*
 * Reads one account from the password database when the object is built; the getters then answer
 * from that stored copy and do no further lookup. A failed or empty lookup leaves the data in its
 * default state, which isValid() reports.
 */
#include "zuvouser.h"

#include <QFile>
#include <QStringList>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

class ZuvoUserPrivate : public QSharedData
{
public:
    bool valid = false;
    QString loginName;
    QStringList gecos;
    QString homeDir;
    QString shell;

    // The strings of pw lie in the caller's buffer, so they are copied here while it still exists.
    // A null pw means that no such account was found and changes nothing.
    void fill(const passwd *pw)
    {
        if (!pw) {
            return;
        }
        valid = true;
        loginName = QFile::decodeName(pw->pw_name);
        gecos = QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : "").split(QLatin1Char(','));
        homeDir = QFile::decodeName(pw->pw_dir);
        shell = QFile::decodeName(pw->pw_shell);
    }
};

namespace
{
std::vector<char> pwBuffer()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) {
        size = 16384;
    }
    return std::vector<char>(size_t(size));
}
}

ZuvoUser::ZuvoUser()
    : d(new ZuvoUserPrivate)
{
    std::vector<char> buffer = pwBuffer();
    passwd record {};
    passwd *result = nullptr;
    // A return of 0 does not mean found: a missing account gives 0 with a null result, which
    // fill() handles.
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &result) == 0) {
        d->fill(result);
    }
}

ZuvoUser::ZuvoUser(const QString &loginName)
    : d(new ZuvoUserPrivate)
{
    if (loginName.isEmpty()) {
        return;
    }
    std::vector<char> buffer = pwBuffer();
    passwd record {};
    passwd *result = nullptr;
    const QByteArray name = QFile::encodeName(loginName);
    if (getpwnam_r(name.constData(), &record, buffer.data(), buffer.size(), &result) == 0) {
        d->fill(result);
    }
}

ZuvoUser::ZuvoUser(const ZuvoUser &other) = default;
ZuvoUser &ZuvoUser::operator=(const ZuvoUser &other) = default;
ZuvoUser::~ZuvoUser() = default;

bool ZuvoUser::isValid() const
{
    return d->valid;
}

QString ZuvoUser::loginName() const
{
    return d->loginName;
}

QString ZuvoUser::fullName() const
{
    return property(FullName).toString();
}

QString ZuvoUser::homeDir() const
{
    return d->homeDir;
}

QString ZuvoUser::shell() const
{
    return d->shell;
}

QVariant ZuvoUser::property(UserProperty which) const
{
    if (!d->valid) {
        return QVariant();
    }
    // value() gives an empty string for a field the account lacks: "A,12" has a room but no
    // phones.
    return d->gecos.value(int(which));
}
