#pragma once
#include "common/base/Text.h"
#include "printmodel/model/Model.h"
