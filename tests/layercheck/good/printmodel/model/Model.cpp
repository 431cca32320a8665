#include "printmodel/job/Job.h"
#include "printmodel/model/Model.h"
#include "common/base/Text.h"
