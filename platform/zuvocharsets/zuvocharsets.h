// The character encodings the platform can convert, with descriptions for menus and settings.
#pragma once

#include "zuvocharsets/zuvocharsets_export.h"

#include <QString>
#include <QStringList>

#include <memory>

class ZuvoCharsetsPrivate;

class ZUVOCHARSETS_EXPORT ZuvoCharsets
{
public:
    // The one instance of the process.
    static ZuvoCharsets *charsets();

    // Canonical names of the encodings Qt can convert, in a fixed order (by description group,
    // then by name), each once.
    QStringList availableEncodingNames() const;
    // All descriptions, in the order of availableEncodingNames().
    QStringList descriptiveEncodingNames() const;
    // "Western European ( ISO 8859-1 )": the script or region in words, then the name in
    // parentheses. An unknown name gets "Other ( name )".
    QString descriptionForEncoding(const QString &name) const;
    // The name inside the parentheses of a description; a text that names no encoding comes
    // back as given.
    QString encodingForName(const QString &descriptiveName) const;

    ~ZuvoCharsets();

private:
    ZuvoCharsets();
    Q_DISABLE_COPY(ZuvoCharsets)
    std::unique_ptr<ZuvoCharsetsPrivate> const d;
};
