/*
 * Passes text on to a borrowed QTextStream, which must outlive its use here. Plain strings are
 * written untouched, so callers escape them beforehand, while a SafeString is escaped on the way
 * unless flagged safe. Both paths use the virtual escape(), so a subclass can change the escaping
 * in one place.
 */
#include "outputstream.h"

#include "safestring.h"
#include "util_p.h"

#include <QTextStream>

namespace ZuvoTextTemplate
{
class OutputStreamPrivate
{
public:
    QTextStream *stream = nullptr;
};

OutputStream::OutputStream(QTextStream *stream)
    : d(new OutputStreamPrivate)
{
    d->stream = stream;
}

OutputStream::~OutputStream() = default;

QString OutputStream::escape(const QString &input) const
{
    return Util::htmlEscape(input);
}

QString OutputStream::conditionalEscape(const SafeString &input) const
{
    return input.isSafe() ? input.get() : escape(input.get());
}

QSharedPointer<OutputStream> OutputStream::clone(QTextStream *stream) const
{
    // Creates the base class; a subclass has to override this to keep its own escaping in the
    // clone.
    return QSharedPointer<OutputStream>::create(stream);
}

OutputStream &OutputStream::operator<<(const QString &input)
{
    // With a null stream, output is silently discarded.
    if (d->stream) {
        *d->stream << input;
    }
    return *this;
}

OutputStream &OutputStream::operator<<(const SafeString &input)
{
    if (d->stream) {
        *d->stream << conditionalEscape(input);
    }
    return *this;
}

QTextStream *OutputStream::stream() const
{
    return d->stream;
}
}
