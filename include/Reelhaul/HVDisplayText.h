#pragma once
/// \file
/// Text from strangers (titles, addresses, messages) on its way to a person: made harmless, measured and cut
/// in columns of a terminal or of any font of fixed width.
///
/// Thread-safety: all operations are pure and may be called from any thread. None of them fails: what is no
/// UTF-8 counts byte by byte as U+FFFD.

#include "HVExport.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Halvorn {

/// `text` as valid UTF-8: each byte that is part of no character becomes U+FFFD.
HV_EXPORT std::string ValidText(std::string_view text);

/// `text` as one line that does nothing to a terminal but show itself: no control sequences, no control
/// characters, no marks that turn the direction of writing, valid UTF-8. Line ends and tabs become blanks.
HV_EXPORT std::string PlainLine(std::string_view text);

/// `text` with "***" for the password in each address in it, as in "https://user:***@host/".
HV_EXPORT std::string WithoutPasswords(std::string_view text);

/// What the tool printed about a failure, as one plain line: its own words without the marks in front of them
/// ("ERROR:", "[generic]") and without its appeal to report the fault, several lines joined by "; ". Where it
/// says what the fault was, its warnings are left out. Passwords inside addresses are masked.
/// IHVError::GetPlainMessage gives this for an error object.
HV_EXPORT std::string PlainFault(std::string_view message);

/// Number of columns that the text takes: wide characters count two, combining ones none.
HV_EXPORT std::size_t DisplayWidth(std::string_view text);

/// `text`, cut to so many columns; what is cut ends in an ellipsis.
HV_EXPORT std::string CutToWidth(std::string_view text, std::size_t columns);

/// `text`, cut or filled with blanks to exactly so many columns.
HV_EXPORT std::string FitToWidth(std::string_view text, std::size_t columns);

} // namespace Halvorn
