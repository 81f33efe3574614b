// Turns the composer's text part into the message body: text/plain, or plain text and HTML as
// multipart/alternative, wrapped in multipart/related with the images the HTML embeds.
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

namespace Scrivel
{
class MainTextJobPrivate;
class TextPart;

class SCRIVEL_EXPORT MainTextJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit MainTextJob(const TextPart *textPart = nullptr, QObject *parent = nullptr);
    ~MainTextJob() override;

    // Must be set before the job starts and outlive the run.
    const TextPart *textPart() const;
    void setTextPart(const TextPart *part);

protected Q_SLOTS:
    void doStart() override;
    void process() override;

private:
    Q_DECLARE_PRIVATE(MainTextJob)
};
}
