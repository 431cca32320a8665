#include "waybill/print/Routine.h"
#include "common/db/Query.h"
#include "common/ui/Wait.h"
#include "printmodel/model/Model.h"
#include <QDialog>
