/*
 * Publishes the settings of one text edit as properties and answers the interfaces for colour,
 * numeric value, storing, linking and data binding. The plain accessors forward to the edit, which
 * holds the only copy of those values. The store flag, bind kind and background colour are kept
 * here as well, and their setters copy them to the edit, so a write straight to the edit leaves
 * this object behind. Links work from two sides: DateLinkId names the source of this edit, while
 * the IQAPEvent calls manage the receivers of its text.
 */
#pragma once

// The design object of the text edit: what the template stores and the inspector shows.

#include "printmodel/controls/QapEdit.h"

// Tied to one edit for its whole life. The edit's destructor calls ReleaseLink while its ID can
// still be read, so the destructor here has no link left to undo.
class TPEditDesigned : public TQapBaseDesigned,
                       public IQAPBakcGroundColor,
                       public IQAPExprFloatValue,
                       public IQAPRunData,
                       public IQAPDBStore,
                       public IQAPEvent,
                       public IQAPDataBind,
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
    Q_PROPERTY(int Left READ GetLeft WRITE SetLeft)
    Q_PROPERTY(int Top READ GetTop WRITE SetTop)
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(int FontExtStyle READ GetFontExtStyle WRITE SetFontExtStyle)
    Q_PROPERTY(QString Expr MEMBER Expr)
    Q_PROPERTY(QString ControlName READ GetControlName WRITE SetControlName)
    Q_PROPERTY(QString ControlId READ GetControlId WRITE SetControlId)
    Q_PROPERTY(int FontColor READ GetFontColorValue WRITE SetFontColorValue)
    Q_PROPERTY(TQAPEditLink QAPEditLink READ GetQAPEditLink WRITE SetQAPEditLink)
    Q_PROPERTY(QString DateLinkId READ GetDateLinkId WRITE SetDateLinkId)
    Q_PROPERTY(int MaxCharLen READ GetMaxCharLen WRITE SetMaxCharLen)
    Q_PROPERTY(bool BoOnlyNum READ GetBoOnlyNum WRITE SetBoOnlyNum)
    Q_PROPERTY(bool BoOnlyFloat READ GetBoOnlyFloat WRITE SetBoOnlyFloat)
    Q_PROPERTY(bool BoOnlyFloat2 READ GetBoOnlyFloat2 WRITE SetBoOnlyFloat2)
    Q_PROPERTY(bool BoMinValue READ GetBoMinValue WRITE SetBoMinValue)
    Q_PROPERTY(double MinValue READ GetMinValue WRITE SetMinValue)
    Q_PROPERTY(bool BoMaxValue READ GetBoMaxValue WRITE SetBoMaxValue)
    Q_PROPERTY(double MaxValue READ GetMaxValue WRITE SetMaxValue)
    Q_PROPERTY(bool AutoWrapble READ GetAutoWrapble WRITE SetAutoWrapble)
    Q_PROPERTY(int LineSapce READ GetLineSapce WRITE SetLineSapce)
    Q_PROPERTY(int AutoWrapblePrintYOffSet READ GetAutoWrapblePrintYOffSet WRITE SetAutoWrapblePrintYOffSet)
    Q_PROPERTY(int SecLinePrintXOffSet READ GetSecLinePrintXOffSet WRITE SetSecLinePrintXOffSet)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool TryNum READ GetTryNum WRITE SetTryNum)
    Q_PROPERTY(bool BoPrint READ GetBoPrint WRITE SetBoPrint)
    Q_PROPERTY(bool BoUpperCase READ GetBoUpperCase WRITE SetBoUpperCase)
    Q_PROPERTY(bool BoLowerCase READ GetBoLowerCase WRITE SetBoLowerCase)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlag WRITE SetDbStoreFlag)
    Q_PROPERTY(QString StarStr READ GetStarStr WRITE SetStarStr)
    Q_PROPERTY(QString EndStr READ GetEndStr WRITE SetEndStr)
    Q_PROPERTY(int BindDirItemid READ GetBindDirItemid WRITE SetBindDirItemid)
    Q_PROPERTY(bool ShowRightQuickConfig READ GetShowRightQuickConfig WRITE SetShowRightQuickConfig)
    Q_PROPERTY(int BakcGroundColor READ GetBakcGroundColor WRITE SetBakcGroundColor)
