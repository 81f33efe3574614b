// What lies under one point of a shown page: the link, image or media there, and whether the
// element is editable or selected.
#pragma once

#include "prismar/prismar_export.h"

#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace Prismar
{
class WebHitTestResultPrivate;

class PRISMAR_EXPORT WebHitTestResult
{
public:
    // Gives a null result at position (0, 0) with empty strings and URLs.
    WebHitTestResult();
    WebHitTestResult(const QPoint &pos, const QUrl &pageUrl, const QVariant &result);
    // Declaring the copy operations suppresses the implicit moves, so std::move() copies too and
    // never leaves `d` null.
    WebHitTestResult(const WebHitTestResult &other);
    WebHitTestResult &operator=(const WebHitTestResult &other);
    ~WebHitTestResult();

    [[nodiscard]] QString alternateText() const;
    [[nodiscard]] QRect boundingRect() const;
    [[nodiscard]] QUrl imageUrl() const;
    [[nodiscard]] bool isContentEditable() const;
    [[nodiscard]] bool isContentSelected() const;
    [[nodiscard]] bool isNull() const;
    [[nodiscard]] QString linkTitle() const;
    [[nodiscard]] QUrl linkUrl() const;
    [[nodiscard]] QUrl mediaUrl() const;
    // False as well when no media state was reported.
    [[nodiscard]] bool mediaPaused() const;
    [[nodiscard]] bool mediaMuted() const;
    [[nodiscard]] QPoint pos() const;
    [[nodiscard]] QString tagName() const;
    [[nodiscard]] QUrl pageUrl() const;

private:
    // The pointer itself is const, so assignment overwrites the object behind it instead of
    // replacing it.
    std::unique_ptr<WebHitTestResultPrivate> const d;
};
}

// Lets a QVariant hold a result, using the public default and copy constructors.
Q_DECLARE_METATYPE(Prismar::WebHitTestResult)
