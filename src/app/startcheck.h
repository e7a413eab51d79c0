#pragma once

#include <QString>

namespace drivoq {

class FormMain;

/// The argument that starts the program's own start-up check.
inline constexpr char kSelfCheckArgument[] = "--self-check";

/// Drives a started program the way a learner would, for installation tests: waits for the main
/// menu, opens practice and loads the first chapter, sits a short exam and ends it, then ends the
/// program. Message boxes and dialogs are answered as they come up (Yes where asked) and printed
/// on standard output with every step, so a failing run says where it stopped. The program ends
/// with status 0 when every step was reached, 1 otherwise (also after `timeoutMs`).
void startSelfCheck(const FormMain* mainMenu, int timeoutMs = 60000);

} // namespace drivoq
