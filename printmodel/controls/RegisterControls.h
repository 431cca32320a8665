#pragma once

// Registers the print-control classes by class name, in the order templates and the designer
// know them, and puts the barcode and bitmap painters into the renderer's slots. Called once at
// start, before any template is opened; calling it again changes nothing.
void RegisterPrintControls();
