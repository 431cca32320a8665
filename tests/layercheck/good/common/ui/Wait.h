#pragma once
#include <QWidget>
#include "common/base/Text.h"
