#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The settings centre "设置中心": edits the shared settings of PP_CONFIG.
class TFrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmConfig(QWidget *parent = nullptr);

    // Fills the form from PP_CONFIG and refreshes the program-wide values it reads.
    void LoadSettings();
    // Writes the form back and updates the program-wide values; false (after telling the user)
    // when a setting could not be stored.
    bool SaveSettings();
    // Replace one row; false (FbLastError set) when the write was rolled back.
    bool SaveConfigInt(int configId, int value);
    bool SaveConfigText(int configId, const QString &text);

    QCheckBox *ChkGlobalOffset;   // (A) 1
    QLineEdit *EdtOffsetX;        // 2
    QLineEdit *EdtOffsetY;        // 3
    QCheckBox *ChkTimedPrint;     // (B) 4
    QLineEdit *EdtInterval;       // 5
    QComboBox *CmbOffsetUnit;     // 6, hidden
    QCheckBox *ChkAutoPaper;      // (C) 7
    QCheckBox *ChkPaperWidthComp; // (C1) 10
    QCheckBox *ChkLandscape;      // (C2) 16
    QCheckBox *ChkStripPhone;     // (D) 9
    QCheckBox *ChkRoutingMark;    // (E) 24
    QCheckBox *ChkNoPrintRecords; // (F) 25
    QCheckBox *ChkCsvChanged;     // (G) 33
    QLineEdit *EdtOldAddrField;   // 34
    QLineEdit *EdtNewAddrField;   // 35
    QCheckBox *ChkExcelAutomation;// (H) 36
    QSpinBox *SpinDecimals;       // 12, hidden
    QPushButton *BtnIeAddr;
    QPushButton *BtnSaveExit;
    QPushButton *BtnExit;

private slots:
    void BtnSaveExitClick();
    void BtnIeAddrClick();

private:
    QStringList m_failures;
};
