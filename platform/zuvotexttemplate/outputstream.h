// Where a rendered template goes: straight into a QTextStream, escaping on request.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QSharedPointer>
#include <QString>

#include <memory>

class QTextStream;

namespace ZuvoTextTemplate
{
class SafeString;
class OutputStreamPrivate;

// Every write goes to the wrapped stream at once, so code that writes to the same QTextStream
// from inside a template (callbacks of the part renderer) stays in page order.
class ZUVOTEXTTEMPLATE_EXPORT OutputStream
{
public:
    explicit OutputStream(QTextStream *stream);
    virtual ~OutputStream();

    // HTML-escapes &, <, >, " and '.
    virtual QString escape(const QString &input) const;
    // The text of `input`, escaped unless it is marked safe.
    QString conditionalEscape(const SafeString &input) const;

    // A stream of the same kind writing into `stream`.
    virtual QSharedPointer<OutputStream> clone(QTextStream *stream) const;

    // Writes text as it is.
    OutputStream &operator<<(const QString &input);
    // Writes text escaped unless it is marked safe.
    OutputStream &operator<<(const SafeString &input);

    QTextStream *stream() const;

private:
    Q_DISABLE_COPY(OutputStream)
    std::unique_ptr<OutputStreamPrivate> const d;
};
}
