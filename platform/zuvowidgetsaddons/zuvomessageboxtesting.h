// Test control of every modal question: scripted answers and a record of what was asked.
#pragma once

#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QList>

#include <functional>

namespace ZuvoMessageBox::Testing
{
// Answers are used first in, first out, one per question.
ZUVOWIDGETSADDONS_EXPORT void pushAnswer(const Answer &answer);
// Called for a question when no pushed answer is left.
ZUVOWIDGETSADDONS_EXPORT void setAnswerer(const std::function<Answer(const Question &)> &answerer);
// Every question that reached the seam, in order (stored don't-ask-again answers never do).
ZUVOWIDGETSADDONS_EXPORT QList<Question> questions();
ZUVOWIDGETSADDONS_EXPORT int pendingAnswers();
// Drops answers, the answerer and the record.
ZUVOWIDGETSADDONS_EXPORT void reset();
// Forces the no-blocking behaviour outside QStandardPaths' test mode.
ZUVOWIDGETSADDONS_EXPORT void setStrict(bool strict);
}
