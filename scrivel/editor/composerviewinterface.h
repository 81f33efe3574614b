// A read-only view of one composer window for snippet variables and plug-ins. It is defined in
// scrivel/controller, beside the controller it reads, so that this folder does not include it.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/composerattachmentinterface.h"

#include <QString>

namespace Scrivel
{
class ComposerViewBase;

class SCRIVEL_EXPORT ComposerViewInterface
{
public:
    // The controller is not owned and must outlive the view; it may be null.
    explicit ComposerViewInterface(ComposerViewBase *composerView);
    ~ComposerViewInterface();

    // The controller's fields; empty without a controller.
    [[nodiscard]] QString subject() const;
    [[nodiscard]] QString to() const;
    [[nodiscard]] QString cc() const;
    [[nodiscard]] QString bcc() const;
    [[nodiscard]] QString from() const;
    [[nodiscard]] QString replyTo() const;
    // Empty without a controller or without an attachment model.
    [[nodiscard]] ComposerAttachmentInterface attachments() const;

    [[nodiscard]] QString shortDate() const;
    [[nodiscard]] QString longDate() const;
    [[nodiscard]] QString shortTime() const;
    [[nodiscard]] QString longTime() const;
    [[nodiscard]] QString insertDayOfWeek() const;

private:
    ComposerViewBase *const mComposerView;
};
}
