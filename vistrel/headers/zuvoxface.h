// Converts between an X-Face header text (a 48 by 48 black-and-white picture, compressed and
// written in printable characters) and an image. The coding is compface's; the system library
// does it.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace Vistrel
{
class VISTREL_EXPORT ZuvoXFace : public QObject
{
    Q_OBJECT
public:
    ZuvoXFace();
    ~ZuvoXFace() override;

    // The X-Face text of the image stretched to 48 by 48 and reduced to one bit per pixel; empty
    // for a null image.
    [[nodiscard]] QString fromImage(const QImage &image);
    // The 48 by 48 picture (set bits black); a null image for a text of more than 2048
    // characters or one that does not decode.
    [[nodiscard]] QImage toImage(const QString &xface);
};
}
