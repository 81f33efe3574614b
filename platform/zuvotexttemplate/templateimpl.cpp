#include "templateimpl.h"

#include "context.h"
#include "outputstream.h"
#include "templateimpl_p.h"

#include <QTextStream>

namespace ZuvoTextTemplate
{
TemplateImpl::TemplateImpl(const QString &name)
    : d(new TemplateImplPrivate)
{
    d->name = name;
}

TemplateImpl::~TemplateImpl() = default;

QString TemplateImpl::name() const
{
    return d->name;
}

int TemplateImpl::error() const
{
    return d->error;
}

QString TemplateImpl::errorString() const
{
    return d->errorString;
}

void TemplateImpl::render(OutputStream *stream, Context *context) const
{
    if (d->error != NoError || !stream || !context) {
        return;
    }
    d->nodes.render(stream, context);
}

QString TemplateImpl::render(Context *context) const
{
    QString out;
    QTextStream textStream(&out);
    OutputStream stream(&textStream);
    render(&stream, context);
    textStream.flush();
    return out;
}
}
