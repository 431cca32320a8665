// Tutorial links and the close check of the main window.
#include "mainwindow/main/FrmMain.h"

#include "mainwindow/main/CloseQueryFrm.h"
#include "mainwindow/main/Tutorials.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScrollArea>

TCloseBackup &TFrmMain::CloseBackup()
{
    if (!CloseCheck)
        CloseCheck = std::make_unique<TCloseCheck>();
    return CloseCheck->Backup;
}

bool TFrmMain::FormCloseQuery()
{
    if (!CloseCheck)
        CloseCheck = std::make_unique<TCloseCheck>();
    CloseCheck->Owner = this;
    if (CloseCheck->ProgramFileName.isEmpty())
        CloseCheck->ProgramFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return CloseCheck->FormCloseQuery();
}

void TFrmMain::LoadVideoTutorials()
{
    // The link area is as wide as the page.
    TutorialBox->resize(std::max(TutorialBox->width(), VideoPanel->width() - 20), TutorialBox->height());
    TutorialListOffset = 0;
    BuildTutorialList(TutorialBox, TTutorialKind::Videos);
}

void TFrmMain::LoadDocumentTutorials()
{
    BuildTutorialList(TutorialBox, TTutorialKind::Documents);
}
