// Private to ZuvoTextTemplate: not installed, not part of its API (tests may include it).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ZUVOTEXTTEMPLATE_LOG)
