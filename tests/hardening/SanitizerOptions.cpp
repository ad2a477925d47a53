// Sanitizer settings of the test binary; the sanitizer runtimes of a
// DRAWFIX_SANITIZE build read them at start-up, other builds never call them.
// Any report ends the test with a failure and a stack.
extern "C" const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_string_checks=1";
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
