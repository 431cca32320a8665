#include "printmodel/model/Model.h"
#include "mainwindow/main/Main.h"
