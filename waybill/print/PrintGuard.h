#pragma once

#include "common/base/LogGuard.h"
