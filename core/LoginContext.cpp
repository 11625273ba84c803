/*
 * Defines the single LoginContext object shared by code including its header.
 */
#include "core/LoginContext.h"

TLoginContext LoginContext;
