#pragma once
// Our RTF subset, written and read back:
//   {\rtf1\ansi\ansicpg1252\uc1\deff0{\fonttbl{\f0 Name;}...}{\colortbl;\red255\green0\blue0;...}
//    \plain\f0\fs16\cf1\b \i \ul \strike (each with its 0 form; \ulnone too) text \par ...}
// The text is UTF-8. Writing escapes \\ \{ \}, puts ASCII as itself, a character Windows-1252
// has as \'hh and any other as \uN followed by a '?' for readers without Unicode (a character
// past U+FFFF as its two surrogates); a malformed byte, having no character, goes as U+FFFD.
// Font names are written the same way, with \'hh for tabs, line breaks and ';'.
// Reading gives \uN as its character (a negative N counts from 65536, a surrogate pair makes
// one character) and skips its \ucN fallback; \'hh goes through the code page of the font in
// effect (its \fcharsetN or \cpgN) or else the document's (\ansicpgN, \mac, \pc, \pca;
// Windows-1252 when none is given or the page is unknown here); a raw byte of 0x80 and up
// starts a UTF-8 character where it is one, else it is a byte of that code page. Reading also
// takes \line, \tab, \~, \pard, the typographic quotes and dashes, skips \* and other known
// destinations (\stylesheet, \info, \pict, \object ...), steps over \binN data and ignores
// unknown control words, as RTF readers do. The text read is always well-formed UTF-8.
// Structural faults (no {\rtf header, unbalanced braces, a bad \'hh, an undefined font or
// colour, \binN past the end, text after the end) raise ERichEditError naming the byte offset.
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
