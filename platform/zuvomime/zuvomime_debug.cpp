#include "zuvomime_debug.h"

#include "zuvomime/content.h"
#include "zuvomime/contentindex.h"
#include "zuvomime/headerparsing.h"
#include "zuvomime/headers.h"
#include "zuvomime/mdn.h"
#include "zuvomime/message.h"
#include "zuvomime/types.h"
#include "zuvomime/util.h"

Q_LOGGING_CATEGORY(ZUVOMIME_LOG, "zuvo.mime", QtWarningMsg)
