#pragma once
// Our RTF subset, written and read back:
//   {\rtf1\ansi\deff0{\fonttbl{\f0 Name;}...}{\colortbl;\red255\green0\blue0;...}
//    \plain\f0\fs16\cf1\b \i \ul \strike (each with its 0 form; \ulnone too) text \par ...}
// Text escapes are \\ \{ \} and \'hh for every byte outside printable ASCII. Reading also
// takes \line, \tab, \~, \pard, skips \* and other known destinations (\stylesheet, \info,
// \pict, \object ...), steps over \binN data, reads \uN as its Windows-1252 letter (skipping
// the \ucN fallback) or, where the code page has none, as the fallback, and ignores unknown
// control words, as RTF readers do. Font names are written with \'hh for tabs, line breaks
// and ';'. Structural faults (no {\rtf header, unbalanced braces, a bad \'hh, an undefined
// font or colour, \binN past the end, text after the end) raise ERichEditError naming the
// byte offset.
#include <string>

#include "platform/core/Exception.h"
#include "richtext/RichText.h"

// Malformed rich text input; the message says what and where (byte offset).
class ERichEditError : public Exception {
public:
    using Exception::Exception;
};

std::string WriteRtf(const std::string& text, const TFormatRuns& runs);
// Reads data into text and runs (runs cover text; with plain, all in def). def is the format
// of text before any formatting word and after \plain. Raises ERichEditError.
void ReadRtf(const std::string& data, const TCharFormat& def, bool plain, std::string& text, TFormatRuns& runs);
// Whether data starts like RTF ("{\rtf" after blanks).
bool LooksLikeRtf(const std::string& data);
