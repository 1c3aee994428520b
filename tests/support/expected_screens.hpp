// The fixed screens as a user sees them in a redirected file, written out independently of
// the program, for the tests to compare with.
#pragma once

#include <string>

namespace torvelin::test {

inline const std::string CRLF = "\r\n";

// clang-format off
inline const std::string TITLE_BOX =
    CRLF +
    " \xDA" + std::string(68, '\xC4') + "\xBF" + CRLF +
    " \xB3 Torvelin" + std::string(30, ' ') + "Bar-code check digit helper." + " \xB3" + CRLF +
    " \xC0" + std::string(68, '\xC4') + "\xD9" + CRLF +
    CRLF;
// clang-format on

inline const std::string USAGE_SCREEN =
    "   TORVELIN [?] [zipcode]\r\n"
    "\r\n"
    "   Type TORVELIN and a ZIP code to calculate the check digit\r\n"
    "   for a POSTNET bar code when using the TessalineMarks font.\r\n"
    "\r\n"
    "   The format of a valid ZIP code is either:\r\n"
    "      12345  or  12345-6789  or  12345-6789 00\r\n"
    "\r\n";

inline const std::string HIDDEN_NOTE_LINE =
    "     A Volvo saved my life early one Sunday morning in Tamrel, OR.";

}  // namespace torvelin::test
