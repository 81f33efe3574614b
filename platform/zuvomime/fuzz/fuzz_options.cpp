// Sanitizer and libFuzzer defaults of every libFuzzer target (the environment and the command
// line still override them).
//
// An allocation's stack is recorded for the report of a later fault; with the inputs of a fuzzer
// the stacks are nearly all new, and storing them took up to half of an execution. A finding is
// replayed with full stacks (ASAN_OPTIONS=malloc_context_size=30) once it is found.
//
// The libraries are built with recoverable UBSan checks, so undefined behaviour would only print
// and the fuzzer would go on as if nothing happened: it stops the run like an ASan finding.

#include <cstring>
#include <vector>

extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=0";
}

extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

#ifndef ZUVO_FUZZ_MAX_LEN
#define ZUVO_FUZZ_MAX_LEN 4096
#endif
#define ZUVO_FUZZ_STRING(x) #x
#define ZUVO_FUZZ_FLAG(x) "-max_len=" ZUVO_FUZZ_STRING(x)

// Without -max_len libFuzzer makes inputs as long as the longest seed. The kept inputs hold a
// few of 50 to 90 KB that show a reader stays linear on long text; every mutation of them was
// as long, and the fuzzer ran at a tenth of its speed on inputs no longer than the short ones
// in what they reach. Longer seeds are read cut to the limit.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (!argc || !argv || *argc < 1) {
        return 0;
    }
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) {
            return 0;
        }
    }
    static std::vector<char *> args;
    static char flag[] = ZUVO_FUZZ_FLAG(ZUVO_FUZZ_MAX_LEN);
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}
