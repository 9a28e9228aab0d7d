/*
 * Turns the exception being handled into one line of text and hands it to a replaceable reporter,
 * held in an atomic so that threads may report while another swaps it.
 */
#include "classlib/barrier.h"

#include <windows.h>

#include <atomic>
#include <cassert>
#include <cstdio>
#include <exception>

#include "text/wide_text_win.h"

namespace {

void DefaultReporter(const char* line) {
    try {
        ::OutputDebugStringW(WideFromUtf8(line).c_str());
    } catch (...) {
        // Out of memory: the line is lost, the assertion below still speaks.
    }
    assert(!"an exception reached a barrier");
}

std::atomic<AfxCaughtExceptionReporter> reporter{&DefaultReporter};

}  // namespace

void AfxReportCaughtException(const char* where) noexcept {
    const char* what = "an exception of unknown type";
    try {
        throw;
    } catch (const std::exception& e) {
        // The caller's catch block still holds the exception, so this pointer stays valid after
        // the inner handler ends.
        what = e.what();
    } catch (...) {
    }
    char line[512];
    std::snprintf(line, sizeof line, "Sealmoor: %s stopped an exception: %s\n", where, what);
    reporter.load()(line);
}

AfxCaughtExceptionReporter AfxSetCaughtExceptionReporter(AfxCaughtExceptionReporter next) {
    return reporter.exchange(next != nullptr ? next : &DefaultReporter);
}
