#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Edits a database connection text in place of the Windows data-link dialog: the text without
// its password and, apart, the password (masked), which is kept for this run and never stored.
class TFrmDataLink : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDataLink(const QString &seed, QWidget *parent = nullptr);
    QLineEdit *ConnEdit;
    QLineEdit *PwdEdit;
    QLabel *HelpLabel;
    // The edited text (without its password); the password goes to the kept passwords.
    QString Result();
};

// Shows the dialog seeded with a text; the edited text when accepted, the seed when cancelled.
QString EditConnectionText(QWidget *parent, const QString &seed);
