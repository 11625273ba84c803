/*
 * Defines the one login state object, starting from the header's defaults.
 */
#include "core/routines/LoginContext.h"

TLoginContext LoginContext;
