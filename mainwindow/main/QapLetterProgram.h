#pragma once

#include <QStringList>

#include <memory>

class TFrmMain;

// The main program's start and run: counts the run, opens the daily page, creates the main
// window (database, version check, settings), merges the run counter with the database, counts
// the print history, loads the template tree and shows the window.
class TQapLetterProgram
{
public:
    TQapLetterProgram();
    ~TQapLetterProgram();

    // Everything up to the shown window. 0 when the window is up; otherwise the exit code with
    // which the process must end (the window is gone then).
    int Start(const QStringList &arguments = {}, bool show = true);
    // The message loop until the main window closes; the exit code.
    int Exec();

    TFrmMain *MainWindow() const { return m_window.get(); }

private:
    std::unique_ptr<TFrmMain> m_window;
};
