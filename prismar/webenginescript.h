// Builders of the small JavaScript programs that read or change a shown message. Callers run
// them with runJavaScript in script world 3 and read the result.
#pragma once

#include "prismar/prismar_export.h"

#include <QPoint>
#include <QString>

namespace Prismar::WebEngineScript
{
PRISMAR_EXPORT QString findAllImages();
PRISMAR_EXPORT QString findAllScripts();
PRISMAR_EXPORT QString findAllAnchors();
PRISMAR_EXPORT QString findAllAnchorsAndForms();
PRISMAR_EXPORT QString setElementByIdVisible(const QString &elementStr, bool visibility);
PRISMAR_EXPORT QString searchElementPosition(const QString &elementStr);
PRISMAR_EXPORT QString scrollPercentage(int percent);
PRISMAR_EXPORT QString scrollUp(int pixel);
PRISMAR_EXPORT QString scrollDown(int pixel);
PRISMAR_EXPORT QString scrollToPosition(const QPoint &pos);
PRISMAR_EXPORT QString removeStyleToElement(const QString &element);
PRISMAR_EXPORT QString setStyleToElement(const QString &element, const QString &style);
PRISMAR_EXPORT QString scrollToRelativePosition(qreal pos);
PRISMAR_EXPORT QString isScrolledToBottom();

// The text as the contents of a single-quoted JavaScript string literal: nothing in it can end
// the literal or start a new statement.
PRISMAR_EXPORT QString escapeJavaScriptString(const QString &text);
}
