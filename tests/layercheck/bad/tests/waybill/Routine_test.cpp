#include "waybill/print/Routine.h"
#include "mainwindow/main/FrmMain.h"
