// Entries shared by the two halves of the stand-in host (the mx part and the
// mex part), so that the error exit and the console live in one place even
// when the halves are built as separate libraries.
#ifndef STANDIN_CORE_H
#define STANDIN_CORE_H

extern "C" {
// Ends the current call with the message; never returns.
MEXHOST_NORETURN void standinRaise(const char* message);
// Appends a console text (a printed piece, or "<pause>").
void standinConsole(const char* text);
}

#endif  // STANDIN_CORE_H