public:
    // Tells whether a live source edit is attached, not whether an ID has been stored.
    enum TQAPEditLink { CLNone, CLOne };
    Q_ENUM(TQAPEditLink)

    explicit TPEditDesigned(TPCostomEdit *edit);
    ~TPEditDesigned() override;
    // The cast is unchecked and relies on the constructor, which accepts nothing but a
    // TPCostomEdit.
    TPCostomEdit *Edit() const { return static_cast<TPCostomEdit *>(Control()); }

    // Held only on the design object; the edit has no copy of it.
    QString Expr;

    // Renaming empties the text.
    void SetControlName(const QString &name);
    // Link is a QPointer, so this falls back to CLNone by itself when the source edit is
    // destroyed.
    TQAPEditLink GetQAPEditLink() const { return Edit()->Link ? CLOne : CLNone; }
    // Takes the property write and leaves the link alone, because the value follows from Link. To
    // change the link, set DateLinkId.
    void SetQAPEditLink(TQAPEditLink) {}
    QString GetDateLinkId() const;
    // Undoes the old link and links the edit to the control of that ID as its source.
    void SetDateLinkId(const QString &id);
    // Takes this edit off the source it is linked to.
    void UndoLink();
    // The same, and the link is forgotten (the edit is going).
    void ReleaseLink();
    // A receiver loaded before its source links up when the source takes its ID.
    void SetControlId(const QString &id);
    // The ID as it was asked for, even while no control answers to it. GetDateLinkId instead gives
    // the current ID of the linked edit, and an empty string without one.
    QString StoredDateLinkId() const { return FDateLinkId; }

    // 0 means no limit, in reading and in writing.
    int GetMaxCharLen() const;
    void SetMaxCharLen(int length);
    // The three format flags are views of the one DisplayFormat, so at most one of them reads
    // true. Turning another on replaces the first.
    bool GetBoOnlyNum() const { return Edit()->DisplayFormat() == dfInteger; }
    void SetBoOnlyNum(bool on);
    bool GetBoOnlyFloat() const { return Edit()->DisplayFormat() == dfCurrency; }
    void SetBoOnlyFloat(bool on);
    bool GetBoOnlyFloat2() const { return Edit()->DisplayFormat() == dfDecimal; }
    void SetBoOnlyFloat2(bool on);
    // The switch and the limit are separate values: turning the limit off keeps MinValue for the
    // next time it is turned on. The maximum works the same way.
    bool GetBoMinValue() const { return Edit()->HasMinValue; }
    void SetBoMinValue(bool on) { Edit()->HasMinValue = on; }
    double GetMinValue() const { return Edit()->MinValue; }
    void SetMinValue(double v) { Edit()->MinValue = v; }
    bool GetBoMaxValue() const { return Edit()->HasMaxValue; }
    void SetBoMaxValue(bool on) { Edit()->HasMaxValue = on; }
    double GetMaxValue() const { return Edit()->MaxValue; }
    void SetMaxValue(double v) { Edit()->MaxValue = v; }
    bool GetAutoWrapble() const { return Edit()->GetAutoWrapble(); }
    // Goes through the edit's setter, which also redraws or hides the wrapped lines on the panel.
    void SetAutoWrapble(bool on) { Edit()->SetAutoWrapble(on); }
    int GetLineSapce() const { return Edit()->LineSapce; }
    // Extra distance between wrapped lines, added to the edit's height for each line step in
    // print. It is written straight to the field, as the preview does not use it.
    void SetLineSapce(int v) { Edit()->LineSapce = v; }
    int GetAutoWrapblePrintYOffSet() const { return Edit()->AutoWrapblePrintYOffSet; }
    // Shifts every wrapped item in print, the first line included. The preview is not affected.
    void SetAutoWrapblePrintYOffSet(int v) { Edit()->AutoWrapblePrintYOffSet = v; }
    int GetSecLinePrintXOffSet() const { return Edit()->GetPrintXOffSet(); }
    // The edit knows this value as PrintXOffSet. It moves the second and later lines, in the
    // preview as well as in print, so the setter redraws.
    void SetSecLinePrintXOffSet(int v) { Edit()->SetPrintXOffSet(v); }
    bool GetReadOnly() const { return Edit()->isReadOnly(); }
    void SetReadOnly(bool on) { Edit()->setReadOnly(on); }
    bool GetTryNum() const { return Edit()->TryNum; }
    // Concerns text arriving from a source: with it on, the source sends only the number found in
    // its text.
    void SetTryNum(bool on) { Edit()->TryNum = on; }
    bool GetBoPrint() const { return Edit()->BoPrint; }
    // Off, the edit gives no print items, and its wrapped preview is empty the next time it is
    // drawn.
    void SetBoPrint(bool on) { Edit()->BoPrint = on; }
    // Upper and lower case share the one CharCase of the edit, so both can read false but not both
    // true.
    bool GetBoUpperCase() const { return Edit()->CharCase() == ecUpperCase; }
    void SetBoUpperCase(bool on);
    bool GetBoLowerCase() const { return Edit()->CharCase() == ecLowerCase; }
    void SetBoLowerCase(bool on);
    QString GetStarStr() const { return Edit()->StarStr; }
    // Prefix and suffix join the text only in FullText, for printing and wrapping; the text that
    // is stored or pushed to receivers does not contain them.
    void SetStarStr(const QString &s) { Edit()->StarStr = s; }
    QString GetEndStr() const { return Edit()->EndStr; }
    void SetEndStr(const QString &s) { Edit()->EndStr = s; }
    int GetBindDirItemid() const { return Edit()->BindDirItemid; }
    void SetBindDirItemid(int v) { Edit()->BindDirItemid = v; }
    bool GetShowRightQuickConfig() const { return Edit()->ShowRightQuickConfig; }
    // Reading DbStoreFlag can turn this off again when the flag is 91, 92 or 93.
    void SetShowRightQuickConfig(bool on) { Edit()->ShowRightQuickConfig = on; }

    // IQAPBakcGroundColor
    TColor GetBakcGroundColor() const override { return FBackColor; }
    // Updates the copy here and the edit together. The constructor takes the edit's colour as the
    // starting value, so both begin equal.
    void SetBakcGroundColor(TColor color) override;

    // IQAPExprFloatValue
    double GetFloatValue() const override { return Edit()->Value(); }
    // Sets the number without passing it on to linked edits.
    void SetFloatValue(double value) override;
    bool IsNumberOnly() const override { return Edit()->IsNumberFormat(); }
    // False for the store flags 4, 90, 1100 and 1104, true for the rest, the initial -1 included.
    bool AcceptsValue() const override;

    // IQAPRunData
    void SetRunText(const QString &text) override { Edit()->SetValidText(text); }

    // IQAPDBStore
    int GetStoreType() const override;
    // Clears the record first, then fills just the one field that belongs to the type code.
    void GetStoreValue(TDataStoreValue &value) override;
    // Reading 91, 92 or 93 switches the edit's quick-settings panel off.
    int GetDbStoreFlag() const override;
    // A positive flag also shows the choose-data button. A later SetBindKind decides on the button
    // anew.
    void SetDbStoreFlag(int flag) override;
    bool CanStore() const override { return true; }

    // IQAPEvent
    void AddLink(const QString &controlId) override { Edit()->AddLink(controlId); }
    // Called by a receiver's UndoLink with the receiver's own ID, so the receiver must still have
    // the ID it was registered under.
    void RemoveLink(const QString &controlId) override { Edit()->RemoveLink(controlId); }

    // IQAPDataBind
    int GetBindKind() const override { return FBindKind; }
    // Shows the choose-data button for kind 1 and for the fields that have lookups.
    void SetBindKind(int kind) override;
    QString GetDataSourceName() const override { return FDataSourceName; }
    // Has no effect until a bind kind other than -1 has been set.
    void SetDataSourceName(const QString &name) override;
    QString GetTableName() const override { return FTableName; }
    void SetTableName(const QString &name) override { FTableName = name; }
    QString GetBindCaption() const override { return QStringLiteral("文字编辑框"); }
    void SetFieldName(const QString &name) override { FFieldName = name; }
    QString GetFieldName() const override { return FFieldName; }
    QString GetBoundValue() const override { return FBoundValue; }
    // Keeps the value apart from the edit's text, so GetBoundValue still gives the bound one after
    // the user has typed over it.
    void SetBoundValue(const QString &value) override;

    // IQAPDesign, IQAPTextDesign
    QObject *GetDesignObject() override { return this; }
    // UndoLink queries this object for IQAPEvent to take a receiver off its source.
    QObject *GetDesignObject2() override { return this; }
    int GetTextStyle() const override { return Edit()->TextStyle; }
    bool HasTextStyle() const override { return true; }
    // Written straight to the edit; GetItem hands it to the print item as the horizontal
    // alignment.
    void SetTextStyle(int style) override { Edit()->TextStyle = style; }

protected:
    // Chosen by the edit's class name, with one caption for all names not listed.
    QString HelpCaption() const override;

private:
    // -1 means that no kind has been set yet, which makes SetDataSourceName ignore names.
    int FBindKind = -1;
    QString FDataSourceName, FTableName, FFieldName, FBoundValue;
    // Outlives a failed lookup, so that a source appearing later can still be matched to it. Only
    // ReleaseLink empties it without a new ID.
    QString FDateLinkId;
    // Starts at -1, which shows no button and matches none of the special flags.
    int FDbStoreFlag = -1;
    TColor FBackColor;
};
