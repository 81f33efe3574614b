// The raw header block of a message split into names and values, handed out by name from the
// bottom-most instance up, each instance once.
#pragma once

#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QList>
#include <QSharedDataPointer>
#include <QString>

namespace Medulo
{
class DKIMHeaderParserPrivate;

class MEDULO_EXPORT DKIMHeaderParser
{
public:
    struct MEDULO_EXPORT Header
    {
        // As written before the colon, lower-cased.
        QString headerName;
        // Unfolded when the value spans several lines.
        QString headerValue;
        QByteArray encoding;
        // The field exactly as it stands in the block: the name as written and every byte after
        // the colon up to the line end, folds included. Signatures with simple header
        // canonicalisation are checked over these. Not part of the comparison.
        QByteArray rawName;
        QByteArray rawValue;

        [[nodiscard]] bool operator==(const Header &other) const;
    };

    DKIMHeaderParser();
    DKIMHeaderParser(const DKIMHeaderParser &other);
    DKIMHeaderParser &operator=(const DKIMHeaderParser &other);
    ~DKIMHeaderParser();

    // Keeps the list and the parsed flag as they are.
    void setHead(const QByteArray &head);
    [[nodiscard]] QByteArray head() const;

    // Appends the headers of the block to the list and marks the parser as parsed.
    void parse();

    [[nodiscard]] QList<Header> listHeaders() const;

    [[nodiscard]] bool wasAlreadyParsed() const;
    void setWasAlreadyParsed(bool parsed);

    // The value of the bottom-most remaining header of that (lower-case) name, which is then
    // removed; a null string when there is none.
    [[nodiscard]] QString headerType(const QString &name);

    [[nodiscard]] bool operator==(const DKIMHeaderParser &other) const;

private:
    QSharedDataPointer<DKIMHeaderParserPrivate> d;
};
}
