// A parsed template, ready to be rendered with any number of contexts.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QSharedPointer>
#include <QString>

#include <memory>

namespace ZuvoTextTemplate
{
class Context;
class Engine;
class NodeList;
class OutputStream;
class TemplateImplPrivate;

enum Error
{
    NoError = 0,
    TemplateNotFoundError,
    TagSyntaxError,
    UnclosedBlockTagError,
    InvalidBlockTagError,
    UnknownFilterError,
    UnknownLibraryError,
    EmptyVariableError,
    EmptyBlockTagError,
    RecursiveIncludeError,
};

// A template that could not be found or parsed keeps its error and renders nothing.
class ZUVOTEXTTEMPLATE_EXPORT TemplateImpl
{
public:
    ~TemplateImpl();

    QString name() const;
    int error() const;
    QString errorString() const;

    void render(OutputStream *stream, Context *context) const;
    QString render(Context *context) const;

private:
    friend class Engine;
    TemplateImpl(const QString &name);
    Q_DISABLE_COPY(TemplateImpl)
    std::unique_ptr<TemplateImplPrivate> const d;
};

using Template = QSharedPointer<TemplateImpl>;
}
