#pragma once

// Pages and pictures for the tests of the template page, its XML form and the controls on it.

#include "common/base/Log.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"
#include "support/TempAppDir.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include <memory>

// A picture whose corners differ: red top-left quarter, blue top-right, green bottom-left, white
// elsewhere, so turns and mirrors show.
inline QImage CornerPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, Qt::red);
    p.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::blue);
    p.fillRect(0, height / 2, width / 2, height - height / 2, Qt::green);
    return image;
}

inline QByteArray JpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

// A temporary program folder whose log lines are written before it goes.
class LoggedAppDir : public TempAppDir
{
public:
    ~LoggedAppDir() { StopLogThread(); }
};

// A temporary program folder, the control classes registered, and a page on a scroll box.
class PageFixture
{
public:
    PageFixture()
    {
        RegisterPrintControls();
        ScrollBox.resize(800, 600);
        Page = std::make_unique<TEditPanels>(0, &ScrollBox);
    }
    ~PageFixture()
    {
        Page.reset();
        StopLogThread();
    }

    template <typename T>
    T *Add(int left, int top, int width, int height)
    {
        auto *control = new T(Page->DesignPanel());
        control->setGeometry(left, top, width, height);
        return control;
    }

    TempAppDir Dir;
    QScrollArea ScrollBox;
    std::unique_ptr<TEditPanels> Page;
};
