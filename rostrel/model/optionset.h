// A named configuration of the message list (an aggregation or a theme) with its printable stored
// form: a data stream of the set, written as hexadecimal digits.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QString>

class QDataStream;

namespace Rostrel
{
namespace Core
{
class ROSTREL_EXPORT OptionSet
{
public:
    OptionSet();
    OptionSet(const OptionSet &other);
    OptionSet(const QString &name, const QString &description, bool readOnly = false);
    virtual ~OptionSet();
    OptionSet &operator=(const OptionSet &other) = default;

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &name() const;
    void setName(const QString &name);
    [[nodiscard]] const QString &description() const;
    void setDescription(const QString &description);
    [[nodiscard]] bool readOnly() const;
    void setReadOnly(bool readOnly);

    // A copy stands for the same set until it gets an id of its own here.
    void generateUniqueId();

    [[nodiscard]] QString saveToString() const;
    // Overwrites the fields as it reads; false at the first invalid value.
    bool loadFromString(const QString &data);

    virtual void save(QDataStream &stream) const = 0;
    virtual bool load(QDataStream &stream) = 0;

protected:
    QString mId;
    QString mName;
    QString mDescription;
    bool mReadOnly = false;
};
}
}
