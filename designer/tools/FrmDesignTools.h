#pragma once

// The designer window's tools: the "操作" menu, the shrink button, the option pane, the formula
// row and editor, wired to the window.

#include "designer/formula/FormulaTools.h"

#include <QObject>

#include <memory>

class TFrmDesign;
class TOptionPane;

class TDesignTools : public QObject
{
    Q_OBJECT
public:
    explicit TDesignTools(TFrmDesign *designer);
    ~TDesignTools() override;

    // The option pages of the selected control; hidden for none.
    void UpdateOptionPages(QWidget *control);
    void HideOptionPages();
    // Frees the modeless editor: its text goes to the designer first.
    void CloseFormulaEditor();
    // The formula commands.
    void OpenFormulaEditor();
    void OpenModelessFormulaEditor();
    void ShrinkPage();

    TOptionPane *Pane = nullptr;
    TFormulaTools Formula;
    TFormulaBar *FormulaBar = nullptr;
    std::unique_ptr<TFormulaEditorHost> Editors;

private:
    void BuildMenu();
    // Marks the page changed and redraws the selection frames.
    void PageChanged();
    void SelectControl(QWidget *control);
    QWidget *Selected() const;
    void PullFormula();
    void PushFormula();

    TFrmDesign *FDesigner;
};
