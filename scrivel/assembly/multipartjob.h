// A container of the composer's job tree: the nodes its sub-jobs produced become the children
// of one multipart node, in the order the sub-jobs were added.
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

#include <QByteArray>

namespace Scrivel
{
class MultipartJobPrivate;

class SCRIVEL_EXPORT MultipartJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit MultipartJob(QObject *parent = nullptr);
    ~MultipartJob() override;

    // "mixed", "alternative", "related", ...
    QByteArray multipartSubtype() const;
    void setMultipartSubtype(const QByteArray &subtype);

protected Q_SLOTS:
    void process() override;

private:
    Q_DECLARE_PRIVATE(MultipartJob)
};
}
