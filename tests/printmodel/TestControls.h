/*
 * Provides two widgets that are also control elements, an edit and a box, with design and print
 * objects simple enough to inspect. Each widget hands out its design object through CreateDesign
 * and its print object through CreatePrintData. The design object mostly keeps what is set on it
 * in plain fields, which tests reach directly or through the published properties. The id is the
 * exception: it lives in the element, and the design object passes it on through Control().
 */
#pragma once

// Simple print controls for the tests of the control model and the design surface.

#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

// TQapBaseDesigned has to stay the first base: moc needs the QObject side to come first when a
// class has several bases.
class TTestDesigned : public TQapBaseDesigned,
                      public IQAPDesign,
                      public IQAPDBStore,
                      public IQAPDataBind,
                      public IQAPFontDesign
{
    Q_OBJECT
public:
    enum TAlign { taLeftJustify, taCenter, taRightJustify };
    // Registers the enumerator names with the meta-object, so that a text such as taCenter can be
    // turned into a value of the Alignment property.
    Q_ENUM(TAlign)

    Q_PROPERTY(QString ControlId READ ControlId WRITE SetControlId)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlag WRITE SetDbStoreFlag)
    Q_PROPERTY(bool FontBold MEMBER FontBold)
    Q_PROPERTY(TAlign Alignment MEMBER Alignment)
    Q_PROPERTY(double Scale MEMBER Scale)
    Q_PROPERTY(qint64 Momey MEMBER Momey)
    Q_PROPERTY(QColor BakcGroundColor MEMBER BakcGroundColor)
    Q_PROPERTY(int FontExtStyle READ GetFontExtStyle WRITE SetFontExtStyle)

    explicit TTestDesigned(QWidget *control) : TQapBaseDesigned(control) {}

    QString ControlId() const;
    void SetControlId(const QString &id);

    // IQAPDesign
    QObject *GetDesignObject() override { return this; }
    int GetTextStyle() const override { return 1; }
    QString GetName() const override { return QString(); }
    QString GetHelpText() const override;
    void SetName(const QString &) override {}
    QObject *GetDesignObject2() override { return this; }

    // IQAPDBStore
    int GetStoreType() const override { return 6; }
    // Clears the record first so that nothing from an earlier use remains, then sets the same type
    // code that GetStoreType reports. No value is filled in.
    void GetStoreValue(TDataStoreValue &value) override
    {
        value.Clear();
        value.TypeCode = 6;
    }
    int GetDbStoreFlag() const override { return FDbStoreFlag; }
    void SetDbStoreFlag(int flag) override { FDbStoreFlag = flag; }
    bool CanStore() const override { return true; }

    // IQAPDataBind
    int GetBindKind() const override { return BindKind; }
    void SetBindKind(int kind) override { BindKind = kind; }
    QString GetDataSourceName() const override { return DataSource; }
    void SetDataSourceName(const QString &name) override { DataSource = name; }
    QString GetTableName() const override { return Table; }
    void SetTableName(const QString &name) override { Table = name; }
    QString GetBindCaption() const override { return QString(); }
    void SetFieldName(const QString &name) override { Field = name; }
    QString GetFieldName() const override { return Field; }
    QString GetBoundValue() const override { return Bound; }
    void SetBoundValue(const QString &value) override { Bound = value; }

    // IQAPFontDesign
    int CanRotate() const override { return Rotatable; }
    // The published FontExtStyle and the field Rotation are one and the same value, so a test may
    // set either and read the other.
    int GetFontExtStyle() const override { return Rotation; }
    void SetFontExtStyle(int rotation) override { Rotation = rotation; }

    // Properties declared with MEMBER read and write these fields directly, with no setter in
    // between. Setting one has no side effect, and a test can compare the field after a property
    // was applied by name.
    bool FontBold = false;
    TAlign Alignment = taLeftJustify;
    double Scale = 1.0;
    qint64 Momey = 0;
    QColor BakcGroundColor = Qt::white;
    int BindKind = 0;
    QString DataSource, Table, Field, Bound;
    int Rotatable = 0;
    int Rotation = 0;

