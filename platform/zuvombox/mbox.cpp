#include "mbox.h"
