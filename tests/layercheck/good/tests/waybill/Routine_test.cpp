#include "support/ScratchDb.h"
#include "waybill/print/Routine.h"
#include "printmodel/job/Job.h"
