// Walks a text document block by block and fragment by fragment and tells a markup builder
// what it finds, so that every builder sees the same structure.
#pragma once

#include "vexatextedit/vexatextedit_export.h"

#include <memory>

class QTextDocument;

namespace VexaTextEdit
{
class AbstractMarkupBuilder;
class MarkupDirectorPrivate;

class VEXATEXTEDIT_EXPORT MarkupDirector
{
public:
    // The builder is not owned.
    explicit MarkupDirector(AbstractMarkupBuilder *builder);
    ~MarkupDirector();

    void processDocument(QTextDocument *document);

private:
    std::unique_ptr<MarkupDirectorPrivate> const d;
};
}
