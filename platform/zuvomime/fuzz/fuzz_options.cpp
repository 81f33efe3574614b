// Sanitizer defaults of every libFuzzer target (the environment still overrides them).
//
// An allocation's stack is recorded for the report of a later fault; with the inputs of a fuzzer
// the stacks are nearly all new, and storing them took up to half of an execution. A finding is
// replayed with full stacks (ASAN_OPTIONS=malloc_context_size=30) once it is found.
//
// The libraries are built with recoverable UBSan checks, so undefined behaviour would only print
// and the fuzzer would go on as if nothing happened: it stops the run like an ASan finding.

extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=0";
}

extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
