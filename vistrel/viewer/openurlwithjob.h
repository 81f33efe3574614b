// Starts the program of an open-URL-with rule for one link, then ends itself.
#pragma once

#include "vistrel/viewer/openwithurlinfo.h"
#include "vistrel/vistrel_export.h"

#include <QObject>
#include <QUrl>

namespace Vistrel
{
class VISTREL_EXPORT OpenUrlWithJob : public QObject
{
    Q_OBJECT
public:
    explicit OpenUrlWithJob(QObject *parent = nullptr);
    ~OpenUrlWithJob() override;

    void setInfo(const OpenWithUrlInfo &info);
    [[nodiscard]] OpenWithUrlInfo info() const;
    void setUrl(const QUrl &url);
    [[nodiscard]] bool canStart() const;
    void start();

    // The program's arguments: the command line split into words as a shell would, then each
    // "%u" replaced by the link, which thus stays one argument whatever it holds. No shell ever
    // sees the link.
    [[nodiscard]] static QStringList arguments(const QString &commandLine, const QUrl &url);

private:
    QUrl mUrl;
    OpenWithUrlInfo mInfo;
};
}
