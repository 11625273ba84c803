#pragma once
// RaiseDownLogNo moved to common (the till raises the counters too).
#include "common/DownLog.h"
