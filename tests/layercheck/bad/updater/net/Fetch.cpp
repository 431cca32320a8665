#include "common/base/Text.h"
#include "printmodel/job/Job.h"
