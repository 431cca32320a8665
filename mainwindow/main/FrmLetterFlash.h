#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QScrollArea;
class TMylinkEx;

// The tutorial window "教程": the video and document tutorial links under the title "使用教程",
// a link to the makers' web site and "关闭". Shown once per run without waiting.
class TFrmLetterFlash : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLetterFlash(QWidget *parent = nullptr);
    void LoadVideoTutorials();
    void LoadDocumentTutorials();
    void WebLinkClick();

    QScrollArea *ScrollBox = nullptr;
    QWidget *ListBox = nullptr;
    TMylinkEx *WebLink = nullptr;
    QPushButton *CloseButton = nullptr;
    QList<TMylinkEx *> Links;
};

// The makers' web-site address of the tutorial window; empty when no address is set.
QString TutorialSiteUrl();
