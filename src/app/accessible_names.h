// Names a screen reader announces for controls that show no text of their
// own: icon-only buttons say their tool tip, and the parts Qt's calendar
// builds itself get names in the program's language.
#pragma once

#include <QString>

class QAbstractButton;
class QCalendarWidget;

namespace corvane {

// A tool tip as one spoken line: its line breaks become spaces.
QString spokenText(const QString& hint);
// An icon-only button is named after its tool tip.
void nameAfterToolTip(QAbstractButton* button);
// The month arrows and the day grid of a calendar.
void nameCalendarParts(QCalendarWidget* calendar);

} // namespace corvane
