#include "printmodel/model/QapInterfaces.h"
