// The process-wide table from content id to file URL of the parts a page references by "cid:";
// the viewer's request interceptor reads it while the page loads.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Vistrel
{
class WebEngineEmbedPartPrivate;

class VISTREL_EXPORT WebEngineEmbedPart : public QObject
{
    Q_OBJECT
public:
    static WebEngineEmbedPart *self();

    explicit WebEngineEmbedPart(QObject *parent = nullptr);
    ~WebEngineEmbedPart() override;

    // The id is taken as Latin-1; a later URL for the same id replaces the earlier one.
    void insertContentUrl(const QByteArray &contentId, const QString &url);
    // Empty when the id is not known.
    [[nodiscard]] QString contentUrl(const QString &contentId) const;
    void clearContentUrls();

private:
    std::unique_ptr<WebEngineEmbedPartPrivate> const d;
};
}
