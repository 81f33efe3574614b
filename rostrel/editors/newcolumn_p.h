// Private to Rostrel: not installed, not part of its API (tests may include it).
// The column a new theme starts with and the preview's "Add Column" offers.
#pragma once

#include "rostrel/model/theme.h"

#include <zuvoi18n/zuvoi18n.h>

#include <memory>

namespace Rostrel::Utils
{
// Visible by default, with one empty message row and one empty group-header row.
inline std::unique_ptr<Core::Theme::Column> newDefaultColumn()
{
    auto column = std::make_unique<Core::Theme::Column>();
    column->setLabel(zuvoi18n("New Column"));
    column->setVisibleByDefault(true);
    column->addMessageRow(new Core::Theme::Row());
    column->addGroupHeaderRow(new Core::Theme::Row());
    return column;
}
}
