#pragma once

#include <QString>

// The property inspector's vocabulary: captions, hints and the properties it never shows.

// The caption of a property (looked up without regard to case); the name itself when none.
QString GetPropCaption(const QString &name);
// The hint of a property; empty when none.
QString GetPropHint(const QString &name);
// True for the properties the inspector never shows.
bool IsHiddenProp(const QString &name);
// True when the property is hidden for that class only.
bool IsClassHiddenProp(const QString &className, const QString &propName);
