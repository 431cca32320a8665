#include "printmodel/model/Model.h"
#include "waybill/templates/Store.h"
