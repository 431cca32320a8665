#pragma once

#include <QString>

#include <functional>

class QWidget;
class TFrmDesign;
class TTemplateManager;

// The designer hand-off of the main window: the selected template goes into the designer with
// its page and header, every save of the designer lands in the template store, and the
// template is opened again on the run panel when the designer is gone.

// "修改设计模板": opens the designer on the selected template. In quick font mode (the run
// panel's "批量设置字体") the designer applies one font, saves and closes by itself. Afterwards
// the template is opened again: through requestReopen (the main window's deferred open on its
// timer) when given, else at once.
void OpenTemplateDesigner(TTemplateManager &templates, QWidget *parent,
                          const std::function<void()> &requestReopen = {});

// The two save handlers given to the designer; true when the store saved. A text without a
// template key is saved under the selected template's key, or reported.
bool SaveTemplateDataCallback(TTemplateManager &templates, const QString &xml, const QString &innerId, bool keep);
bool SaveTemplateSettingsCallback(TTemplateManager &templates, const QString &xml, const QString &innerId, bool flag);

// How the designer is shown once filled; tests drive the window here instead of a modal run.
extern std::function<void(TFrmDesign &designer)> ShowDesignerHook;
// Runs on the new designer before it is filled; tests replace its dialogs here.
extern std::function<void(TFrmDesign &designer)> PrepareDesignerHook;
