// A user account of the system, from the password database.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QSharedDataPointer>
#include <QString>
#include <QVariant>

class ZuvoUserPrivate;

class ZUVOCOREADDONS_EXPORT ZuvoUser
{
public:
    enum UserProperty
    {
        FullName,
        RoomNumber,
        WorkPhone,
        HomePhone,
    };

    // The user running the process.
    ZuvoUser();
    explicit ZuvoUser(const QString &loginName);
    ZuvoUser(const ZuvoUser &other);
    ZuvoUser &operator=(const ZuvoUser &other);
    ~ZuvoUser();

    bool isValid() const;
    QString loginName() const;
    // The first comma-separated field of the account's comment (GECOS) field.
    QString fullName() const;
    QString homeDir() const;
    QString shell() const;
    // The fields of the comment field: full name, room, work phone, home phone.
    QVariant property(UserProperty which) const;

private:
    QSharedDataPointer<ZuvoUserPrivate> d;
};
