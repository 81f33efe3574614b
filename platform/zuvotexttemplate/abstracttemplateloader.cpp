/*
 * Anchors the loader interface's virtual destructor in this translation unit.
 */
#include "abstracttemplateloader.h"

ZuvoTextTemplate::AbstractTemplateLoader::~AbstractTemplateLoader() = default;
