#pragma once
#include "common/base/Text.h"
#include "printmodel/job/Item.h"
