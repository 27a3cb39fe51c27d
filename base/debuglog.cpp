/*
 * Defines the velloran category, logging info messages and above by default.
 */
#include "base/debuglog.h"

Q_LOGGING_CATEGORY(velloranLog, "velloran", QtInfoMsg)
