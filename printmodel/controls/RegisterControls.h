#pragma once

// Registers the print-control classes by class name, in the order templates and the designer
// know them, puts the barcode and bitmap painters into the renderer's slots and installs the
// substitutes of Windows font names. Called once at start, after the application object and
// before any template is opened. Calling it again registers the same classes again: it
// changes nothing, and after ResetControlClasses it fills the registry anew.
void RegisterPrintControls();

// The print model's program-wide state back as at start, before RegisterPrintControls: the
// class registry and both control lists empty, no current page, the renderer's and the
// controls' hooks and options at their defaults. Tests start from here.
void ResetPrintModelState();
