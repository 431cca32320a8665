#pragma once

// A template made of given controls, stored and opened through the template tree.

#include "TemplateSupport.h"

#include "common/base/Base64.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"
#include "waybill/templates/TemplateStore.h"

#include <QScrollArea>

struct TPageControl
{
    const char *ClassName;
    const char *Id;
    int StoreFlag;
};

// Stores a template with the controls (one below the other) and opens it; true when it opened.
inline bool OpenMadePage(TTemplateManager &manager, const QList<TPageControl> &controls,
                         const QList<TControlBinding> &bindings = {},
                         const QString &templateId = QStringLiteral("7C5E2A9B1D3F4E6A8B0C2D4E6F8A0B13"))
{
    QString pageXml;
    {
        QScrollArea area;
        TEditPanels page(0, &area);
        page.DBID = templateId;
        int y = 10;
        for (const TPageControl &c : controls) {
            QWidget *control = PrintControlFactory(QString::fromLatin1(c.ClassName), page.DesignPanel());
            if (!control)
                return false;
            control->setGeometry(10, y, 220, 26);
            y += 32;
            QObject *design = DesignOf(control)->GetDesignObject();
            design->setProperty("ControlId", QString::fromLatin1(c.Id));
            design->setProperty("DbStoreFlag", c.StoreFlag);
        }
        pageXml = SavePageToXml(&page);
    }
    TTemplateHeader header;
    header.RealWidth = 240;
    header.RealHeight = 140;
    header.RealType = 1;
    header.Bindings = bindings;
    QString error;
    if (!InsertNewTemplate(templateId, SampleCategoryId, QStringLiteral("测试模板"), Base64EncodeTextSafe(pageXml),
                           Base64EncodeTextSafe(BuildTemplateHeader(header)), &error))
        return false;
    manager.LoadTemplateTree();
    for (TRPNode *n : manager.AllNodes())
        if (n->Rec.InnerID.trimmed() == templateId) {
            manager.SelectAndOpen(n);
            return CurrentPage != nullptr;
        }
    return false;
}

template <class T = QWidget>
T *Control(const char *id)
{
    return qobject_cast<T *>(FindControlById(QString::fromLatin1(id)));
}
