#include "printmodel/job/Job.h"
#include "common/db/Helpers.h"
