#pragma once
#include <QString>
#include "Other.h"
