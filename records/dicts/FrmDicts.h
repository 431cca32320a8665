#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TInetDataSet;
class TInetDbGrid;

// The dictionary window "数据字典": categories on the left, their entries on the right, the
// entry edits below. The categories come through the shared query FbQuery9 and the entries
// through FbQuery10, which stands on the picked entry when the window closes.
class TFrmDicts : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDicts(QWidget *parent = nullptr);
    ~TFrmDicts() override;

    // Hides the editing controls; a double click on an entry then closes the window.
    void SetPickMode();
    bool PickMode() const { return m_pickMode; }
    int EditMode() const { return m_mode; }  // 0 none, 1 change, 2 new

    TInetDbGrid *DBGrid1;
    TInetDbGrid *DBGrid2;
    QLineEdit *XEdit1;
    QLineEdit *XEdit2;
    QLabel *XLabel1;
    QLabel *XLabel2;
    QLabel *XLabel3;
    QPushButton *Btn1, *Btn2, *Btn3, *Btn4, *Btn5;
    QPushButton *XBitBtn1, *XBitBtn2, *XBitBtn5;

    TInetDataSet *Categories() const { return m_dirs.get(); }
    TInetDataSet *Entries() const { return m_details.get(); }

    void Btn1Click();  // 新建
    void Btn2Click();  // 修改
    void Btn3Click();  // 取消
    void Btn4Click();  // 删除
    void Btn5Click();  // 保存
    void XBitBtn1Click();  // +添加分类
    void XBitBtn2Click();  // -删除分类
    void EntryDoubleClick();

    void LoadCategories();
    void LoadEntries();

private:
    void ButtonsToRest();
    void ButtonsToEdit();
    void CategoryMoved();
    void EntryMoved();
    void RestorePositions(qint64 dirId, qint64 detailId);

    std::unique_ptr<TInetDataSet> m_dirs;
    std::unique_ptr<TInetDataSet> m_details;
    QString m_key;  // category InnerId for a new entry, entry InnerId for a change
    int m_mode = 0;
    bool m_pickMode = false;
};

// The small picker "选择数据": shows the entries the caller opened in FbQuery10; the row that
// is current when the window closes is the result (FbQuery10 stands on it).
class TFrmDictFinds : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDictFinds(QWidget *parent = nullptr);
    ~TFrmDictFinds() override;

    TInetDbGrid *DBGrid2;
    QLabel *XLabel1;
    QPushButton *XBitBtn5;
    TInetDataSet *Entries() const { return m_details.get(); }

private:
    void EntryMoved();
    std::unique_ptr<TInetDataSet> m_details;
};

// The entry grid's columns: "序号", "字典标题", "字典数据".
void ShowDictEntryColumns(TInetDataSet &entries);
