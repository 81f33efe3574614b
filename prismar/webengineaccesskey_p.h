// Private to Prismar: not installed, not part of its API (tests may include it).
// The records and rules behind access-key labels, apart from the widgets that show them.
#pragma once

#include "prismar/prismar_private_export.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QVariant>

class QAction;

namespace Prismar
{
class PRISMAR_TESTS_EXPORT WebEngineAccessKeyAnchor
{
public:
    WebEngineAccessKeyAnchor() = default;
    explicit WebEngineAccessKeyAnchor(const QVariant &result);

    [[nodiscard]] bool isLink() const;
    // The element's link resolved against the page address, empty when it has none.
    [[nodiscard]] QUrl linkUrl(const QUrl &baseUrl) const;
    // The key under which links to the same place share one character: the resolved link and,
    // when there is one, "+" and the target.
    [[nodiscard]] QString linkKey(const QUrl &baseUrl) const;

    QRect mRect;
    QString mAccessKey;
    QString mSrc;
    QString mTarget;
    QString mTagName;
    QString mText;
};

namespace WebEngineAccessKeyUtils
{
// The program that collects the labelled elements of a page.
PRISMAR_TESTS_EXPORT QString collectionScript();
// Letters A to Z and digits 0 to 9, less every character that a single-key or chord shortcut of
// the actions begins with.
PRISMAR_TESTS_EXPORT QList<QChar> characterPool(const QList<QAction *> &actions);
}
}
