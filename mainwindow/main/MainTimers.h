#pragma once

#include <QString>

#include <functional>

// Elapsed milliseconds between a tick count and a stamp: the absolute value of their signed
// 32-bit difference, so a tick count that wrapped around still gives a small number.
quint32 ElapsedTicks(quint32 now, quint32 stamp);

// The work of the main window's two timers, driven by a clock that tests can set. T3T does the
// once-per-start work and opens the information pages; Timer1Timer runs deferred opens, the
// status tips, the blinking button and the offset auto-save. Nothing runs while Closing() is true.
class TMainTimers
{
public:
    TMainTimers();

    void T3T();
    void Timer1Timer();

    // The clock and the random draw (from..to, both included).
    std::function<quint32()> TickCount;
    std::function<int(int from, int to)> RandomInRange;

    // What the timers act on (unset: nothing is done).
    std::function<bool()> Closing;
    std::function<void()> ShowTutorial;
    std::function<void(int n)> OpenInfoPage;
    std::function<void()> OpenSelectedTemplate;
    std::function<void(int index)> ShowTip;
    std::function<void(bool blue)> SetBlinkLook;
    std::function<bool()> OffsetsChanged;
    std::function<QString()> OffsetXText, OffsetYText;   // the offset edits as typed
    std::function<void()> SaveSettings;   // "保存设置"
    std::function<bool(int configId, int value)> SaveConfigInt;
    std::function<int()> RunCounter;

    // State.
    bool TutorialShown = false;
    quint32 InfoPageStamp = 0;
    bool OpenRequest1 = false;   // set by nothing in this program
    bool OpenRequest2 = false;   // set after the designer has closed
    quint32 TipStamp = 0;
    int TipIndex = 0;
    quint32 BlinkStartStamp = 0;
    bool Blinking = false;
    bool BlinkBlue = false;
    quint32 BlinkStamp = 0;
    quint32 OffsetSaveStamp = 0;

private:
    void AskForPrintRecords();
    void InformationPages(quint32 now);
};

// The five status tips: text and longer hint.
QString StatusTipText(int index);
QString StatusTipHint(int index);
