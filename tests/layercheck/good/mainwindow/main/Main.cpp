#include "mainwindow/main/Main.h"
#include "waybill/print/Routine.h"
#include "designer/DesignerHook.h"
