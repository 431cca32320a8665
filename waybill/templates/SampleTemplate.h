#pragma once

// The sample template of a new database (made by tools/sampletemplate) and of an older one.

#include <QList>
#include <QString>

// A text edit of the sample that wraps inside its box on the form.
struct TSampleFieldFit
{
    const char *Id;
    int Left, Top, Width, Height, FontSize;
};
// The address and phone edits of both parties: two lines of phones, three of address, each
// edit's font button (18 pixels right of it) inside its party's box.
const QList<TSampleFieldFit> &SampleFieldFits();

// The sample's page text with those edits fitted (placed as listed, wrapping on).
QString FitSampleFields(const QString &pageXml);

// An older database's sample template that its user never changed (its digest is the one it was
// shipped with) gets the fitted edits; a changed one is left as it is. False when the stored
// template could not be read or written (logged); true otherwise.
bool FitOlderSampleTemplate();
