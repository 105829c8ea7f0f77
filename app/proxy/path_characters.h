// The characters of a path segment that servers do not read as part of its name. Some
// trim them from around a segment before they route it: Java's String.trim() every byte
// up to the space (controls too), a form decoder "+" as a space, others Unicode white
// space or a byte-order mark. Some drop invisible ones wherever they stand, as folding
// to NFKC_Casefold does. A rule that lists a few of them is passed by the next one, so
// these are classes: every control, every Unicode White_Space and Default_Ignorable
// character, and "+".
#pragma once

#include <string>
#include <string_view>

namespace pelora {

// C0 controls, DEL and the C1 controls (Unicode general category Cc).
bool is_control_character(char32_t c);

// Whether the text holds a control character, raw or as UTF-8 (U+0080–U+009F).
bool has_control_character(std::string_view text);

// The Unicode Default_Ignorable_Code_Point property: the soft hyphen, zero-width
// spaces and joiners, the byte-order mark, variation selectors, bidirectional marks.
bool is_invisible_character(char32_t c);

// What some server trims from around a segment: controls, white space, invisible
// characters and "+".
bool is_segment_trim_character(char32_t c);

// The text without the characters above at both ends, or at its end.
std::string_view trim_segment(std::string_view segment);
std::string_view trim_segment_end(std::string_view segment);

// The text without any of them, wherever they stand.
std::string without_segment_trim_characters(std::string_view text);

// The text without invisible characters, wherever they stand.
std::string without_invisible_characters(std::string_view text);

}  // namespace pelora
