#pragma once

#include <QMap>
#include <QString>

class QLineEdit;
class QPushButton;
class TXMemo;

// The buttons a record window switches between browsing and editing.
struct TRecordEditButtons
{
    QPushButton *New;
    QPushButton *Edit;
    QPushButton *Delete;
    QPushButton *Cancel;
    QPushButton *Save;
};

// Makes the text edits and the memo writable only while editing; new/edit/delete work while
// browsing, cancel/save while editing.
void ApplyRecordEditState(bool editing, const QMap<QString, QLineEdit *> &edits, TXMemo *memo,
                          const TRecordEditButtons &buttons);
