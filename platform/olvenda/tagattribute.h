// How a tag looks in lists: icon, colours, font and its priority among the tags of a message.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/olvenda_export.h"

#include <QColor>
#include <QString>

#include <memory>

namespace Olvenda
{
class TagAttributePrivate;

class OLVENDA_EXPORT TagAttribute : public Attribute
{
public:
    TagAttribute();
    TagAttribute(const TagAttribute &other);
    ~TagAttribute() override;

    QString displayName() const;
    void setDisplayName(const QString &name);
    QString iconName() const;
    void setIconName(const QString &name);
    // Invalid colours mean "the view's default".
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    // The font in QFont::toString() form; empty for the default font.
    QString font() const;
    void setFont(const QString &font);
    // Lower numbers win; -1 means no priority.
    int priority() const;
    void setPriority(int priority);

    // "TAG"; stored as a QDataStream (Qt 6.4 format) of the fields, colours by name.
    QByteArray type() const override;
    TagAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    std::unique_ptr<TagAttributePrivate> const d;
};
}
