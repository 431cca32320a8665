#include "common/base/Text.h"
#include "common/ui/Wait.h"
#include <QString>
#include <QLabel>
