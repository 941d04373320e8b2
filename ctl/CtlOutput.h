#pragma once

struct CtlResult;
struct ParsedArguments;

// Prints `result`: with --json, its JSON on standard output; otherwise its
// text there and its notes on the error output, with the way to the help
// after a mistake in the arguments. Returns the exit status.
int printResult(const CtlResult &result, const ParsedArguments &parsed);
