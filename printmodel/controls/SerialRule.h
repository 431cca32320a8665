#pragma once

// The segment rules of a product serial number: one fixed 683-byte record per segment, and the
// rule block that a template stores as Base64 (a 16-byte header, then the records).

#include "printmodel/model/QapInterfaces.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

// Segment kinds.
enum TSerialSegmentKind : uint8_t {
    skNone = 0,
    skDateShort = 1,   // mmdd
    skDateMedium = 2,  // yymmdd
    skDateLong = 3,    // yyyymmdd
    skDict = 4,        // an entry of a dictionary category
    skTyped = 6,       // a whole number typed at run time
    skCounter = 8,     // a database counter
};

// What a change of a segment does to a counter.
enum TSerialChangeAction : uint8_t { caNone = 0, caIncrement = 1, caReset = 2 };

// One segment record, read and written field by field at its fixed offsets (little-endian);
// bytes no field covers are kept as they are. Texts are GBK with a length byte in front.
class TSerialRule
{
public:
    TSerialRule() = default;
    explicit TSerialRule(const TSerialRuleRec &rec) : Rec(rec) {}

    uint8_t Kind() const { return Rec.Bytes[0]; }
    void SetKind(uint8_t kind) { Rec.Bytes[0] = kind; }
    bool IsDate() const { return Kind() >= skDateShort && Kind() <= skDateLong; }
    int Counter() const { return Int(1); }
    void SetCounter(int n) { SetInt(1, n); }
    QString DictDir() const { return Text(5, 72); }
    void SetDictDir(const QString &dir) { SetText(5, 72, dir); }
    // The chosen dictionary entry's ID (dictionary kind) or the typed number.
    int Value() const { return Int(78); }
    void SetValue(int v) { SetInt(78, v); }
    QString Name() const { return Text(90, 50); }
    void SetName(const QString &name) { SetText(90, 50, name); }
    int Width() const { return Int(141); }
    void SetWidth(int w) { SetInt(141, w); }
    int MinValue() const { return Int(145); }
    void SetMinValue(int v) { SetInt(145, v); }
    // For a counter in bill mode: the number of bills in one range.
    int MaxValue() const { return Int(149); }
    void SetMaxValue(int v) { SetInt(149, v); }
    uint8_t ChangeAction() const { return Rec.Bytes[153]; }
    void SetChangeAction(uint8_t a) { Rec.Bytes[153] = a; }
    int AffectedCounter() const { return Int(154); }
    void SetAffectedCounter(int n) { SetInt(154, n); }
    bool LoadLastValue() const { return Flag(158); }
    void SetLoadLastValue(bool on) { SetFlag(158, on); }
    int LastValueIdx() const { return Int(159); }
    void SetLastValueIdx(int idx) { SetInt(159, idx); }
    bool AutoIncrement() const { return Flag(163); }
    void SetAutoIncrement(bool on) { SetFlag(163, on); }
    bool HasRange() const { return Flag(164); }
    void SetHasRange(bool on) { SetFlag(164, on); }
    bool CompareLastDate() const { return Flag(165); }
    void SetCompareLastDate(bool on) { SetFlag(165, on); }
    bool HandDate() const { return Flag(166); }
    void SetHandDate(bool on) { SetFlag(166, on); }
    int LastDateIdx() const { return Int(167); }
    void SetLastDateIdx(int idx) { SetInt(167, idx); }
    bool PerOperator() const { return Flag(171); }
    void SetPerOperator(bool on) { SetFlag(171, on); }
    bool AddDays() const { return Flag(172); }
    void SetAddDays(bool on) { SetFlag(172, on); }
    int Days() const { return Int(173); }
    void SetDays(int days) { SetInt(173, days); }
    bool BillMode() const { return Flag(177); }
    void SetBillMode(bool on) { SetFlag(177, on); }

    TSerialRuleRec Rec;

private:
    int Int(int at) const;
    void SetInt(int at, int v);
    bool Flag(int at) const { return Rec.Bytes[at] != 0; }
    void SetFlag(int at, bool on) { Rec.Bytes[at] = on ? 1 : 0; }
    QString Text(int at, int maxBytes) const;
    void SetText(int at, int maxBytes, const QString &text);
};

// The rule block: none, or a header (version 1, header size 16, data size, count) and the
// records. Reading an outside block takes it only when all four header fields agree with its
// size; anything else leaves no rules.
class TSerialRuleSet
{
public:
    static constexpr int HeaderSize = 16;

    bool Empty() const { return !FHasBlock; }
    int Count() const { return int(FRules.size()); }
    // A new set of n segments keeping the old ones as far as both reach; n below 1 leaves no
    // rules (a block without segments is not kept either).
    void SetCount(int n);
    void Clear();
    // Zeros outside 0..Count - 1.
    TSerialRuleRec Get(int index) const;
    // Ignored outside 0..Count - 1.
    void Set(const TSerialRuleRec &rec, int index);
    TSerialRule Rule(int index) const { return TSerialRule(Get(index)); }

    QByteArray ToBytes() const;
    // False (and no rules) for a block whose header and size disagree.
    bool FromBytes(const QByteArray &bytes);
    // Base64 of the block in the stored line form; empty without rules.
    QString ToBase64() const;
    bool FromBase64(const QString &text);

private:
    bool FHasBlock = false;
    std::vector<TSerialRuleRec> FRules;
};

// A date segment's text: "MMdd", "yyMMdd" or "yyyyMMdd" by kind; empty for other kinds.
QString SerialDateText(uint8_t kind, const QDate &date);
