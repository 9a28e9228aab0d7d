// Decoding a stream on purpose only in part, without a trace in the
// library's warnings.
#pragma once

#include <cstddef>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

// Runs `decode` on `stream` and drops the warnings the library adds
// meanwhile: a decoding that a bound cuts short, or that meets the data's
// own damage again, says nothing new about the file.
template <class Decode>
auto WithoutNewWarnings(QPDFObjectHandle stream, Decode decode) {
    QPDF* pdf = stream.getOwningQPDF();
    const std::size_t before = pdf != nullptr ? pdf->numWarnings() : 0;
    auto result = decode();
    if (pdf != nullptr && pdf->numWarnings() > before) {
        std::vector<QPDFExc> warnings = pdf->getWarnings();
        warnings.resize(before, warnings.front());
        for (const QPDFExc& warning : warnings) pdf->warn(warning);
    }
    return result;
}