private:
    // Stays at -1 until a flag is set, which keeps an unset flag distinct from 0.
    int FDbStoreFlag = -1;
};

// A design object that adds properties of its own after the inherited ones.
class TTestMoreDesigned : public TTestDesigned
{
    Q_OBJECT
    Q_PROPERTY(QString Expr MEMBER Expr)
public:
    using TTestDesigned::TTestDesigned;
    QString Expr;
};

// Prints nothing (the print items are tested with the real controls).
class TTestPrint : public TQapBasePrint
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
};

// An edit print control.
class TTestEdit : public QLineEdit, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetID)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString Hint MEMBER Hint)
    Q_PROPERTY(bool ShowHint MEMBER ShowHint)
    Q_PROPERTY(int CheckGroup MEMBER CheckGroup)
    Q_PROPERTY(bool Checked MEMBER Checked)
public:
    // Bases are built in the order they are declared, so the QLineEdit is complete when the
    // element base receives the pointer to it.
    explicit TTestEdit(QWidget *owner = nullptr) : QLineEdit(owner), TQapElementBase(this)
    {
        setText(QStringLiteral("design text"));
        setGeometry(0, 0, 80, 24);
    }
    void SetID(const QString &id) { TQapElementBase::SetID(id); }
    // The cast is unchecked and holds because CreateDesign below makes a TTestDesigned. Change the
    // two together.
    TTestDesigned *Design() { return static_cast<TTestDesigned *>(DesignObject()); }

    QString Hint;
    bool ShowHint = false;
    int CheckGroup = 0;
    bool Checked = false;

protected:
    // The new object belongs to the caller through the unique_ptr; it keeps just a plain pointer
    // back to this control.
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override
    {
        return std::make_unique<TTestDesigned>(this);
    }
    std::unique_ptr<TQapBasePrint> CreatePrintData() override
    {
        return std::make_unique<TTestPrint>(this);
    }
};

// A container print control with an inner part it owns itself; other controls may be placed on
// it.
class TTestBox : public QFrame, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    // The label has the box as its Qt parent and is deleted with it, so Inner needs no delete of
    // its own.
    explicit TTestBox(QWidget *owner = nullptr)
        : QFrame(owner), TQapElementBase(this), Inner(new QLabel(this))
    {
        setGeometry(0, 0, 120, 80);
        Inner->setGeometry(10, 10, 50, 20);
    }
    // The caption has no field of its own; the inner label's text is the single copy.
    QString Caption() const { return Inner->text(); }
    void SetCaption(const QString &text) { Inner->setText(text); }

    QLabel *Inner;

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override
    {
        // Makes the derived design object, so a box publishes Expr in addition to what an edit's
        // design object has.
        return std::make_unique<TTestMoreDesigned>(this);
    }
    std::unique_ptr<TQapBasePrint> CreatePrintData() override
    {
        return std::make_unique<TTestPrint>(this);
    }
};

// Defined inline so that several source files can include this header without duplicate
// definitions.
inline QString TTestDesigned::ControlId() const
{
    return ElementOf(Control())->GetID();
}

inline void TTestDesigned::SetControlId(const QString &id)
{
    // The widget and the element base are separate bases of the control, so dynamic_cast is needed
    // to get from one to the other. Control() must be a widget that also derives from
    // TQapElementBase.
    dynamic_cast<TQapElementBase *>(Control())->SetID(id);
}

// The kind's caption, then the component name from the position of the class name's length.
inline QString TTestDesigned::GetHelpText() const
{
    // Object names are taken to be the class name without its leading T plus a number, hence the
    // minus one. For TTestEdit the length is 9, and mid(8) of TestEdit12 gives 12. If the name is
    // no longer than 8 characters, nothing is added to the caption.
    const int from = int(qstrlen(Control()->metaObject()->className()));
    return QStringLiteral("测试框") + Control()->objectName().mid(from - 1);
}
