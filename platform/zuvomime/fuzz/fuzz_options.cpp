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
#define ZUVO_FUZZ_MAX_LEN_FLAG(x) "-max_len=" ZUVO_FUZZ_STRING(x)

// libFuzzer flags the command line does not name.
//
// -max_len: without it libFuzzer makes inputs as long as the longest seed. The kept inputs hold
// a few of 50 to 90 KB that show a reader stays linear on long text; every mutation of them was
// as long, and the fuzzer ran at a tenth of its speed on inputs that reach no more than the short
// ones. Longer seeds are read cut to the limit.
//
// -entropic_feature_frequency_threshold: the entropic schedule keeps every feature seen fewer
// times than this as "rare" and looks each feature of every execution up in that list. The
// libraries give tens of thousands of features, nearly all rare for the first minutes under the
// default of 255, and the look-ups took up to two thirds of the time. At 16 the targets ran about
// twice as fast and reached as much coverage in the same time.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (!argc || !argv || *argc < 1) {
        return 0;
    }
    static char maxLen[] = ZUVO_FUZZ_MAX_LEN_FLAG(ZUVO_FUZZ_MAX_LEN);
    static char threshold[] = "-entropic_feature_frequency_threshold=16";
    static std::vector<char *> args;
    args.assign(*argv, *argv + *argc);
    for (char *flag : { maxLen, threshold }) {
        const std::size_t nameLength = std::strchr(flag, '=') + 1 - flag;
        bool named = false;
        for (int i = 1; i < *argc; ++i) {
            named = named || std::strncmp((*argv)[i], flag, nameLength) == 0;
        }
        if (!named) {
            args.insert(args.begin() + 1, flag);
        }
    }
    *argc = int(args.size());
    args.push_back(nullptr);
    *argv = args.data();
    return 0;
}
