/*
 * Declares the box on the page and two helpers it makes on demand, one for design and storing, one
 * for printing. The box itself holds the checked state, the group and the style, and the design
 * object reads and writes them straight through, so a property set there acts at once on the live
 * box. The options for storing a text, and the design object's own link, are kept in the design
 * object instead.
 */
#pragma once

// The check box print control: prints "√" when checked; boxes of one group act as radio
// buttons, and a box passes its state on to the boxes whose IDs it keeps.

#include "common/ui/XStandard.h"
#include "printmodel/controls/QapTextDesign.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QPointer>
#include <QStringList>

// moc needs the QObject base named first, so TXCheckBox must stay ahead of TQapElementBase.
class TPCostomCheckBox : public TXCheckBox, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(int TextStyle MEMBER TextStyle)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(int CheckGroup MEMBER CheckGroup)
    Q_PROPERTY(int DbStoreFlag MEMBER DbStoreFlag)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
public:
    explicit TPCostomCheckBox(QWidget *owner = nullptr);

    void SetIDText(const QString &id) { SetID(id); }
    int GetPaperIndex() const;
    void SetPaperIndex(int value);

    // As the text edit's: an ID already held answers its position plus one.
    int AddLink(const QString &id);
    void RemoveLink(const QString &id);
    const QStringList &LinkIds() const { return FLinkIds; }

    // Runs after every change of the checked state while the click handling is on.
    void CheckClick(TPCostomCheckBox *sender);

    int TextStyle = 0;
    int CheckGroup = 0;   // 0 or less: no group
    int DbStoreFlag = 0;
    QPointer<TPCostomCheckBox> Link;   // kept, drives nothing

protected:
    // Each call makes a new object that points back at this box and passes to the caller.
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;

private:
    void StateChanged();

    // IDs, not pointers: CheckClick looks the controls up at each change, so a link may name a box
    // that does not exist yet or no longer does.
    QStringList FLinkIds;
    // Off only while CheckClick unchecks the group, so that changes to this box start no handling
    // of their own meanwhile.
    bool FClickOn = true;
    // On while this box passes its state on; a second CheckClick on it then returns at once.
    bool FInClick = false;
};

// CheckClick picks the boxes of a group by this class name. Renaming the class, or dropping
// Q_OBJECT, which makes metaObject report the name, would stop the boxes from unchecking each
// other.
class TQAPCheckBox : public TPCostomCheckBox
{
    Q_OBJECT
public:
    using TPCostomCheckBox::TPCostomCheckBox;
};

// Storing is answered in three parts: CanStore tells whether, GetStoreType which type,
// GetStoreValue the content. The last does not test whether the box is checked, so CanStore has to
// be asked for that.
class TPCheckBoxDesigned : public TQapBaseDesigned,
                           public IQAPEvent,
                           public IQAPDBStore,
                           public TQapTextDesignImpl
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(QString FontName READ GetFontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ GetFontSize WRITE SetFontSize)
    Q_PROPERTY(bool FontBold READ GetFontBold WRITE SetFontBold)
    Q_PROPERTY(bool FontItalic READ GetFontItalic WRITE SetFontItalic)
    Q_PROPERTY(bool FontUnderLine READ GetFontUnderLine WRITE SetFontUnderLine)
    Q_PROPERTY(bool FontStrikeOut READ GetFontStrikeOut WRITE SetFontStrikeOut)
    Q_PROPERTY(int Top READ GetTop WRITE SetTop)
    Q_PROPERTY(int Left READ GetLeft WRITE SetLeft)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int FontExtStyle READ GetFontExtStyle WRITE SetFontExtStyle)
    Q_PROPERTY(QString ControlName READ GetControlName WRITE SetControlName)
    Q_PROPERTY(QString ControlId READ GetControlId WRITE SetControlId)
    Q_PROPERTY(int FontColor READ GetFontColorValue WRITE SetFontColorValue)
    Q_PROPERTY(QString LableCaption READ GetLableCaption WRITE SetLableCaption)
    Q_PROPERTY(int CheckGroup READ GetCheckGroup WRITE SetCheckGroup)
    Q_PROPERTY(bool BoDefaultCheck READ GetBoDefaultCheck WRITE SetBoDefaultCheck)
    Q_PROPERTY(QObject *Link READ GetLink WRITE SetLink)
    Q_PROPERTY(bool SaveAsText MEMBER SaveAsText)
    Q_PROPERTY(QString DbStoreText MEMBER DbStoreText)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlag WRITE SetDbStoreFlag)
public:
    explicit TPCheckBoxDesigned(TPCostomCheckBox *box);
    // The cast holds because the constructor takes nothing but a TPCostomCheckBox.
    TPCostomCheckBox *Box() const { return static_cast<TPCostomCheckBox *>(Control()); }

    QString GetLableCaption() const { return Box()->text(); }
    void SetLableCaption(const QString &text) { Box()->setText(text); }
    int GetCheckGroup() const { return Box()->CheckGroup; }
    void SetCheckGroup(int group) { Box()->CheckGroup = group; }
    bool GetBoDefaultCheck() const { return Box()->isChecked(); }
    // Changes the live box, so linked boxes and the group react as they do to a click.
    void SetBoDefaultCheck(bool on) { Box()->setChecked(on); }
    QObject *GetLink() const { return FLink.data(); }
    // An object of another type clears the link; QPointer turns null by itself when the linked box
    // is destroyed.
    void SetLink(QObject *box) { FLink = qobject_cast<TPCostomCheckBox *>(box); }

    bool SaveAsText = false;
    QString DbStoreText;

    // IQAPEvent
    void AddLink(const QString &controlId) override { Box()->AddLink(controlId); }
    void RemoveLink(const QString &controlId) override { Box()->RemoveLink(controlId); }

    // IQAPDBStore: the checked state, or the fixed text; an unchecked box stores nothing.
    int GetStoreType() const override { return SaveAsText ? 6 : 1; }
    void GetStoreValue(TDataStoreValue &value) override;
    int GetDbStoreFlag() const override { return Box()->DbStoreFlag; }
    void SetDbStoreFlag(int flag) override { Box()->DbStoreFlag = flag; }
    bool CanStore() const override { return Box()->isChecked(); }

    // IQAPDesign, IQAPTextDesign
    QObject *GetDesignObject() override { return this; }
    QObject *GetDesignObject2() override { return this; }
    int GetTextStyle() const override { return Box()->TextStyle; }
    bool HasTextStyle() const override { return false; }
    void SetTextStyle(int style) override { Box()->TextStyle = style; }

private:
    QPointer<TPCostomCheckBox> FLink;
};

class TPCheckBoxPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    // One item whatever the argument; GetItem ignores its index to match.
    int GetCount(int) override { return 1; }
};
